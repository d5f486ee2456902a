#pragma once

#include <vector>

#include "wnd.h"

// A dialog built from a dialog template and run modally.
class CDialog : public CWnd {
 public:
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

  // Creates the window from the template, runs it until EndDialog and
  // destroys it; returns the result given to EndDialog.
  virtual INT_PTR DoModal();
  void EndDialog(int nResult);

 protected:
  // Writes the members into the fields; TRUE lets the platform focus the
  // first tab stop.
  virtual BOOL OnInitDialog();
  // Enter or the default button: reads the fields, then ends with IDOK.
  virtual void OnOK();
  // Esc, the cancel button, or a close request the dialog's map has no
  // ON_WM_CLOSE for: ends with IDCANCEL.
  virtual void OnCancel();
  // Files dropped on the dialog from a file manager, once it accepts them
  // (DragAcceptFiles): their full paths. Does nothing unless overridden.
  virtual void OnDropFiles(const std::vector<CString>& paths);

  DECLARE_MESSAGE_MAP()

 private:
  class Events;

  UINT m_nIDTemplate;
};

// The dialog of the program's look; nothing beyond CDialog is needed.
class CDialogEx : public CDialog {
 public:
  using CDialog::CDialog;

  DECLARE_MESSAGE_MAP()
};

// The innermost dialog running modally (one opened from another's is over
// it); null when none runs. Message boxes go to it, so that a box from a
// dialog opened over the main window is shown over that dialog.
CDialog* AfxGetRunningDialog();
