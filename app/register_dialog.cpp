/*
 * Shows the state of the two registers and changes them through one worker thread, either by
 * importing files picked or dropped by the user or by downloading newer data and importing that.
 * Both kinds of run take the same path: a fresh shared outcome is made, the buttons are disabled,
 * the worker posts its progress and puts its result into the outcome, and the done handler takes
 * the result, enables the buttons and reads the registers again. With a single worker only one run
 * can go at a time, so whatever starts a run first checks that none is going.
 */
#include "register_dialog.h"

#include <utility>

#include "list_register_folder.h"
#include "list_text.h"
#include "engine/register_folder_default.h"
#include "engine/sync_words.h"
#include "text/calendar_date.h"

namespace {

// The worker's messages: how far it has read (wParam: thousandths), and
// that it has ended.
constexpr UINT WM_APP_IMPORT_PROGRESS = WM_APP + 1;
constexpr UINT WM_APP_IMPORT_DONE = WM_APP + 2;
// The sync's: how far its downloads have come and how far its import has
// read (both wParam: thousandths), and that it has ended.
constexpr UINT WM_APP_SYNC_DOWNLOAD = WM_APP + 3;
// Kept apart from the download's message because the first one to arrive also tells the window
// that the sync can no longer be stopped.
constexpr UINT WM_APP_SYNC_IMPORT = WM_APP + 4;
constexpr UINT WM_APP_SYNC_DONE = WM_APP + 5;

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
  ON_BN_CLICKED(IDC_SYNC, &CRegisterDlg::OnSync)
  ON_BN_CLICKED(IDC_SYNC_STOP, &CRegisterDlg::OnSyncStop)
  ON_MESSAGE(WM_APP_SYNC_DOWNLOAD, &CRegisterDlg::OnSyncDownload)
  ON_MESSAGE(WM_APP_SYNC_IMPORT, &CRegisterDlg::OnSyncImport)
  ON_MESSAGE(WM_APP_SYNC_DONE, &CRegisterDlg::OnSyncDone)
END_MESSAGE_MAP()

CRegisterDlg::CRegisterDlg(CWnd* pParent) : CRegisterDlg(ListWindowMessages(), pParent) {}

// The folder is settled once, here, and each run works on a copy of m_place, so the registers
// shown and the registers written are in the same folder. m_strFolder is filled now so that the
// first UpdateData(FALSE) puts it in its field.
CRegisterDlg::CRegisterDlg(const WindowMessages& texts, CWnd* pParent) : CDialogEx(IDD, pParent), m_texts(texts) {
  m_place.folder = ListRegisterFolder(m_place.named);
  m_place.window = true;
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
  DDX_Control(pDX, IDC_SYNC, m_syncButton);
  DDX_Control(pDX, IDC_SYNC_STOP, m_syncStopButton);
}

BOOL CRegisterDlg::OnInitDialog() {
  UpdateData(FALSE);  // binds the controls
  ShowCaptions();
  // The bar is used before the base class's OnInitDialog, so it depends on the UpdateData above
  // having bound it.
  m_progress.SetRange32(0, kProgressSteps);
  DragAcceptFiles();
  CDialogEx::OnInitDialog();
  ShowRegisters();
  m_syncStopButton.EnableWindow(FALSE);
  // This has to come last: OnSync enables the stop button and writes the status line, which the
  // two steps above would otherwise undo or overwrite.
  if (m_syncWhenOpened) OnSync();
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
      {IDC_SYNC, m.sync_button},
      {IDC_SYNC_STOP, m.sync_stop_button},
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
  // The status line is left alone when both registers can be read. The done handlers call this
  // before writing their own lines, so a run's report takes the place of what is written here.
  if (!problems.empty()) SetDlgItemText(IDC_IMPORT_STATUS, Lines(problems, m_texts));
}

void CRegisterDlg::ShowRegister(const RegisterState& state, int stateId, int dateId, int countId) {
  const bool shown = state.imported;
  // An imported register counts as such first; only one that is not imported is told apart as
  // unreadable, when it has a problem to report, or as not imported.
  const std::string_view said = shown ? m_texts.imported : !state.problem.empty() ? m_texts.unreadable : m_texts.not_imported;
  CString stateText = TextFromUtf8(said);
  // How old its data is; past the days the NTA lists, a full download.
  if (const int days = shown ? DaysOld(state, TodaysDate()) : -1; days >= 0) {
    const CString age = days == 0 ? TextFromUtf8(m_texts.age_today) : FormatText(m_texts.age_days, {DecimalText(static_cast<std::uint64_t>(days))});
    // Past the window the whole text is replaced, not extended: data exactly kDifferenceWindowDays
    // old still reads as imported with its age, and one day more asks for a full import. A
    // negative age, which also stands for a register not imported, adds nothing.
    stateText = days > kDifferenceWindowDays ? FormatText(m_texts.full_import_needed, {age})
                                             : FormatText(m_texts.state_with_age, {stateText, age});
  }
  SetDlgItemText(stateId, stateText);
  SetDlgItemText(dateId, shown ? TextFromUtf8(state.date) : u"");
  SetDlgItemText(countId, shown ? CountText(state.records) : u"");
}

void CRegisterDlg::OnOK() { OnImport(); }

void CRegisterDlg::OnCancel() {
  // m_syncOutcome is set from OnSync until OnSyncDone, so while the worker runs it tells a sync
  // from an import, and the user gets the message that fits.
  if (m_worker.IsRunning() && m_syncOutcome) {
    AfxMessageBox(TextFromUtf8(m_texts.sync_running));
    return;
  }
  if (m_worker.IsRunning()) {
    AfxMessageBox(TextFromUtf8(m_texts.import_running));
    return;
  }
  CDialogEx::OnCancel();
}

void CRegisterDlg::OnDropFiles(const std::vector<CString>& paths) {
  // Disabling the buttons does not keep files from being dropped, so a drop during a run is turned
  // away here.
  if (m_worker.IsRunning() || paths.empty()) return;
  std::vector<std::string> files;
  for (const CString& path : paths) files.push_back(Utf8FromText(path));
  StartImport(std::move(files));
}

void CRegisterDlg::OnImport() {
  // Enter reaches this through OnOK as well as the button, so the check does not rely on the
  // button being disabled.
  if (m_worker.IsRunning()) return;
  // One file or several (both registers' at once, say).
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT,
                     TextFromUtf8(m_texts.import_filter).c_str(), this);
  if (dialog.DoModal() != IDOK) return;
  std::vector<std::string> files;
  for (const CString& path : dialog.GetPathNames()) files.push_back(Utf8FromText(path));
  StartImport(std::move(files));
}

