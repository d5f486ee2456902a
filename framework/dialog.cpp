#include "dialog.h"

#include <utility>

#include "platform.h"
#include "win_app.h"

namespace {
CDialog* g_running = nullptr;  // the innermost dialog running modally
}  // namespace

CDialog* AfxGetRunningDialog() { return g_running; }

// Connects the platform's dialog events to the dialog's virtual operations.
class CDialog::Events final : public platform::DialogEvents {
 public:
  explicit Events(CDialog& dialog) : m_dialog(dialog) {}

  bool InitDialog(platform::DialogWindow& window) override {
    m_dialog.m_pDialogWindow = &window;
    return m_dialog.OnInitDialog() != FALSE;
  }

  bool Command(int id, unsigned code) override {
    // As WM_COMMAND carries them: the code in the high word, the id in the low.
    const auto wParam = static_cast<WPARAM>((code << 16) | (static_cast<unsigned>(id) & 0xFFFF));
    return m_dialog.OnCmdMsg(win::kWM_COMMAND, code, id, wParam, 0);
  }

  void Notify(int id, unsigned code, int item, int subItem) override {
    NMITEMACTIVATE notification;
    notification.hdr.idFrom = static_cast<std::uintptr_t>(id);
    notification.hdr.code = code;
    notification.iItem = item;
    notification.iSubItem = subItem;
    m_dialog.OnCmdMsg(win::kWM_NOTIFY, code, id, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&notification.hdr));
  }

  void Message(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override {
    m_dialog.OnCmdMsg(message, 0, 0, wParam, lParam);
  }

  void DropFiles(const std::vector<Text>& paths) override { m_dialog.OnDropFiles(paths); }

  void Close() override {
    // As the dialog manager does: without an ON_WM_CLOSE, a close request
    // is the cancel command.
    if (!m_dialog.OnCmdMsg(win::kWM_CLOSE, 0, 0, 0, 0)) Command(win::kIDCANCEL, win::kBN_CLICKED);
  }

 private:
  CDialog& m_dialog;
};

// Enter and the default button, Esc and the cancel button.
BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, &CDialog::OnOK)
  ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CDialogEx, CDialog)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd*) : m_nIDTemplate(nIDTemplate) {}

INT_PTR CDialog::DoModal() {
  // However the modal run ends, the window is gone afterwards: the dialog and
  // the controls bound to it detach, and it no longer is the main window.
  struct WindowGone {
    CDialog& dialog;
    CDialog* outer;  // the dialog this one runs over, if any
    ~WindowGone() {
      g_running = outer;
      dialog.m_pDialogWindow = nullptr;
      if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd == &dialog) app->m_pMainWnd = nullptr;
    }
  } windowGone{*this, std::exchange(g_running, this)};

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

void CDialog::OnDropFiles(const std::vector<CString>&) {}
