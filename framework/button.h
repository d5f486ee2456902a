#pragma once

#include "wnd.h"

// A button of a dialog, bound with DDX_Control; for a check box, its state.
class CButton : public CWnd {
 public:
  // BST_CHECKED or BST_UNCHECKED.
  int GetCheck() const;
  // Sets the state as the program: no BN_CLICKED follows.
  void SetCheck(int nCheck);
};
