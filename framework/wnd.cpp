#include "wnd.h"

#include "data_exchange.h"
#include "platform.h"

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  if (m_pDialogWindow == nullptr) return FALSE;
  CDataExchange dx(*this, *m_pDialogWindow, bSaveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (const CDataExchange::Failed&) {
    // The exception ends DoDataExchange at the failing field; nothing here undoes the fields
    // exchanged before it.
    return FALSE;
  }
  return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

platform::DialogWindow* CWnd::DialogWindow() const {
  // Looks the window up afresh on each call, so a control may be bound before its dialog has a
  // window.
  return m_pParent != nullptr ? m_pParent->m_pDialogWindow : m_pDialogWindow;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  // A bound control stays bound: a second call is refused even for the same dialog.
  if (m_pParent != nullptr || pParent == nullptr) return FALSE;
  m_pParent = pParent;
  m_nControlId = static_cast<int>(nID);
  return TRUE;
}

void CWnd::SetFocus() {
  platform::DialogWindow* window = DialogWindow();
  if (m_pParent != nullptr && window != nullptr) window->FocusItem(m_nControlId);
}

BOOL CWnd::EnableWindow(BOOL bEnable) {
  platform::DialogWindow* window = DialogWindow();
  if (m_pParent == nullptr || window == nullptr) return FALSE;
  // Read before the change below, since the previous state is what is returned.
  const bool wasDisabled = !window->IsItemEnabled(m_nControlId);
  window->EnableItem(m_nControlId, bEnable != FALSE);
  return wasDisabled ? TRUE : FALSE;
}

BOOL CWnd::IsWindowEnabled() const {
  const platform::DialogWindow* window = DialogWindow();
  if (window == nullptr) return FALSE;
  // For a dialog, having a window is enough; only a control's state is looked up.
  return m_pParent == nullptr || window->IsItemEnabled(m_nControlId) ? TRUE : FALSE;
}

int CWnd::GetFocusedDlgItemID() const {
  const platform::DialogWindow* window = DialogWindow();
  return window != nullptr && m_pParent == nullptr ? window->FocusedItem() : 0;
}

void CWnd::SetRedraw(BOOL bRedraw) {
  platform::DialogWindow* window = DialogWindow();
  if (m_pParent != nullptr && window != nullptr) window->SetItemRedraw(m_nControlId, bRedraw != FALSE);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM) {
  platform::DialogWindow* window = DialogWindow();
  if (m_pParent == nullptr || window == nullptr) return 0;
  if (message == EM_LIMITTEXT) window->LimitItemText(m_nControlId, static_cast<std::size_t>(wParam));
  return 0;
}

void CWnd::DragAcceptFiles(BOOL bAccept) {
  if (platform::DialogWindow* window = DialogWindow(); window != nullptr && m_pParent == nullptr) {
    window->AcceptFiles(bAccept != FALSE);
  }
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  platform::DialogWindow* window = DialogWindow();
  // A control's message goes to its dialog's queue too.
  return window != nullptr && window->Poster()->Post(message, wParam, lParam) ? TRUE : FALSE;
}

void CWnd::SetWindowText(const CString& lpszString) {
  if (platform::DialogWindow* window = DialogWindow(); window != nullptr && m_pParent == nullptr) {
    window->SetTitle(lpszString);
  }
}

void CWnd::SetDlgItemText(int nID, const CString& lpszString) {
  if (platform::DialogWindow* window = DialogWindow(); window != nullptr && m_pParent == nullptr) {
    window->SetItemText(nID, lpszString);
  }
}

CString CWnd::GetDlgItemText(int nID) const {
  platform::DialogWindow* window = DialogWindow();
  return window != nullptr && m_pParent == nullptr ? window->ItemText(nID) : CString();
}