// Callers make sure that no run is going.
void CRegisterDlg::StartImport(std::vector<std::string> files) {
  SetDlgItemText(IDC_IMPORT_STATUS, TextFromUtf8(m_texts.importing));
  m_progress.SetPos(0);
  // The dialog and the worker share ownership of the outcome, and each run gets a new one, so a
  // result cannot be mixed up with an earlier run's.
  auto outcome = std::make_shared<WorkerResult<RegisterImportOutcome>>();
  m_outcome = outcome;
  ShowRunning(true);
  // The worker gets its own copies of the files and the place and touches no control; it reports
  // through messages alone. The engine's messages are held by reference and must outlive the run.
  // The stop token is left unnamed because an import does not heed it.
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
  // Without a result there is nothing to report, but the buttons are already back and the
  // registers read again, so the window stays usable.
  if (!result) return 0;
  m_progress.SetPos(result->imported ? kProgressSteps : 0);
  SetDlgItemText(IDC_IMPORT_STATUS, Lines(result->lines, m_texts));
  if (!result->imported) AfxMessageBox(Lines(result->lines, m_texts), MB_ICONEXCLAMATION);
  return 0;
}

void CRegisterDlg::ShowRunning(bool running) {
  // The focus leaves a button before it is disabled, and comes back after.
  if (running) {
    const int focused = GetFocusedDlgItemID();
    // A disabled button that kept the focus would leave the keyboard with nowhere to go, so the
    // folder field holds it during the run.
    if (focused == IDC_IMPORT || focused == IDCANCEL || focused == IDC_SYNC) m_folderEdit.SetFocus();
  }
  m_importButton.EnableWindow(!running);
  m_closeButton.EnableWindow(!running);
  m_syncButton.EnableWindow(!running);
  // This comes after the buttons are enabled, since a disabled one cannot take the focus. It goes
  // to the import button whichever button had it before, and stays put if the user has moved it
  // off the folder field.
  if (!running && GetFocusedDlgItemID() == IDC_REGISTER_FOLDER) m_importButton.SetFocus();
}

