#pragma once

#include "wnd.h"

namespace platform {
class ListView;
}

// A list view of a dialog in report style, bound with DDX_Control: rows of
// texts under column headings. The user sorts it by clicking a heading and
// copies the selected rows with Ctrl+C (tab-separated lines); the program's
// row indexes follow the rows' order on screen.
class CListCtrl : public CWnd {
 public:
  // nFormat: LVCFMT_LEFT, LVCFMT_RIGHT or LVCFMT_CENTER; nWidth in pixels.
  // The new column's index, or -1.
  int InsertColumn(int nCol, const CString& lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                   int nSubItem = -1);
  // The column's heading given another text (as SetColumn with LVCF_TEXT).
  BOOL SetColumnHeading(int nCol, const CString& lpszColumnHeading);
  // A row with text in its first column; its index, or -1.
  int InsertItem(int nItem, const CString& lpszItem);
  BOOL SetItemText(int nItem, int nSubItem, const CString& lpszText);
  CString GetItemText(int nItem, int nSubItem) const;
  int GetItemCount() const;
  BOOL DeleteAllItems();
  // Makes room for nItems rows before they are inserted.
  void SetItemCount(int nItems);
  // The next row after nItem (-1: from the top) that is selected
  // (LVNI_SELECTED), or has the keyboard focus (LVNI_FOCUSED), or simply
  // the next one (LVNI_ALL); -1 when none.
  int GetNextItem(int nItem, UINT nFlags) const;

 private:
  platform::ListView* List() const;
};
