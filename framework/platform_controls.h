#pragma once

// The controls beyond text fields and buttons, as the class-library layer
// drives them through platform::DialogWindow. Each back end's control (a Qt
// widget, a wrapper of a Windows control's handle) implements one of these;
// indexes count from 0 and -1 stands for "none" or a failure, as CB_ERR and
// the list view's -1 do.

#include "core/text.h"

namespace platform {

// A drop-down list (or drop-down combo box) of texts.
class ComboBox {
 public:
  virtual void ResetContent() = 0;
  // Adds a text at the end, or in its place in a sorted box; its index.
  virtual int AddString(const Text& text) = 0;
  virtual int Count() const = 0;
  virtual int Selection() const = 0;
  // Selects the item (-1 clears the selection) without a selection-change
  // notification; -1 when index is out of range.
  virtual int Select(int index) = 0;
  // Empty for an index out of range.
  virtual Text ItemText(int index) const = 0;

 protected:
  ~ComboBox() = default;
};

class ProgressBar {
 public:
  virtual void SetRange(int lower, int upper) = 0;
  // Moves the bar (held inside the range); returns the previous position.
  virtual int SetPos(int position) = 0;
  virtual int Pos() const = 0;

 protected:
  ~ProgressBar() = default;
};

// A list view in report style: rows of texts under column headings. The
// user sorts it by clicking a heading (again: the other way round) and
// copies the selected rows with Ctrl+C, as tab-separated lines.
class ListView {
 public:
  // format: LVCFMT_LEFT, LVCFMT_RIGHT or LVCFMT_CENTER; width in pixels.
  // The column's index, or -1.
  virtual int InsertColumn(int column, const Text& heading, int format, int width) = 0;
  // A column's heading given another text; false where there is no such column.
  virtual bool SetColumnHeading(int column, const Text& heading) = 0;
  // A row with text in its first column, at index (past the end: last);
  // the row's index, or -1.
  virtual int InsertItem(int index, const Text& text) = 0;
  virtual bool SetItemText(int item, int subItem, const Text& text) = 0;
  virtual Text ItemText(int item, int subItem) const = 0;
  virtual int ItemCount() const = 0;
  virtual bool DeleteAllItems() = 0;
  // Room for count rows, ahead of inserting them.
  virtual void ReserveItems(int count) = 0;
  // The first selected row after `after` (-1: from the top), or -1.
  virtual int NextSelected(int after) const = 0;
  // The row with the keyboard focus (where the arrow keys move from), or -1.
  virtual int FocusedRow() const = 0;

 protected:
  ~ListView() = default;
};

}  // namespace platform
