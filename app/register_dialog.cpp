#include "register_dialog.h"

#include <utility>

#include "list_register_folder.h"
#include "list_text.h"

namespace {

// The worker's messages: how far it has read (wParam: thousandths), and
// that it has ended.
constexpr UINT WM_APP_IMPORT_PROGRESS = WM_APP + 1;
constexpr UINT WM_APP_IMPORT_DONE = WM_APP + 2;

CString Lines(const std::vector<std::string>& lines, const WindowMessages& m) {
  CString text;
  for (const std::string& line : lines) {
    if (!text.empty()) text += u'\n';
    text += SaidText(line, m);
  }
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CRegisterDlg, CDialogEx)
  ON_BN_CLICKED(IDC_IMPORT, &CRegisterDlg::OnImport)
  ON_MESSAGE(WM_APP_IMPORT_PROGRESS, &CRegisterDlg::OnImportProgress)
  ON_MESSAGE(WM_APP_IMPORT_DONE, &CRegisterDlg::OnImportDone)
END_MESSAGE_MAP()

CRegisterDlg::CRegisterDlg(CWnd* pParent) : CRegisterDlg(ListWindowMessages(), pParent) {}

CRegisterDlg::CRegisterDlg(const WindowMessages& texts, CWnd* pParent) : CDialogEx(IDD, pParent), m_texts(texts) {
  m_place.folder = ListRegisterFolder(m_place.named);
  m_strFolder = TextFromUtf8(m_place.folder);
}

CRegisterDlg::~CRegisterDlg() = default;

void CRegisterDlg::DoDataExchange(CDataExchange* pDX) {
  CDialogEx::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_REGISTER_FOLDER, m_strFolder);
  DDX_Control(pDX, IDC_REGISTER_FOLDER, m_folderEdit);
  DDX_Control(pDX, IDC_IMPORT_PROGRESS, m_progress);
  DDX_Control(pDX, IDC_IMPORT, m_importButton);
  DDX_Control(pDX, IDCANCEL, m_closeButton);
}

BOOL CRegisterDlg::OnInitDialog() {
  UpdateData(FALSE);  // binds the controls
  ShowCaptions();
  m_progress.SetRange32(0, kProgressSteps);
  DragAcceptFiles();
  CDialogEx::OnInitDialog();
  ShowRegisters();
  return TRUE;
}

void CRegisterDlg::ShowCaptions() {
  const WindowMessages& m = m_texts;
  SetWindowText(TextFromUtf8(m.register_title));
  const std::pair<int, std::string_view> captions[] = {
      {IDC_REGISTER_INTRO, m.register_intro},
      {IDC_REGISTER_INTRO_CHECK, m.register_intro_check},
      {IDC_REGISTER_HEADING, m.register_heading},
      {IDC_STATE_HEADING, m.state_heading},
      {IDC_DATE_HEADING, m.date_heading},
      {IDC_COUNT_HEADING, m.count_heading},
      {IDC_CORPORATIONS_LABEL, m.corporations_register},
      {IDC_INVOICES_LABEL, m.invoice_register},
      {IDC_FOLDER_LABEL, m.folder_label},
      {IDC_IMPORT, m.import_button},
      {IDCANCEL, m.close_button},
  };
  for (const auto& [id, caption] : captions) SetDlgItemText(id, TextFromUtf8(caption));
}

void CRegisterDlg::ShowRegisters() {
  const Messages& m = *m_texts.engine;
  const RegisterState corporations = ReadRegisterState(m_place, RegisterKind::kCorporations, m);
  const RegisterState invoices = ReadRegisterState(m_place, RegisterKind::kInvoiceIssuers, m);
  ShowRegister(corporations, IDC_CORPORATIONS_STATE, IDC_CORPORATIONS_DATE, IDC_CORPORATIONS_COUNT);
  ShowRegister(invoices, IDC_INVOICES_STATE, IDC_INVOICES_DATE, IDC_INVOICES_COUNT);
  // A register that cannot be read says why where the imports report.
  std::vector<std::string> problems;
  for (const RegisterState* state : {&corporations, &invoices}) {
    if (!state->problem.empty()) problems.push_back(state->problem);
  }
  if (!problems.empty()) SetDlgItemText(IDC_IMPORT_STATUS, Lines(problems, m_texts));
}

