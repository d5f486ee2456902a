#include "win32_message_box.h"

#include <optional>

#include "win32_text.h"

namespace {

// Every Esc the thread's loops take out, the box's own included, made a
// message that does nothing.
LRESULT CALLBACK DropEscape(int code, WPARAM removed, LPARAM lParam) {
  auto& message = *reinterpret_cast<MSG*>(lParam);
  if (code == HC_ACTION && removed == PM_REMOVE && message.wParam == VK_ESCAPE &&
      (message.message == WM_KEYDOWN || message.message == WM_KEYUP || message.message == WM_CHAR)) {
    message.message = WM_NULL;
  }
  return CallNextHookEx(nullptr, code, removed, lParam);
}

// For its lifetime, on this thread.
class EscapeDropped {
 public:
  EscapeDropped() : m_hook(SetWindowsHookExW(WH_GETMESSAGE, DropEscape, nullptr, GetCurrentThreadId())) {}
  ~EscapeDropped() {
    if (m_hook != nullptr) UnhookWindowsHookEx(m_hook);
  }
  EscapeDropped(const EscapeDropped&) = delete;
  EscapeDropped& operator=(const EscapeDropped&) = delete;

 private:
  HHOOK m_hook;
};

}  // namespace

int ShowWin32MessageBox(HWND owner, const Text& text, const Text& title, unsigned type) {
  std::optional<EscapeDropped> escape;
  if ((type & MB_TYPEMASK) == MB_YESNO) escape.emplace();
  return MessageBoxW(owner, Wide(text), Wide(title), type);
}
