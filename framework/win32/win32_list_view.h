#pragma once

#include <windows.h>

#include <string>

#include "framework/platform_controls.h"

// A list view of a dialog in report style, driven through its messages
// (LVM_). Whole rows are selected; clicking a heading sorts the rows by that
// column (again: the other way round) and Ctrl+C copies the selected rows as
// tab-separated lines, as the Linux build does.
class Win32ListView final : public platform::ListView {
 public:
  explicit Win32ListView(HWND list);

  int InsertColumn(int column, const Text& heading, int format, int width) override;
  int InsertItem(int index, const Text& text) override;
  bool SetItemText(int item, int subItem, const Text& text) override;
  Text ItemText(int item, int subItem) const override;
  int ItemCount() const override;
  bool DeleteAllItems() override;
  void ReserveItems(int count) override;
  int NextSelected(int after) const override;
  bool SetColumnHeading(int column, const Text& heading) override;
  int FocusedRow() const override;

  // A click on a heading (LVN_COLUMNCLICK).
  void SortBy(int column);
  // Ctrl+C: the selected rows on the clipboard, cells joined by tabs, rows
  // ended by CR LF.
  void CopySelectedRows() const;

 private:
  int ColumnCount() const;

  HWND m_list;
  int m_sortColumn = -1;
  bool m_descending = false;
};
