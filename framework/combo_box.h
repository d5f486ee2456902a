#pragma once

#include "wnd.h"

namespace platform {
class ComboBox;
}

// A combo box of a dialog (a drop-down list), bound with DDX_Control. Indexes
// count from 0; CB_ERR stands for "none" and for a failure.
class CComboBox : public CWnd {
 public:
  void ResetContent();
  // Adds a text at the end (in its place in a CBS_SORT box); its index.
  int AddString(const CString& string);
  int GetCount() const;
  int GetCurSel() const;
  // Selects an item (-1: none), sending no CBN_SELCHANGE; CB_ERR when out
  // of range.
  int SetCurSel(int nSelect);
  void GetLBText(int nIndex, CString& rString) const;
  int GetLBTextLen(int nIndex) const;

 private:
  platform::ComboBox* Box() const;
};
