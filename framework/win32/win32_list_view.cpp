#include "win32_list_view.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "framework/cell_order.h"
#include "win32_text.h"

Win32ListView::Win32ListView(HWND list) : m_list(list) {
  SendMessageW(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
}

int Win32ListView::ColumnCount() const {
  const auto header = reinterpret_cast<HWND>(SendMessageW(m_list, LVM_GETHEADER, 0, 0));
  // Without a header the count is 0, so SetItemText then refuses every column.
  return header != nullptr ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

bool Win32ListView::SetColumnHeading(int column, const Text& heading) {
  LVCOLUMNW info{};
  info.mask = LVCF_TEXT;
  info.pszText = const_cast<wchar_t*>(Wide(heading));
  return SendMessageW(m_list, LVM_SETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info)) != 0;
}

// Returns the new column's index, or -1 when the control refuses it.
int Win32ListView::InsertColumn(int column, const Text& heading, int format, int width) {
  LVCOLUMNW info{};
  info.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
  info.fmt = format;
  info.cx = width;
  info.pszText = const_cast<wchar_t*>(Wide(heading));
  return static_cast<int>(
      SendMessageW(m_list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info)));
}

int Win32ListView::InsertItem(int index, const Text& text) {
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = index;
  item.pszText = const_cast<wchar_t*>(Wide(text));
  return static_cast<int>(SendMessageW(m_list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

bool Win32ListView::SetItemText(int item, int subItem, const Text& text) {
  // Column 0 is the item's own text; with three columns, 0 to 2 pass and 3 is refused.
  if (subItem < 0 || subItem >= ColumnCount()) return false;
  LVITEMW cell{};
  cell.iSubItem = subItem;
  cell.pszText = const_cast<wchar_t*>(Wide(text));
  return SendMessageW(m_list, LVM_SETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&cell)) != 0;
}

Text Win32ListView::ItemText(int item, int subItem) const {
  // The list view copies as much as fits: a longer buffer until it fits with
  // room to spare.
  for (std::size_t size = 256;; size *= 2) {
    std::wstring text(size, L'\0');
    LVITEMW cell{};
    cell.iSubItem = subItem;
    cell.pszText = text.data();
    cell.cchTextMax = static_cast<int>(size);
    const auto length = static_cast<std::size_t>(
        SendMessageW(m_list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&cell)));
    // A text that just fills the buffer may have been cut, so it is read again: with 256 units, a
    // length of 254 is returned at once, while 255 goes round with 512.
    if (length + 1 < size) return ToText(std::wstring_view(text.data(), length));
  }
}

int Win32ListView::ItemCount() const { return static_cast<int>(SendMessageW(m_list, LVM_GETITEMCOUNT, 0, 0)); }

bool Win32ListView::DeleteAllItems() { return SendMessageW(m_list, LVM_DELETEALLITEMS, 0, 0) != 0; }

void Win32ListView::ReserveItems(int count) {
  SendMessageW(m_list, LVM_SETITEMCOUNT, static_cast<WPARAM>(count), LVSICF_NOINVALIDATEALL);
}

// The search starts behind the given row, so -1 begins at the first; -1 comes back when no
// selected row is left.
int Win32ListView::NextSelected(int after) const {
  return static_cast<int>(SendMessageW(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(after), LVNI_SELECTED));
}

int Win32ListView::FocusedRow() const {
  return static_cast<int>(SendMessageW(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

void Win32ListView::SortBy(int column) {
  // Must run before m_sortColumn changes, as it compares with the previous column. Clicking column
  // 2 three times gives ascending, descending, ascending; another column starts ascending.
  m_descending = column == m_sortColumn && !m_descending;
  m_sortColumn = column;
  // Each row is told apart by its place before the sort (its lParam), so
  // that rows whose cells tie keep their order.
  struct Order {
    std::vector<Text> keys;
    bool descending;
  } order{{}, m_descending};
  for (int row = 0; row < ItemCount(); ++row) {
    order.keys.push_back(ItemText(row, column));
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    // This number is also the row's index into order.keys, so the comparison finds its text
    // without asking the control while rows move.
    item.lParam = row;
    SendMessageW(m_list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  const PFNLVCOMPARE compare = [](LPARAM a, LPARAM b, LPARAM context) -> int {
    const auto& sort = *reinterpret_cast<const Order*>(context);
    // Descending swaps the keys instead of negating the result, which leaves the tie-break below
    // alone: keys b, a, b, with a sorting first, come out as rows 0, 2, 1.
    const Text& first = sort.keys[static_cast<std::size_t>(sort.descending ? b : a)];
    const Text& second = sort.keys[static_cast<std::size_t>(sort.descending ? a : b)];
    if (CellLess(first, second)) return -1;
    if (CellLess(second, first)) return 1;
    return a < b ? -1 : a > b ? 1 : 0;
  };
  // The message returns only when sorting is done, so the local order outlives its use.
  SendMessageW(m_list, LVM_SORTITEMS, reinterpret_cast<WPARAM>(&order), reinterpret_cast<LPARAM>(compare));
  // The heading shows the order.
  if (const auto header = reinterpret_cast<HWND>(SendMessageW(m_list, LVM_GETHEADER, 0, 0))) {
    for (int i = 0; i < ColumnCount(); ++i) {
      HDITEMW heading{};
      heading.mask = HDI_FORMAT;
      SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&heading));
      // Both arrows are cleared on every heading, so the previous sort column loses its own; the
      // other format bits, such as alignment, are kept.
      heading.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
      if (i == column) heading.fmt |= m_descending ? HDF_SORTDOWN : HDF_SORTUP;
      SendMessageW(header, HDM_SETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&heading));
    }
  }
}

void Win32ListView::CopySelectedRows() const {
  std::wstring text;
  for (int row = NextSelected(-1); row != -1; row = NextSelected(row)) {
    for (int column = 0; column < ColumnCount(); ++column) {
      if (column > 0) text += L'\t';
      const Text cell = ItemText(row, column);
      text.append(reinterpret_cast<const wchar_t*>(cell.data()), cell.size());
    }
    text += L"\r\n";
  }
  // With nothing selected the clipboard keeps its present contents.
  if (text.empty() || !OpenClipboard(m_list)) return;
  EmptyClipboard();
  // The extra unit is the NUL that CF_UNICODETEXT requires: cells a and b in one row make 5 units,
  // hence 12 bytes.
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  if (const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    std::memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);  // else the clipboard owns it
  }
  CloseClipboard();
}
