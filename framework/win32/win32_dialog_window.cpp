/*
 * Carries out a dialog's requests by looking the control up by its id on each call and sending it
 * the matching Win32 message or call. Combo boxes, progress bars and list views are instead
 * reached through wrapper objects: the window class is checked first, then the wrapper is made
 * once and kept in a map for the life of this object. An id with no such control mostly ends in an
 * empty or null result, or in nothing done.
 */
#include "win32_dialog_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <string>

#include "surrogate_safe_edit.h"
#include "system_function.h"
#include "win32_file_dialog.h"
#include "win32_message_box.h"
#include "win32_text.h"

namespace {

// The wrapper of control `item` in `wrappers`, made on first use.
template <typename Wrapper>
Wrapper* WrapperOf(std::map<int, std::unique_ptr<Wrapper>>& wrappers, int id, HWND item) {
  // Checked before the map is touched, so a wrong id leaves no empty entry behind. The map keeps
  // ownership; callers get a plain pointer that must not outlive the window object.
  if (item == nullptr) return nullptr;
  std::unique_ptr<Wrapper>& wrapper = wrappers[id];
  if (wrapper == nullptr) wrapper = std::make_unique<Wrapper>(item);
  return wrapper.get();
}

}  // namespace

Text Win32DialogWindow::ItemText(int id) const {
  const HWND item = GetDlgItem(m_dialog, id);
  return item != nullptr ? ItemTextOf(item) : Text();
}

void Win32DialogWindow::SetItemText(int id, const Text& text) {
  const HWND item = GetDlgItem(m_dialog, id);
  // A multi-line edit breaks lines only at CR LF, so its text is converted first; other controls
  // get it as it is.
  SetDlgItemTextW(m_dialog, id, Wide(item != nullptr && IsMultiLineEdit(item) ? WithCrLf(text) : text));
}

void Win32DialogWindow::SetTitle(const Text& title) { SetWindowTextW(m_dialog, Wide(title)); }

void Win32DialogWindow::LimitItemText(int id, std::size_t limit) {
  SendDlgItemMessageW(m_dialog, id, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
  // Setting a limit again is harmless: the edit is subclassed only once, and a null handle is
  // ignored.
  KeepSurrogatePairsWhole(GetDlgItem(m_dialog, id));
}

void Win32DialogWindow::FocusItem(int id) {
  if (const HWND item = GetDlgItem(m_dialog, id)) SetFocus(item);
}

void Win32DialogWindow::EnableItem(int id, bool enable) {
  const HWND item = GetDlgItem(m_dialog, id);
  if (item == nullptr) return;
  // Disabling the focused control leaves the focus nowhere, where no key
  // reaches the dialog: it goes on to the next tab stop first, as Tab would.
  if (!enable && GetFocus() == item) {
    const HWND next = GetNextDlgTabItem(m_dialog, item, FALSE);
    // With TRUE as the last argument the first is a window handle. The message, unlike a bare
    // SetFocus, also keeps the default button's border right. The search returns the item itself
    // when there is no other tab stop.
    if (next != nullptr && next != item) SendMessageW(m_dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
  }
  EnableWindow(item, enable ? TRUE : FALSE);
}

bool Win32DialogWindow::IsItemEnabled(int id) const {
  const HWND item = GetDlgItem(m_dialog, id);
  return item != nullptr && IsWindowEnabled(item) != FALSE;
}

int Win32DialogWindow::FocusedItem() const {
  // A combo box's own edit or list is its child: the id is the control's.
  for (HWND focus = GetFocus(); focus != nullptr && IsChild(m_dialog, focus); focus = GetParent(focus)) {
    // Climbs from the focused window until its parent is the dialog, so focus in a combo box's
    // inner edit yields the combo box's id.
    if (GetParent(focus) == m_dialog) return GetDlgCtrlID(focus);
  }
  return 0;
}

void Win32DialogWindow::SetItemRedraw(int id, bool redraw) {
  const HWND item = GetDlgItem(m_dialog, id);
  if (item == nullptr) return;
  SendMessageW(item, WM_SETREDRAW, redraw ? TRUE : FALSE, 0);
  // Turning redraw on again does not paint what changed meanwhile, so the whole control is
  // invalidated.
  if (redraw) InvalidateRect(item, nullptr, TRUE);
}

void Win32DialogWindow::SelectAllItemText(int id) { SendDlgItemMessageW(m_dialog, id, EM_SETSEL, 0, -1); }

// EndDialog only marks the dialog as finished; the window is destroyed after the running message
// handler returns.
void Win32DialogWindow::EndModal(int result) { EndDialog(m_dialog, result); }

int Win32DialogWindow::ShowMessageBox(const Text& text, const Text& title, unsigned type) {
  return ShowWin32MessageBox(m_dialog, text, title, type);
}

Text Win32DialogWindow::ShowFileDialog(const platform::FileDialogRequest& request) {
  return ShowWin32FileDialog(m_dialog, request);
}

HWND Win32DialogWindow::ItemOfClass(int id, const wchar_t* windowClass) const {
  const HWND item = GetDlgItem(m_dialog, id);
  wchar_t name[64] = {};
  if (item == nullptr || GetClassNameW(item, name, 64) == 0 || _wcsicmp(name, windowClass) != 0) return nullptr;
  return item;
}

platform::ComboBox* Win32DialogWindow::ComboBoxItem(int id) {
  return WrapperOf(m_comboBoxes, id, ItemOfClass(id, WC_COMBOBOXW));
}

platform::ProgressBar* Win32DialogWindow::ProgressBarItem(int id) {
  return WrapperOf(m_progressBars, id, ItemOfClass(id, PROGRESS_CLASSW));
}

Win32ListView* Win32DialogWindow::ListView(int id) { return WrapperOf(m_listViews, id, ItemOfClass(id, WC_LISTVIEWW)); }

int Win32DialogWindow::CheckState(int id) const { return static_cast<int>(IsDlgButtonChecked(m_dialog, id)); }

void Win32DialogWindow::SetCheckState(int id, int state) { CheckDlgButton(m_dialog, id, static_cast<UINT>(state)); }

void Win32DialogWindow::AcceptFiles(bool accept) {
  // Looked up on the first call only; a failed lookup is remembered too.
  static const auto dragAcceptFiles = SystemFunction<decltype(DragAcceptFiles)>(L"shell32.dll", "DragAcceptFiles");
  if (dragAcceptFiles != nullptr) dragAcceptFiles(m_dialog, accept ? TRUE : FALSE);
}