void CRegisterDlg::ShowRegister(const RegisterState& state, int stateId, int dateId, int countId) {
  const bool shown = state.imported;
  const std::string_view said = shown ? m_texts.imported : !state.problem.empty() ? m_texts.unreadable : m_texts.not_imported;
  SetDlgItemText(stateId, TextFromUtf8(said));
  SetDlgItemText(dateId, shown ? TextFromUtf8(state.date) : u"");
  SetDlgItemText(countId, shown ? CountText(state.records) : u"");
}

void CRegisterDlg::OnOK() { OnImport(); }

void CRegisterDlg::OnCancel() {
  if (m_worker.IsRunning()) {
    AfxMessageBox(TextFromUtf8(m_texts.import_running));
    return;
  }
  CDialogEx::OnCancel();
}

void CRegisterDlg::OnDropFiles(const std::vector<CString>& paths) {
  if (m_worker.IsRunning() || paths.empty()) return;
  std::vector<std::string> files;
  for (const CString& path : paths) files.push_back(Utf8FromText(path));
  StartImport(std::move(files));
}

void CRegisterDlg::OnImport() {
  if (m_worker.IsRunning()) return;
  // One file or several (both registers' at once, say).
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT,
                     TextFromUtf8(m_texts.import_filter).c_str(), this);
  if (dialog.DoModal() != IDOK) return;
  std::vector<std::string> files;
  for (const CString& path : dialog.GetPathNames()) files.push_back(Utf8FromText(path));
  StartImport(std::move(files));
}

void CRegisterDlg::StartImport(std::vector<std::string> files) {
  SetDlgItemText(IDC_IMPORT_STATUS, TextFromUtf8(m_texts.importing));
  m_progress.SetPos(0);
  auto outcome = std::make_shared<WorkerResult<RegisterImportOutcome>>();
  m_outcome = outcome;
  ShowRunning(true);
  m_worker.Start(
      *this,
      [files = std::move(files), place = m_place, outcome, &engine = *m_texts.engine](
          std::stop_token, const CWorkerThread::Reporter& reporter) {
        ProgressPoster progress(reporter, WM_APP_IMPORT_PROGRESS);
        outcome->Put(ImportIntoRegisters(files, place, engine, [&](double done) { progress.Report(done); }));
      },
      WM_APP_IMPORT_DONE);
}

LRESULT CRegisterDlg::OnImportProgress(WPARAM wParam, LPARAM) {
  m_progress.SetPos(static_cast<int>(wParam));
  return 0;
}

LRESULT CRegisterDlg::OnImportDone(WPARAM, LPARAM) {
  std::optional<RegisterImportOutcome> result;
  if (m_outcome) result = m_outcome->Take();
  m_outcome.reset();
  ShowRunning(false);
  ShowRegisters();
  if (!result) return 0;
  m_progress.SetPos(result->imported ? kProgressSteps : 0);
  SetDlgItemText(IDC_IMPORT_STATUS, Lines(result->lines, m_texts));
  if (!result->imported) AfxMessageBox(Lines(result->lines, m_texts), MB_ICONEXCLAMATION);
  return 0;
}

void CRegisterDlg::ShowRunning(bool running) {
  // The focus leaves a button before it is disabled, and comes back after.
  if (running) {
    if (GetFocusedDlgItemID() == IDC_IMPORT || GetFocusedDlgItemID() == IDCANCEL) m_folderEdit.SetFocus();
  }
  m_importButton.EnableWindow(!running);
  m_closeButton.EnableWindow(!running);
  if (!running && GetFocusedDlgItemID() == IDC_REGISTER_FOLDER) m_importButton.SetFocus();
}
