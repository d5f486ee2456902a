/*
 * Forwards list operations to the platform's list view, which List() looks up afresh on every
 * call, so no pointer is kept past the window's life. While there is no such view, changes do
 * nothing and results are -1, FALSE, 0 or empty text.
 */
#include "list_ctrl.h"

#include "platform.h"

namespace {
// A column inserted without a width.
constexpr int kDefaultColumnWidth = 100;
}  // namespace

// A control id of 0 counts as not bound yet.
platform::ListView* CListCtrl::List() const {
  platform::DialogWindow* window = DialogWindow();
  return window != nullptr && GetDlgCtrlID() != 0 ? window->ListViewItem(GetDlgCtrlID()) : nullptr;
}

BOOL CListCtrl::SetColumnHeading(int nCol, const CString& lpszColumnHeading) {
  platform::ListView* list = List();
  return list != nullptr && list->SetColumnHeading(nCol, lpszColumnHeading) ? TRUE : FALSE;
}

int CListCtrl::InsertColumn(int nCol, const CString& lpszColumnHeading, int nFormat, int nWidth, int) {
  platform::ListView* list = List();
  // Any negative width, such as the declaration's default of -1, becomes 100; 0 is passed on.
  return list != nullptr
             ? list->InsertColumn(nCol, lpszColumnHeading, nFormat, nWidth < 0 ? kDefaultColumnWidth : nWidth)
             : -1;
}

int CListCtrl::InsertItem(int nItem, const CString& lpszItem) {
  platform::ListView* list = List();
  return list != nullptr ? list->InsertItem(nItem, lpszItem) : -1;
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, const CString& lpszText) {
  platform::ListView* list = List();
  return list != nullptr && list->SetItemText(nItem, nSubItem, lpszText) ? TRUE : FALSE;
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
  const platform::ListView* list = List();
  return list != nullptr ? list->ItemText(nItem, nSubItem) : CString();
}

void CListCtrl::SetItemCount(int nItems) {
  if (platform::ListView* list = List(); list != nullptr && nItems > 0) list->ReserveItems(nItems);
}

int CListCtrl::GetItemCount() const {
  const platform::ListView* list = List();
  return list != nullptr ? list->ItemCount() : 0;
}

BOOL CListCtrl::DeleteAllItems() {
  platform::ListView* list = List();
  return list != nullptr && list->DeleteAllItems() ? TRUE : FALSE;
}

int CListCtrl::GetNextItem(int nItem, UINT nFlags) const {
  const platform::ListView* list = List();
  if (list == nullptr) return -1;
  // Selection is tested first, so it wins when both flags are set.
  if (nFlags & LVNI_SELECTED) return list->NextSelected(nItem);
  if (nFlags & LVNI_FOCUSED) {
    const int focused = list->FocusedRow();
    // With the focus on row 4, nItem -1 gives 4 and nItem 4 gives -1, which ends a caller's loop.
    return focused > nItem ? focused : -1;
  }
  // With 3 rows, -1 gives 0 and 2 gives -1.
  return nItem + 1 < list->ItemCount() ? nItem + 1 : -1;
}
