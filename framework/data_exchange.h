#pragma once

#include "win_types.h"

class CWnd;

namespace platform {
class DialogWindow;
}

// One pass of data exchange between a dialog's controls and its members.
class CDataExchange {
 public:
  CDataExchange(CWnd& dialog, platform::DialogWindow& window, BOOL bSaveAndValidate);

  const BOOL m_bSaveAndValidate;  // TRUE: controls to members
  CWnd* const m_pDlgWnd;          // the dialog whose fields are exchanged

  // Remembers the edit control that the next validation applies to.
  void PrepareEditCtrl(int nIDC);
  // Ends a failed read: focuses the prepared control with its text selected
  // and stops the exchange (UpdateData then returns FALSE).
  [[noreturn]] void Fail();

  // What Fail throws; UpdateData catches it.
  struct Failed {};

  // The dialog's live window (an exchange runs only while it exists).
  platform::DialogWindow& Window() const { return m_window; }
  int LastControl() const { return m_idLastControl; }

 private:
  platform::DialogWindow& m_window;
  int m_idLastControl = 0;
};

// A field's whole text to value (reading) or value to the field (writing,
// only when the field's text differs, so an unchanged field keeps its caret,
// selection and undo state).
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);

// The maximum length of the edit control just exchanged: reading a longer
// value warns the user and fails; in both directions the control's typing
// limit is set to nChars.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);

// Binds rControl to control nIDC on the first exchange.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

// A combo box's selected index (-1: none) to and from value.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);

// A check box's state (BST_CHECKED, BST_UNCHECKED) to and from value.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
