/*
 * Turns calls on a combo box or progress bar into synchronous messages to the control's window.
 * Nothing is cached here: items, selection, range and position live in the control, so an answer
 * reflects its present state.
 */
#include "win32_controls.h"

#include <commctrl.h>

#include <string>

#include "win32_text.h"

void Win32ComboBox::ResetContent() { SendMessageW(m_box, CB_RESETCONTENT, 0, 0); }

int Win32ComboBox::AddString(const Text& text) {
  return static_cast<int>(SendMessageW(m_box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(text))));
}

int Win32ComboBox::Count() const { return static_cast<int>(SendMessageW(m_box, CB_GETCOUNT, 0, 0)); }

int Win32ComboBox::Selection() const { return static_cast<int>(SendMessageW(m_box, CB_GETCURSEL, 0, 0)); }

int Win32ComboBox::Select(int index) {
  // Past the end the selection goes, as documented; Wine would keep it.
  if (index >= Count()) index = -1;
  // Index -1 clears the selection, and the control then returns CB_ERR (-1) although nothing
  // failed: Select(5) on three items ends so.
  return static_cast<int>(SendMessageW(m_box, CB_SETCURSEL, static_cast<WPARAM>(index), 0));
}

Text Win32ComboBox::ItemText(int index) const {
  const LRESULT length = SendMessageW(m_box, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == CB_ERR) return Text();
  // The length leaves out the NUL that CB_GETLBTEXT also writes: "Tea" gives 3, the buffer holds
  // 4, and the resize drops the NUL.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      SendMessageW(m_box, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()))));
  return ToText(text);
}

void Win32ProgressBar::SetRange(int lower, int upper) {
  SendMessageW(m_bar, PBM_SETRANGE32, static_cast<WPARAM>(lower), static_cast<LPARAM>(upper));
}

int Win32ProgressBar::SetPos(int position) {
  return static_cast<int>(SendMessageW(m_bar, PBM_SETPOS, static_cast<WPARAM>(position), 0));
}

int Win32ProgressBar::Pos() const { return static_cast<int>(SendMessageW(m_bar, PBM_GETPOS, 0, 0)); }
