/*
 * Forwards list operations to the platform's combo box, which Box looks up on each call, so no
 * pointer to a destroyed box is kept here. Without a box, the methods that return an int give
 * CB_ERR.
 */
#include "combo_box.h"

#include "platform.h"

platform::ComboBox* CComboBox::Box() const {
  platform::DialogWindow* window = DialogWindow();
  return window != nullptr && GetDlgCtrlID() != 0 ? window->ComboBoxItem(GetDlgCtrlID()) : nullptr;
}

void CComboBox::ResetContent() {
  if (platform::ComboBox* box = Box()) box->ResetContent();
}

int CComboBox::AddString(const CString& string) {
  platform::ComboBox* box = Box();
  return box != nullptr ? box->AddString(string) : CB_ERR;
}

int CComboBox::GetCount() const {
  const platform::ComboBox* box = Box();
  return box != nullptr ? box->Count() : CB_ERR;
}

int CComboBox::GetCurSel() const {
  const platform::ComboBox* box = Box();
  return box != nullptr ? box->Selection() : CB_ERR;
}

int CComboBox::SetCurSel(int nSelect) {
  platform::ComboBox* box = Box();
  return box != nullptr ? box->Select(nSelect) : CB_ERR;
}

void CComboBox::GetLBText(int nIndex, CString& rString) const {
  const platform::ComboBox* box = Box();
  // rString is overwritten even without a box, so the caller's old text does not pass for an
  // item's.
  rString = box != nullptr ? box->ItemText(nIndex) : CString();
}

int CComboBox::GetLBTextLen(int nIndex) const {
  const platform::ComboBox* box = Box();
  // The index is checked first so that CB_ERR marks a bad one, while an item with empty text gives
  // 0.
  if (box == nullptr || nIndex < 0 || nIndex >= box->Count()) return CB_ERR;
  return static_cast<int>(box->ItemText(nIndex).size());
}
