#include "qt_message_poster.h"

bool QtMessagePoster::Post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  const std::lock_guard lock(m_mutex);
  if (m_window == nullptr) return false;
  // Queued: runs on the window's thread after what is already queued there.
  platform::DialogEvents& events = m_events;
  return QMetaObject::invokeMethod(
      m_window, [&events, message, wParam, lParam] { events.Message(message, wParam, lParam); }, Qt::QueuedConnection);
}

void QtMessagePoster::WindowGone() {
  const std::lock_guard lock(m_mutex);
  m_window = nullptr;
}
