#pragma once

#include <windows.h>

#include <mutex>

#include "framework/platform.h"

// Posts a thread's messages to a dialog window's queue (PostMessage). Once
// the window says it is gone, posting does nothing.
class Win32MessagePoster final : public platform::MessagePoster {
 public:
  explicit Win32MessagePoster(HWND dialog) : m_dialog(dialog) {}

  bool Post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override {
    const std::lock_guard lock(m_mutex);
    return m_dialog != nullptr && PostMessageW(m_dialog, message, wParam, lParam);
  }
  // The window is being destroyed (WM_DESTROY, on its own thread).
  void WindowGone() {
    const std::lock_guard lock(m_mutex);
    m_dialog = nullptr;
  }

 private:
  std::mutex m_mutex;
  HWND m_dialog;  // null once gone
};
