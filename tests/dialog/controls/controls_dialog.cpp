/*
 * Fills the test dialog's controls, handles their notifications and writes each outcome to the
 * status line, where the tests read it. The first data exchange binds the control members, and
 * only then can the lists be filled and a selection written. A start hands a counting job to the
 * worker thread, which touches no control itself: it posts its step numbers, and the message
 * handlers move the bar and report the end on the window's own thread.
 */
#include "controls_dialog.h"

#include <string>
#include <thread>

namespace {

// std::to_string gives only ASCII digits and a minus sign, so widening each char to char16_t is
// exact.
CString Number(long long value) {
  CString text;
  for (const char ch : std::to_string(value)) text.push_back(static_cast<char16_t>(ch));
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CControlsTestDlg, CDialogEx)
  ON_CBN_SELCHANGE(IDC_KIND, &CControlsTestDlg::OnKindChanged)
  ON_BN_CLICKED(IDC_MATCH, &CControlsTestDlg::OnMatchClicked)
  ON_BN_CLICKED(IDC_MANUAL, &CControlsTestDlg::OnManualClicked)
  ON_NOTIFY(NM_DBLCLK, IDC_LIST, &CControlsTestDlg::OnListDoubleClick)
  ON_BN_CLICKED(IDC_START, &CControlsTestDlg::OnStart)
  ON_BN_CLICKED(IDC_STOP, &CControlsTestDlg::OnStop)
  ON_BN_CLICKED(IDC_OPEN, &CControlsTestDlg::OnOpen)
  ON_BN_CLICKED(IDC_SAVE, &CControlsTestDlg::OnSave)
  ON_MESSAGE(WM_APP_PROGRESS, &CControlsTestDlg::OnProgress)
  ON_MESSAGE(WM_APP_DONE, &CControlsTestDlg::OnDone)
END_MESSAGE_MAP()

void CControlsTestDlg::DoDataExchange(CDataExchange* pDX) {
  CDialogEx::DoDataExchange(pDX);
  // The DDX_Control lines stay ahead of the two value exchanges, so the members are bound before
  // any value moves.
  DDX_Control(pDX, IDC_KIND, m_kind);
  DDX_Control(pDX, IDC_MATCH, m_match);
  DDX_Control(pDX, IDC_MANUAL, m_manual);
  DDX_Control(pDX, IDC_PROGRESS, m_progress);
  DDX_Control(pDX, IDC_LIST, m_list);
  DDX_CBIndex(pDX, IDC_KIND, m_nKind);
  DDX_Check(pDX, IDC_MATCH, m_nMatch);
}

BOOL CControlsTestDlg::OnInitDialog() {
  // The controls are bound by the first exchange; the combo box is filled
  // before the second writes its selection.
  UpdateData(FALSE);
  // m_nKind is an index into this order, so its initial 1 means the second entry.
  for (const char16_t* kind : {u"法人番号", u"適格請求書発行事業者", u"両方"}) m_kind.AddString(kind);
  m_list.InsertColumn(0, u"番号", LVCFMT_LEFT, 120);
  m_list.InsertColumn(1, u"名前", LVCFMT_LEFT, 200);
  m_progress.SetRange32(0, kSteps);
  DragAcceptFiles();
  // The base class runs the second exchange. Called before the AddString loop, it would find an
  // empty combo box and could not select m_nKind.
  return CDialogEx::OnInitDialog();
}

// The base OnOK is not called, so Enter reports the values and leaves the dialog open.
void CControlsTestDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  Status(u"kind " + Number(m_nKind) + u", match " + Number(m_nMatch));
}

void CControlsTestDlg::OnKindChanged() {
  CString text;
  m_kind.GetLBText(m_kind.GetCurSel(), text);
  Status(u"kind " + Number(m_kind.GetCurSel()) + u": " + text);
}

void CControlsTestDlg::OnMatchClicked() { Status(m_match.GetCheck() == BST_CHECKED ? u"match on" : u"match off"); }

// Told of the click, the program decides: every second click turns it.
void CControlsTestDlg::OnManualClicked() {
  ++m_manualClicks;
  if (m_manualClicks % 2 == 0) m_manual.SetCheck(m_manual.GetCheck() == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
  Status(u"manual click " + Number(m_manualClicks));
}

void CControlsTestDlg::OnListDoubleClick(NMHDR* pNMHDR, LRESULT* pResult) {
  // A list view sends NM_DBLCLK with an NMITEMACTIVATE, which begins with the NMHDR, so the
  // pointer can be cast to reach iItem.
  const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR);
  Status(u"row " + Number(activate->iItem) + u": " + m_list.GetItemText(activate->iItem, 0));
  *pResult = 0;
}

void CControlsTestDlg::OnDropFiles(const std::vector<CString>& paths) {
  for (const CString& path : paths) {
    const int row = m_list.InsertItem(m_list.GetItemCount(), path);
    m_list.SetItemText(row, 1, u"dropped");
  }
  Status(u"dropped " + Number(static_cast<long long>(paths.size())));
}

void CControlsTestDlg::OnStart() {
  m_progress.SetPos(0);
  // The job gets its own copy of the step length, so it reads no member of the dialog from the
  // other thread.
  const auto step = m_step;
  const BOOL started = m_worker.Start(
      *this,
      [step](std::stop_token stop, const CWorkerThread::Reporter& reporter) {
        // The stop request is checked before each step and not during the sleep, so a step already
        // begun is finished and still reported.
        for (int done = 1; done <= kSteps && !stop.stop_requested(); ++done) {
          std::this_thread::sleep_for(step);
          reporter.Post(WM_APP_PROGRESS, static_cast<WPARAM>(done));
        }
      },
      WM_APP_DONE);
  Status(started ? u"running" : u"still running");
}

void CControlsTestDlg::OnStop() { m_worker.RequestStop(); }

LRESULT CControlsTestDlg::OnProgress(WPARAM wParam, LPARAM) {
  m_progress.SetPos(static_cast<int>(wParam));
  return 0;
}

LRESULT CControlsTestDlg::OnDone(WPARAM wParam, LPARAM) {
  // A nonzero wParam means the job was stopped early; the number shown is the bar's position, the
  // last step OnProgress handled.
  Status(wParam ? u"stopped at " + Number(m_progress.GetPos()) : u"done");
  return 0;
}

void CControlsTestDlg::OnOpen() {
  CFileDialog dialog(TRUE, u"csv", nullptr, OFN_HIDEREADONLY, u"CSV (*.csv)|*.csv|All files (*.*)|*.*||", this);
  Status(dialog.DoModal() == IDOK ? u"open " + dialog.GetPathName() : u"open cancelled");
}

void CControlsTestDlg::OnSave() {
  // The default extension completes a name typed without one, and OFN_OVERWRITEPROMPT asks before
  // an existing file is chosen.
  CFileDialog dialog(FALSE, u"csv", u"結果.csv", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     u"CSV (*.csv)|*.csv|All files (*.*)|*.*||", this);
  Status(dialog.DoModal() == IDOK ? u"save " + dialog.GetPathName() : u"save cancelled");
}
