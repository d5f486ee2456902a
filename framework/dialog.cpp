#include "dialog.h"

#include "platform.h"
#include "win_app.h"

// Connects the platform's dialog events to the dialog's virtual operations.
class CDialog::Events final : public platform::DialogEvents {
 public:
  explicit Events(CDialog& dialog) : m_dialog(dialog) {}

  bool InitDialog(platform::DialogWindow& window) override {
    m_dialog.m_pDialogWindow = &window;
    return m_dialog.OnInitDialog() != FALSE;
  }

  void Command(int id) override {
    if (id == IDOK) {
      m_dialog.OnOK();
    } else if (id == IDCANCEL) {
      m_dialog.OnCancel();
    }
  }

 private:
  CDialog& m_dialog;
};

BEGIN_MESSAGE_MAP(CDialog, CWnd)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CDialogEx, CDialog)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd*) : m_nIDTemplate(nIDTemplate) {}

INT_PTR CDialog::DoModal() {
  // However the modal run ends, the window is gone afterwards: the dialog and
  // the controls bound to it detach, and it no longer is the main window.
  struct WindowGone {
    CDialog& dialog;
    ~WindowGone() {
      dialog.m_pDialogWindow = nullptr;
      if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd == &dialog) app->m_pMainWnd = nullptr;
    }
  } windowGone{*this};

  Events events(*this);
  return platform::RunModalDialog(static_cast<int>(m_nIDTemplate), events);
}

void CDialog::EndDialog(int nResult) {
  if (m_pDialogWindow != nullptr) m_pDialogWindow->EndModal(nResult);
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }
