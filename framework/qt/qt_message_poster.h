#pragma once

#include <QObject>
#include <mutex>

#include "framework/platform.h"

// Posts a thread's messages to a dialog window as queued calls on the
// window's thread, which hand them to the dialog's events. Once the window
// says it is gone, posting does nothing; calls still queued go with the
// window.
class QtMessagePoster final : public platform::MessagePoster {
 public:
  QtMessagePoster(QObject& window, platform::DialogEvents& events) : m_window(&window), m_events(events) {}

  bool Post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
  // The window is being destroyed (on its own thread).
  void WindowGone();

 private:
  std::mutex m_mutex;
  QObject* m_window;  // null once gone
  platform::DialogEvents& m_events;
};
