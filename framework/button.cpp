/*
 * Reads and sets a button's check state through its dialog's window by control id; without a
 * window or an id, reading gives BST_UNCHECKED and setting does nothing.
 */
#include "button.h"

#include "platform.h"

int CButton::GetCheck() const {
  platform::DialogWindow* window = DialogWindow();
  return window != nullptr && GetDlgCtrlID() != 0 ? window->CheckState(GetDlgCtrlID()) : BST_UNCHECKED;
}

void CButton::SetCheck(int nCheck) {
  if (platform::DialogWindow* window = DialogWindow(); window != nullptr && GetDlgCtrlID() != 0) {
    window->SetCheckState(GetDlgCtrlID(), nCheck);
  }
}
