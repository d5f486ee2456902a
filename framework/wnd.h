#pragma once

#include "cmd_target.h"
#include "win_types.h"

class CDataExchange;
class CDialog;

// A window: either a dialog (see CDialog) or one control of a dialog, which
// the object reaches through its dialog while that dialog's window exists.
class CWnd : public CCmdTarget {
 public:
  CWnd() = default;

  // Moves every field's text between the controls and the members through
  // DoDataExchange: TRUE reads the controls, FALSE writes them. FALSE when a
  // read fails validation (the user has then been told why).
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  // Keyboard focus to this window; an edit control keeps its selection.
  void SetFocus();

  // The messages this layer knows: EM_LIMITTEXT to an edit control.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

 protected:
  virtual void DoDataExchange(CDataExchange* pDX);

 private:
  friend class CDialog;
  friend void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

  CDialog* m_pOwnerDialog = nullptr;  // the dialog this control belongs to
  int m_nControlId = 0;
};
