#include "win32_dialog_window.h"

#include <string>

#include "surrogate_safe_edit.h"
#include "win32_text.h"

Text Win32DialogWindow::ItemText(int id) const {
  const HWND item = GetDlgItem(m_dialog, id);
  return item != nullptr ? WindowText(item) : Text();
}

void Win32DialogWindow::SetItemText(int id, const Text& text) { SetDlgItemTextW(m_dialog, id, Wide(text)); }

void Win32DialogWindow::LimitItemText(int id, std::size_t limit) {
  SendDlgItemMessageW(m_dialog, id, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
  KeepSurrogatePairsWhole(GetDlgItem(m_dialog, id));
}

void Win32DialogWindow::FocusItem(int id) {
  if (const HWND item = GetDlgItem(m_dialog, id)) SetFocus(item);
}

void Win32DialogWindow::SelectAllItemText(int id) { SendDlgItemMessageW(m_dialog, id, EM_SETSEL, 0, -1); }

void Win32DialogWindow::EndModal(int result) { EndDialog(m_dialog, result); }

int Win32DialogWindow::ShowMessageBox(const Text& text, const Text& title, unsigned type) {
  return MessageBoxW(m_dialog, Wide(text), Wide(title), type);
}