void CRegisterDlg::OnSync() {
  if (m_worker.IsRunning()) return;
  const Messages& m = *m_texts.engine;
  RegisterSyncOptions options;
  // A mirror in place of the NTA's sites, where the user names one.
  if (std::string site = SyncSiteVariable(false); !site.empty()) options.sites.corporate = std::move(site);
  if (std::string site = SyncSiteVariable(true); !site.empty()) options.sites.invoice = std::move(site);
  // Both addresses are checked before anything in the window changes, so a refused one leaves no
  // half-started run behind.
  for (const std::string* site : {&options.sites.corporate, &options.sites.invoice}) {
    if (const std::string why = SiteAddressProblem(*site, m); !why.empty()) {
      AfxMessageBox(FormatText(m_texts.site_problem, {TextFromUtf8(*site), TextFromUtf8(why)}), MB_ICONEXCLAMATION);
      return;
    }
  }
  SetDlgItemText(IDC_IMPORT_STATUS, TextFromUtf8(m_texts.sync_downloading));
  m_progress.SetPos(0);
  auto outcome = std::make_shared<WorkerResult<SyncOutcome>>();
  m_syncOutcome = outcome;
  // Reset for each sync; left true from the last one, it would keep OnSyncImport from disabling
  // the stop button.
  m_syncImporting = false;
  ShowRunning(true);
  m_syncStopButton.EnableWindow(TRUE);
  m_worker.Start(
      *this,
      [options, place = m_place, outcome, &m = *m_texts.engine](std::stop_token stop,
                                                                const CWorkerThread::Reporter& reporter) {
        ProgressPoster download(reporter, WM_APP_SYNC_DOWNLOAD), import(reporter, WM_APP_SYNC_IMPORT);
        FolderSyncTarget target(place, m, [&](const SyncProgress& at, double import_done) {
          if (at.stage == SyncProgress::Stage::kApplying) {
            import.Report(import_done);
          } else if (at.stage == SyncProgress::Stage::kDownloading && at.total > 0) {
            // Without a known total there is no share to report, and the test above also prevents
            // a division by zero. The cap keeps the share at 1 when more bytes arrive than
            // announced: 30 of 120 gives 0.25, 130 of 120 gives 1.
            download.Report(static_cast<double>(std::min(at.bytes, at.total)) / static_cast<double>(at.total));
          }
        });
        const SyncSettings settings = SyncSettingsFor(options, place.folder);
        const SyncReport report = RunSync(settings, target, stop);
        SyncOutcome said;
        for (const RegisterSyncOutcome& one : report.registers) {
          bool failed = false;
          for (std::string& line : SyncOutcomeLines(one, settings.sites, target.refusal(one.which), place, m, failed)) {
            said.lines.push_back(std::move(line));
          }
          // One register's failure or stop marks the whole sync, while the lines of both are kept
          // in the report's order.
          said.failed = said.failed || failed;
          said.stopped = said.stopped || one.result == RegisterSyncOutcome::Result::kStopped;
        }
        outcome->Put(std::move(said));
      },
      WM_APP_SYNC_DONE);
}

void CRegisterDlg::OnSyncStop() {
  // Without an m_syncOutcome the run is an import, which must not be asked to stop.
  if (!m_worker.IsRunning() || !m_syncOutcome) return;
  // This only asks: the worker goes on until it notices, and the window stays in its running state
  // until OnSyncDone.
  m_worker.RequestStop();
  SetDlgItemText(IDC_IMPORT_STATUS, TextFromUtf8(m_texts.sync_stopping));
}

LRESULT CRegisterDlg::OnSyncDownload(WPARAM wParam, LPARAM) {
  m_progress.SetPos(static_cast<int>(wParam));
  return 0;
}

LRESULT CRegisterDlg::OnSyncImport(WPARAM wParam, LPARAM) {
  // From here the import runs to its end: the registers are replaced whole
  // or not at all.
  if (!m_syncImporting) {
    m_syncImporting = true;
    SetDlgItemText(IDC_IMPORT_STATUS, TextFromUtf8(m_texts.importing));
    if (GetFocusedDlgItemID() == IDC_SYNC_STOP) m_folderEdit.SetFocus();
    m_syncStopButton.EnableWindow(FALSE);
  }
  m_progress.SetPos(static_cast<int>(wParam));
  return 0;
}

LRESULT CRegisterDlg::OnSyncDone(WPARAM, LPARAM) {
  std::optional<SyncOutcome> result;
  if (m_syncOutcome) result = m_syncOutcome->Take();
  m_syncOutcome.reset();
  // The stop button may still be enabled here, as a sync that ends without importing never reaches
  // OnSyncImport's change. Moving the focus to the folder field first also lets ShowRunning pass
  // it on to the import button.
  if (GetFocusedDlgItemID() == IDC_SYNC_STOP) m_folderEdit.SetFocus();
  m_syncStopButton.EnableWindow(FALSE);
  ShowRunning(false);
  ShowRegisters();
  if (!result) return 0;
  m_progress.SetPos(result->failed ? 0 : kProgressSteps);
  SetDlgItemText(IDC_IMPORT_STATUS, Lines(result->lines, m_texts));
  // A stop the user asked for needs no warning.
  if (result->failed && !result->stopped) AfxMessageBox(Lines(result->lines, m_texts), MB_ICONEXCLAMATION);
  return 0;
}
