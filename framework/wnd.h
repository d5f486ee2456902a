#pragma once

#include "cmd_target.h"
#include "win_types.h"

class CDataExchange;

namespace platform {
class DialogWindow;
}

// A window: a dialog, or one control of a dialog. A dialog holds its live
// window while it runs; a control holds the dialog it belongs to (bound by
// DDX_Control) and its id, and reaches the window through that dialog.
class CWnd : public CCmdTarget {
 public:
  CWnd() = default;

  // Moves every field's text between the controls and the members through
  // DoDataExchange: TRUE reads the controls, FALSE writes them. FALSE when a
  // read fails validation (the user has then been told why).
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  // Keyboard focus to this window; an edit control keeps its selection.
  void SetFocus();

  // Lets a control take input (and the focus) or not; a control losing the
  // focus this way hands it to the next tab stop. Returns whether it was
  // disabled before. IsWindowEnabled: whether it takes input now (a dialog's
  // own window: TRUE while it exists).
  BOOL EnableWindow(BOOL bEnable = TRUE);
  BOOL IsWindowEnabled() const;
  // This dialog's control with the keyboard focus: its id, 0 when none has
  // it (the layer's own, where the class library would give a CWnd).
  int GetFocusedDlgItemID() const;

  // A control stops drawing itself while the program changes it much
  // (FALSE), and is drawn again whole once it is done (TRUE).
  void SetRedraw(BOOL bRedraw = TRUE);

  // The messages this layer knows: EM_LIMITTEXT to an edit control.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  // Makes this object control nID of the dialog pParent; FALSE, changing
  // nothing, when it already is a control.
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
  // The control's id; 0 for a dialog or an unbound control.
  int GetDlgCtrlID() const { return m_nControlId; }

  // A dialog's title bar.
  void SetWindowText(const CString& lpszString);

  // A control's text, by its id in this dialog.
  void SetDlgItemText(int nID, const CString& lpszString);
  CString GetDlgItemText(int nID) const;

  // Whether files dropped on this dialog reach its OnDropFiles.
  void DragAcceptFiles(BOOL bAccept = TRUE);

  // Queues a message for the dialog, which its message map (ON_MESSAGE)
  // takes after what is queued before it; FALSE when there is no window.
  // For the dialog's own thread: a worker thread posts through the
  // CWorkerThread that runs it.
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  // The window of the dialog this object is, or belongs to, while that
  // window exists; null otherwise.
  platform::DialogWindow* DialogWindow() const;

 protected:
  virtual void DoDataExchange(CDataExchange* pDX);

  // A dialog's own window while it runs (set by CDialog).
  platform::DialogWindow* m_pDialogWindow = nullptr;

 private:
  CWnd* m_pParent = nullptr;  // for a control: its dialog
  int m_nControlId = 0;
};
