#include "wnd.h"

#include "data_exchange.h"
#include "dialog.h"
#include "platform.h"

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  auto* dialog = dynamic_cast<CDialog*>(this);
  if (dialog == nullptr || dialog->Window() == nullptr) return FALSE;
  CDataExchange dx(*dialog, bSaveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (const CDataExchange::Failed&) {
    return FALSE;
  }
  return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

void CWnd::SetFocus() {
  if (m_pOwnerDialog == nullptr) return;
  if (platform::DialogWindow* window = m_pOwnerDialog->Window()) window->FocusItem(m_nControlId);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM) {
  if (m_pOwnerDialog == nullptr) return 0;
  platform::DialogWindow* window = m_pOwnerDialog->Window();
  if (window == nullptr) return 0;
  if (message == EM_LIMITTEXT) window->LimitItemText(m_nControlId, static_cast<std::size_t>(wParam));
  return 0;
}
