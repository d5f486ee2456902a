/*
 * Moves and sizes a dialog's controls as its window is resized, always working from a snapshot of
 * the opening state. Read takes that snapshot once, pairing each child window with its layout
 * record and keeping the client and frame sizes. Apply turns the client's growth since then into
 * new places, and LimitTracking returns the kept frame as the lower limit. FillLastColumns depends
 * on the lists' current widths instead, so it runs after the controls have moved.
 */
#include "win32_dialog_layout.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <span>

std::optional<Win32DialogLayout> Win32DialogLayout::Read(HWND dialog, int templateId) {
  if (!(GetWindowLongW(dialog, GWL_STYLE) & WS_THICKFRAME)) return std::nullopt;
  const HMODULE module = GetModuleHandleW(nullptr);
  const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(templateId), L"AFX_DIALOG_LAYOUT");
  const HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (data == nullptr) return std::nullopt;
  const std::span<const std::uint16_t> words(static_cast<const std::uint16_t*>(data),
                                             SizeofResource(module, found) / sizeof(std::uint16_t));
  // The dialog's children in creation order, the template's.
  std::vector<HWND> children;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  // Records and children are matched by index alone, so the record is read against the number of
  // children found; a control created before this point would shift the pairing.
  const auto layouts = layout::ReadLayoutRecord(words, children.size());
  if (!layouts) return std::nullopt;
  Win32DialogLayout result;
  for (std::size_t i = 0; i < children.size(); ++i) {
    RECT rect{};
    GetWindowRect(children[i], &rect);
    // A RECT is laid out as two POINTs, so both corners go from screen to client coordinates in
    // one call.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    result.m_controls.push_back(
        {children[i], {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top}, (*layouts)[i]});
  }
  RECT client{};
  GetClientRect(dialog, &client);
  result.m_client = {client.right, client.bottom};
  RECT frame{};
  GetWindowRect(dialog, &frame);
  result.m_frame = {frame.right - frame.left, frame.bottom - frame.top};
  return result;
}

void Win32DialogLayout::Apply(HWND dialog) const {
  RECT client{};
  GetClientRect(dialog, &client);
  // Growth is counted from the opening size, not the last one, so rounding cannot add up over many
  // resizes: opened 400 wide and now 460 gives 60.
  const int dx = client.right - m_client.cx;
  const int dy = client.bottom - m_client.cy;
  HDWP moves = BeginDeferWindowPos(static_cast<int>(m_controls.size()));
  for (const Control& control : m_controls) {
    const layout::Place place = layout::Placed(control.place, control.layout, dx, dy);
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    int height = place.height;
    wchar_t name[16] = {};
    GetClassNameW(control.window, name, 16);
    if (_wcsicmp(name, L"ComboBox") == 0) {
      // A combo box's window height is its dropped list's: kept as it is.
      if (place.width == control.place.width) flags |= SWP_NOSIZE;
      RECT dropped{};
      SendMessageW(control.window, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
      height = dropped.bottom - dropped.top;
    } else if (place.width == control.place.width && place.height == control.place.height) {
      flags |= SWP_NOSIZE;
    }
    // Each call may return a different handle, or null on failure, so the result replaces the old
    // one; after a null the batch is neither extended nor ended.
    if (moves != nullptr) moves = DeferWindowPos(moves, control.window, nullptr, place.x, place.y, place.width, height, flags);
  }
  if (moves != nullptr) EndDeferWindowPos(moves);
  FillLastColumns();
  // Controls that moved over what was drawn before are drawn again whole.
  InvalidateRect(dialog, nullptr, TRUE);
}

void Win32DialogLayout::LimitTracking(MINMAXINFO& limits) const {
  limits.ptMinTrackSize = {m_frame.cx, m_frame.cy};
}

void Win32DialogLayout::FillLastColumns() const {
  for (const Control& control : m_controls) {
    wchar_t name[32] = {};
    GetClassNameW(control.window, name, 32);
    if (_wcsicmp(name, WC_LISTVIEWW) != 0) continue;
    const HWND header = reinterpret_cast<HWND>(SendMessageW(control.window, LVM_GETHEADER, 0, 0));
    const int columns = header != nullptr ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    // Before the dialog has made its columns there is no last one, and columns - 1 would be -1.
    if (columns == 0) continue;
    // What the other columns leave, less room for the vertical scroll bar
    // where it is not shown yet (the rows come later).
    RECT client{};
    GetClientRect(control.window, &client);
    int rest = client.right - client.left;
    for (int column = 0; column + 1 < columns; ++column) {
      rest -= static_cast<int>(SendMessageW(control.window, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
    }
    if ((GetWindowLongPtrW(control.window, GWL_STYLE) & WS_VSCROLL) == 0) rest -= GetSystemMetrics(SM_CXVSCROLL);
    // With a 300 wide client, other columns of 100 and 80 and a hidden scroll bar 17 wide, the
    // last gets 103; the lower bound also catches a rest below zero.
    SendMessageW(control.window, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(columns - 1),
                 MAKELPARAM(std::max(rest, layout::kNarrowestFilledColumn), 0));
  }
}
