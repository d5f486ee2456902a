/*
 * Lets the user choose a list file and its columns, has a worker check or complete numbers or find
 * names, and shows the outcome for saving. The column guess in m_columns fills the drop-downs;
 * OnOK turns the controls into settings and starts the worker, whose progress and end return as
 * window messages while the result waits in a shared holder. m_checkedWith keeps the choices a run
 * began with, so that results are cleared once the controls differ. The task, m_columns and
 * m_nNoHeader must be set before the lists are filled, because the filling code reads them.
 */
#include "list_dialog.h"

#include <algorithm>
#include <filesystem>
#include <span>
#include <utility>

#include "text/calendar_date.h"
#include "list_register_folder.h"
#include "list_text.h"
#include "register_dialog.h"
#include "list/save_checked_file.h"
#include "engine/verdict.h"

namespace {

// The worker's messages: how far it has read (wParam: thousandths), and
// that it has ended (wParam: TRUE when it was asked to stop).
constexpr UINT WM_APP_CHECK_PROGRESS = WM_APP + 1;
constexpr UINT WM_APP_CHECK_DONE = WM_APP + 2;
// A search ends with its own message because its result has another type and waits in another
// holder, m_findOutcome instead of m_outcome.
constexpr UINT WM_APP_FIND_DONE = WM_APP + 3;
// The problems listed in the window, as many as fill the list in about a
// second under Wine. The checked file holds every verdict.
constexpr std::size_t kMaxRowsShown = 10'000;

// The task drop-down's items, in this order.
enum TaskItem { kTaskCheck, kTaskComplete, kTaskFind };

// A control left undrawn while it is filled, and drawn once, whole, after.
class RedrawHeld {
 public:
  // Only a reference is kept, so the control must outlive the guard.
  explicit RedrawHeld(CWnd& control) : m_control(control) { m_control.SetRedraw(FALSE); }
  // Runs on every way out of the scope, so an early return cannot leave the control undrawn.
  ~RedrawHeld() { m_control.SetRedraw(TRUE); }
  // A copy's destructor would turn drawing back on while the first guard still holds it off.
  RedrawHeld(const RedrawHeld&) = delete;
  RedrawHeld& operator=(const RedrawHeld&) = delete;

 private:
  CWnd& m_control;
};

}  // namespace

// Controls whose change can only make a result out of date share OnChoiceChanged; those that also
// alter other controls have handlers that reach it in the end. OnOK, OnCancel and OnDropFiles have
// no entry here.
BEGIN_MESSAGE_MAP(CListCheckDlg, CDialogEx)
  ON_BN_CLICKED(IDC_BROWSE, &CListCheckDlg::OnBrowse)
  ON_EN_CHANGE(IDC_INPUT_FILE, &CListCheckDlg::OnChoiceChanged)
  ON_EN_KILLFOCUS(IDC_INPUT_FILE, &CListCheckDlg::OnInputFileLeft)
  ON_BN_CLICKED(IDC_NO_HEADER, &CListCheckDlg::OnNoHeaderClicked)
  ON_BN_CLICKED(IDC_SKIP_EMPTY, &CListCheckDlg::OnChoiceChanged)
  ON_CBN_SELCHANGE(IDC_TASK, &CListCheckDlg::OnTaskChanged)
  ON_CBN_SELCHANGE(IDC_NUMBER_COLUMN, &CListCheckDlg::FollowNumberColumnHeader)
  ON_BN_CLICKED(IDC_USE_REGISTER, &CListCheckDlg::ShowRegisterChoices)
  ON_BN_CLICKED(IDC_AS_REGISTRATION, &CListCheckDlg::OnChoiceChanged)
  ON_CBN_SELCHANGE(IDC_DATE_COLUMN, &CListCheckDlg::OnChoiceChanged)
  ON_EN_CHANGE(IDC_DATE, &CListCheckDlg::OnChoiceChanged)
  ON_CBN_SELCHANGE(IDC_NAME_COLUMN, &CListCheckDlg::OnChoiceChanged)
  ON_CBN_SELCHANGE(IDC_ADDRESS_COLUMN, &CListCheckDlg::OnChoiceChanged)
  ON_NOTIFY(NM_DBLCLK, IDC_PROBLEMS, &CListCheckDlg::OnProblemsDoubleClick)
  ON_NOTIFY(NM_DBLCLK, IDC_CANDIDATES, &CListCheckDlg::OnCandidatesDoubleClick)
  ON_BN_CLICKED(IDC_STOP, &CListCheckDlg::OnStop)
  ON_BN_CLICKED(IDC_CLOSE, &CListCheckDlg::OnCloseButton)
  ON_WM_CLOSE()
  ON_BN_CLICKED(IDC_SAVE, &CListCheckDlg::OnSave)
  ON_BN_CLICKED(IDC_REGISTERS, &CListCheckDlg::OnRegisters)
  ON_MESSAGE(WM_APP_CHECK_PROGRESS, &CListCheckDlg::OnCheckProgress)
  ON_MESSAGE(WM_APP_CHECK_DONE, &CListCheckDlg::OnCheckDone)
  ON_MESSAGE(WM_APP_FIND_DONE, &CListCheckDlg::OnFindDone)
END_MESSAGE_MAP()

CListCheckDlg::CListCheckDlg(CWnd* pParent) : CListCheckDlg(ListWindowMessages(), pParent) {}

// The other constructor delegates here, so the texts are set in one place.
CListCheckDlg::CListCheckDlg(const WindowMessages& texts, CWnd* pParent) : CDialogEx(IDD, pParent), m_texts(texts) {}

CListCheckDlg::~CListCheckDlg() = default;

// Only the path, three check boxes and the date have value members, current just after
// UpdateData(TRUE). The drop-downs and the registration box are read from their controls when
// needed.
void CListCheckDlg::DoDataExchange(CDataExchange* pDX) {
  CDialogEx::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_INPUT_FILE, m_strInputFile);
  DDX_Check(pDX, IDC_NO_HEADER, m_nNoHeader);
  DDX_Check(pDX, IDC_SKIP_EMPTY, m_nSkipEmpty);
  DDX_Check(pDX, IDC_USE_REGISTER, m_nUseRegister);
  DDX_Text(pDX, IDC_DATE, m_strDate);
  DDX_Control(pDX, IDC_NO_HEADER, m_noHeader);
  DDX_Control(pDX, IDC_SKIP_EMPTY, m_skipEmpty);
  DDX_Control(pDX, IDC_USE_REGISTER, m_useRegister);
  DDX_Control(pDX, IDC_AS_REGISTRATION, m_asRegistration);
  DDX_Control(pDX, IDC_DATE, m_date);
  DDX_Control(pDX, IDC_TASK, m_task);
  DDX_Control(pDX, IDC_NUMBER_COLUMN, m_numberColumn);
  DDX_Control(pDX, IDC_DATE_COLUMN, m_dateColumn);
  DDX_Control(pDX, IDC_NAME_COLUMN, m_nameColumn);
  DDX_Control(pDX, IDC_ADDRESS_COLUMN, m_addressColumn);
  DDX_Control(pDX, IDC_PROGRESS, m_progress);
  DDX_Control(pDX, IDC_PROBLEMS, m_problems);
  DDX_Control(pDX, IDC_CANDIDATES, m_candidates);
  DDX_Control(pDX, IDOK, m_checkButton);
  DDX_Control(pDX, IDC_STOP, m_stopButton);
  DDX_Control(pDX, IDC_SAVE, m_saveButton);
  DDX_Control(pDX, IDC_REGISTERS, m_registersButton);
}

// The controls must be bound before anything else here touches them, and the task must be selected
// before ShowRegisterChoices and ReadFileColumns, which read it to enable controls and suggest
// columns.
BOOL CListCheckDlg::OnInitDialog() {
  UpdateData(FALSE);  // binds the controls
  ShowCaptions();
  // The order of adding must match TaskItem, since the selected index is compared with it: the
  // third item is index 2, kTaskFind. A new task goes into both places.
  m_task.AddString(TextFromUtf8(m_texts.task_check));
  m_task.AddString(TextFromUtf8(m_texts.task_complete));
  m_task.AddString(TextFromUtf8(m_texts.task_find));
  m_task.SetCurSel(kTaskCheck);
  // Rows as a spreadsheet numbers them, the header row 1: a quoted field's
  // line breaks make no rows of their own.
  m_problems.InsertColumn(0, TextFromUtf8(m_texts.row_heading), LVCFMT_RIGHT, 130);
  m_problems.InsertColumn(1, TextFromUtf8(m_texts.verdict_heading), LVCFMT_LEFT, 140);
  m_problems.InsertColumn(2, TextFromUtf8(m_texts.number_heading), LVCFMT_LEFT, 160);
  m_problems.InsertColumn(3, TextFromUtf8(m_texts.detail_heading), LVCFMT_LEFT, 260);
  m_candidates.InsertColumn(0, TextFromUtf8(m_texts.candidate_number_heading), LVCFMT_LEFT, 130);
  m_candidates.InsertColumn(1, TextFromUtf8(m_texts.candidate_name_heading), LVCFMT_LEFT, 200);
  m_candidates.InsertColumn(2, TextFromUtf8(m_texts.candidate_address_heading), LVCFMT_LEFT, 200);
  m_candidates.InsertColumn(3, TextFromUtf8(m_texts.candidate_status_heading), LVCFMT_LEFT, 60);
  // The range ends at kProgressSteps, so setting that position in ShowResult and ShowFound fills
  // the bar whatever the last progress message said.
  m_progress.SetRange32(0, kProgressSteps);
  DragAcceptFiles();
  CDialogEx::OnInitDialog();
  // Puts the buttons in their idle state: check, save and registers enabled, stop disabled.
  ShowRunning(false);
  ShowRegisterChoices();
  // The path may have been set before DoModal, as the application does from the command line. If
  // the file can't be read, a message says so and the window opens all the same.
  if (!m_strInputFile.empty()) ReadFileColumns();
  return TRUE;
}

void CListCheckDlg::ShowCaptions() {
  const WindowMessages& m = m_texts;
  SetWindowText(TextFromUtf8(m.list_title));
  // Two of these are starting values only: ShowRegisterChoices changes the IDOK caption with the
  // task, and ShowCandidatesOf puts a record's name into the candidates label until
  // ClearCandidates restores it.
  const std::pair<int, std::string_view> captions[] = {
      {IDC_INPUT_FILE_LABEL, m.input_file_label},
      {IDC_BROWSE, m.browse_button},
      {IDC_NO_HEADER, m.no_header_box},
      {IDC_SKIP_EMPTY, m.skip_empty_box},
      {IDC_TASK_LABEL, m.task_label},
      {IDC_NUMBER_COLUMN_LABEL, m.number_column_label},
      {IDC_USE_REGISTER, m.use_register_box},
      {IDC_AS_REGISTRATION, m.as_registration_box},
      {IDC_DATE_COLUMN_LABEL, m.date_column_label},
      {IDC_DATE_LABEL, m.date_label},
      {IDC_DATE_NOTE, m.date_blank_note},
      {IDC_NAME_COLUMN_LABEL, m.name_column_label},
      {IDC_ADDRESS_COLUMN_LABEL, m.address_column_label},
      {IDC_CANDIDATES_LABEL, m.candidates_label},
      {IDOK, m.check_button},
      {IDC_STOP, m.stop_button},
      {IDC_PROBLEMS_LABEL, m.problems_label},
      {IDC_SAVE, m.save_button},
      {IDC_REGISTERS, m.registers_button},
      {IDC_CLOSE, m.close_button},
  };
  for (const auto& [id, caption] : captions) SetDlgItemText(id, TextFromUtf8(caption));
}

// The common way in for a browsed, dropped or typed file. Results are cleared outright because
// OnChoiceChanged would keep them where the choices compare equal, as when the same path is chosen
// again after its contents changed.
void CListCheckDlg::ChooseFile(const CString& path) {
  if (m_worker.IsRunning()) return;
  // UpdateData(FALSE) below writes every value member back to the window, so what the user has
  // typed or ticked is fetched first; otherwise a date just entered would be overwritten by the
  // old one.
  UpdateData(TRUE);
  m_strInputFile = path;
  UpdateData(FALSE);
  // The last file's findings are not this one's.
  ClearResults();
  ReadFileColumns();
}

// Reads the columns once a typed path is complete, rather than at each keystroke; OnChoiceChanged
// handles the keystrokes by dropping an outdated result.
void CListCheckDlg::OnInputFileLeft() {
  if (m_worker.IsRunning()) return;  // the run's columns stay until it ends
  const CString path = GetDlgItemText(IDC_INPUT_FILE);
  // m_columnsOf holds the last path tried, even one that failed, so passing through the field
  // again does not repeat the read or its error message.
  if (path == m_columnsOf) return;
  // With an error code the query reports a failure, such as an unreachable folder, as false
  // instead of throwing.
  std::error_code error;
  if (std::filesystem::is_regular_file(std::filesystem::path(Utf8FromText(path)), error)) {
    ChooseFile(path);
    return;
  }
  // Not a file (yet): no columns of another; 「チェック」 says why.
  UpdateData(TRUE);
  // The path is remembered with no columns. SettingsFromWindow sees the empty m_columns and tries
  // the file again when the user starts a run.
  m_columns.reset();
  m_columnsOf = path;
  FillColumnLists();
  OnChoiceChanged();
}

// Takes a snapshot straight from the controls, without UpdateData, so it can be compared at any
// moment. Choices that don't apply stay as Choices starts them: moving the address column's
// selection matters only while finding names.
CListCheckDlg::Choices CListCheckDlg::ChoicesShown() {
  Choices choices;
  choices.file = GetDlgItemText(IDC_INPUT_FILE);
  choices.task = m_task.GetCurSel();
  choices.noHeader = m_noHeader.GetCheck();
  choices.skipEmpty = m_skipEmpty.GetCheck();
  choices.numberColumn = m_numberColumn.GetCurSel();
  choices.useRegister = m_useRegister.GetCheck();
  // The register's choices count only where they take input.
  if (choices.useRegister == BST_CHECKED && choices.task == kTaskCheck) {
    choices.asRegistration = m_asRegistration.GetCheck();
    choices.dateColumn = m_dateColumn.GetCurSel();
    choices.date = GetDlgItemText(IDC_DATE);
    choices.nameColumn = m_nameColumn.GetCurSel();
  }
  // The name column counts here whether or not the register box is ticked, because a search uses
  // it regardless.
  if (choices.task == kTaskFind) {
    choices.nameColumn = m_nameColumn.GetCurSel();
    choices.addressColumn = m_addressColumn.GetCurSel();
  }
  return choices;
}

// Drops a result as soon as the window no longer shows the choices it came from. Going back to the
// old choices does not bring it back; the run has to be repeated. With no finished or running work
// m_checkedWith is empty and nothing happens, so the filling code can call this freely.
void CListCheckDlg::OnChoiceChanged() {
  // A run going is judged when it ends (OnCheckDone).
  if (m_worker.IsRunning() || !m_checkedWith || ChoicesShown() == *m_checkedWith) return;
  ClearResults();
}

// Returns the window to the state before a run. m_candidatesOf points into the records of m_found,
// so ClearCandidates must go with the reset of m_found, or the pointer would dangle.
void CListCheckDlg::ClearResults() {
  m_checkedWith.reset();
  m_result.reset();
  m_found.reset();
  ClearCandidates();
  m_problems.DeleteAllItems();
  SetDlgItemText(IDC_SUMMARY, u"");
  m_progress.SetPos(0);
}

// Works from m_strInputFile, which callers bring up to date first, and returns false once the user
// has been told why the file can't be read.
bool CListCheckDlg::ReadFileColumns() {
  // Emptied before reading, so a failed read leaves no columns of the earlier file behind.
  m_columns.reset();
  m_columnsOf = m_strInputFile;
  ColumnGuess guess = ReadColumns(Utf8FromText(m_strInputFile), *m_texts.engine);
  if (!guess.problem.empty()) {
    // The lists are emptied before the message box opens, so the old file's columns don't stand
    // behind it.
    FillColumnLists();
    AfxMessageBox(SaidText(guess.problem, m_texts));
    return false;
  }
  // The guess replaces whatever the user had ticked; after this the box is the user's again until
  // the columns are next read.
  m_nNoHeader = guess.header ? BST_UNCHECKED : BST_CHECKED;
  m_columns = std::move(guess);
  // Shows the new header box. It must come after m_nNoHeader is set and before nothing else
  // changes the members, since every value member is written to the window.
  UpdateData(FALSE);
  FillColumnLists();
  return true;
}

// Rebuilds the drop-downs from m_columns and selects the suggested columns. In the number list an
// item's index is the column itself; the date and address lists begin with an item for "no
// column", so there column 2 is item 3. With no columns only those first items remain.
void CListCheckDlg::FillColumnLists() {
  m_numberColumn.ResetContent();
  m_dateColumn.ResetContent();
  m_addressColumn.ResetContent();
  m_dateColumn.AddString(TextFromUtf8(m_texts.every_row_that_date));
  m_addressColumn.AddString(TextFromUtf8(m_texts.address_not_used));
  if (m_columns) {
    const bool header = m_nNoHeader != BST_CHECKED;
    for (std::size_t column = 0; column < m_columns->column_count; ++column) {
      const CString label = ColumnLabel(*m_columns, column, header, m_texts);
      m_numberColumn.AddString(label);
      m_dateColumn.AddString(label);
      m_addressColumn.AddString(label);
    }
  }
  SelectSuggestedNumberColumn();
  // Turns a suggested column into an item index past the leading item: column 0 gives 1, column 4
  // gives 5, and no suggestion gives 0, the leading item itself.
  const auto after = [](const std::optional<std::size_t>& column) { return column ? static_cast<int>(*column) + 1 : 0; };
  m_dateColumn.SetCurSel(m_columns ? after(m_columns->date_column) : 0);
  m_addressColumn.SetCurSel(m_columns ? after(m_columns->address_column) : 0);
  FillNameColumnList(m_columns ? m_columns->name_column : std::nullopt);
  OnChoiceChanged();
}

// Asks the drop-down each time, so the answer changes as soon as the user picks another task, even
// during a run.
bool CListCheckDlg::FindingNames() { return m_task.GetCurSel() == kTaskFind; }

// The parameter is a column, not an item index. The list has a leading "not compared" item except
// while finding names, so the same column sits at different items in the two layouts;
// NameColumnChosen undoes the shift.
void CListCheckDlg::FillNameColumnList(std::optional<std::size_t> keep) {
  m_nameColumn.ResetContent();
  const bool finding = FindingNames();
  if (!finding) m_nameColumn.AddString(TextFromUtf8(m_texts.names_not_compared));
  if (m_columns) {
    const bool header = m_nNoHeader != BST_CHECKED;
    for (std::size_t column = 0; column < m_columns->column_count; ++column) {
      m_nameColumn.AddString(ColumnLabel(*m_columns, column, header, m_texts));
    }
  }
  // Names to find need a column: the first where none is suggested.
  if (finding && !keep && m_columns && m_columns->column_count > 0) keep = 0;
  // Column 2 becomes item 3 while checking and item 2 while finding. With no column the leading
  // item is selected, or, while finding, nothing at all (-1).
  m_nameColumn.SetCurSel(keep ? static_cast<int>(*keep) + (finding ? 0 : 1) : (finding ? -1 : 0));
}

// The inverse of the shift in FillNameColumnList: while checking, item 3 is column 2 and item 0
// gives -1, hence none. It is right only once the list has been rebuilt for the current task,
// which OnTaskChanged does first.
std::optional<std::size_t> CListCheckDlg::NameColumnChosen() {
  const int chosen = m_nameColumn.GetCurSel() - (FindingNames() ? 0 : 1);
  if (chosen < 0) return std::nullopt;
  return static_cast<std::size_t>(chosen);
}

void CListCheckDlg::SelectSuggestedNumberColumn() {
  if (!m_columns) return;
  std::optional<std::size_t> suggested =
      m_task.GetCurSel() == kTaskComplete ? m_columns->base_column : m_columns->number_column;
  // Each task falls back on the other's suggestion before settling for the first column: a file
  // with only a number column still gets that one selected for completing.
  if (!suggested) suggested = m_task.GetCurSel() == kTaskComplete ? m_columns->number_column : m_columns->base_column;
  m_numberColumn.SetCurSel(static_cast<int>(suggested.value_or(0)));
  // Selecting an item from code sends no CBN_SELCHANGE, so the handler is called by hand.
  FollowNumberColumnHeader();
}

// Sets the registration box from the number column's header. A tick the user set by hand therefore
// lasts only until the number column, the task or the header box changes, or another file is read.
void CListCheckDlg::FollowNumberColumnHeader() {
  std::string header;  // none without a header row
  const int column = m_numberColumn.GetCurSel();
  // The first row can have fewer fields than column_count, so its own size is checked; a column
  // beyond it counts as having no header.
  if (m_columns && m_nNoHeader != BST_CHECKED && column >= 0 &&
      static_cast<std::size_t>(column) < m_columns->first_row.size()) {
    header = m_columns->first_row[static_cast<std::size_t>(column)];
  }
  m_asRegistration.SetCheck(ReadsAsRegistration(NumberReading::kByHeader, header) ? BST_CHECKED : BST_UNCHECKED);
  OnChoiceChanged();
}

void CListCheckDlg::OnNoHeaderClicked() {
  // Brings the new tick into m_nNoHeader, which FillColumnLists reads to label the columns.
  UpdateData(TRUE);
  // FillColumnLists goes back to the suggested columns, so the user's selections are saved around
  // it. The indices stay valid because only the labels change, not the number of items.
  const int number = m_numberColumn.GetCurSel();
  const int date = m_dateColumn.GetCurSel();
  const int name = m_nameColumn.GetCurSel();
  const int address = m_addressColumn.GetCurSel();
  FillColumnLists();
  // The same columns, now under their other names.
  m_numberColumn.SetCurSel(number);
  m_dateColumn.SetCurSel(date);
  m_nameColumn.SetCurSel(name);
  m_addressColumn.SetCurSel(address);
  FollowNumberColumnHeader();  // with no header row, no name to go by
}

void CListCheckDlg::OnTaskChanged() {
  // The name column kept, its choices as the task needs them: the item
  // count tells which they are now.
  const bool listsNone = m_nameColumn.GetCount() > (m_columns ? static_cast<int>(m_columns->column_count) : 0);
  // With five columns the list has six items in the checking layout and five in the finding one.
  // The two values are equal only when the layout is wrong for the new task, so switching between
  // checking and completing leaves the list alone.
  if (listsNone == FindingNames()) {
    // Translated back to a column with the old layout's shift, since FillNameColumnList applies
    // the new one.
    const int shown = m_nameColumn.GetCurSel() - (listsNone ? 1 : 0);
    FillNameColumnList(shown >= 0 ? std::optional<std::size_t>(static_cast<std::size_t>(shown))
                                  : (m_columns ? m_columns->name_column : std::nullopt));
  }
  // Unlike the name column, the number column goes to the new task's suggestion, because checking
  // and completing usually read different columns.
  SelectSuggestedNumberColumn();
  ShowRegisterChoices();
}

// Enables what the current task and register box make meaningful and names the start button to
// suit. Disabled controls keep their values, so code that reads them has to ask for the task as
// well.
void CListCheckDlg::ShowRegisterChoices() {
  // Completing numbers never looks in the registers (list_check.h).
  const bool finding = FindingNames();
  const BOOL count = m_useRegister.GetCheck() == BST_CHECKED && m_task.GetCurSel() == kTaskCheck;
  m_asRegistration.EnableWindow(count);
  m_dateColumn.EnableWindow(count);
  m_date.EnableWindow(count);
  m_nameColumn.EnableWindow(count || finding);
  // Names are always found in the register, by their names and addresses;
  // numbers are not read.
  m_useRegister.EnableWindow(!finding);
  m_skipEmpty.EnableWindow(!finding);
  m_numberColumn.EnableWindow(!finding);
  m_addressColumn.EnableWindow(finding);
  m_candidates.EnableWindow(finding);
  SetDlgItemText(IDOK, TextFromUtf8(finding ? m_texts.find_button : m_texts.check_button));
  // Comes before the headings are decided: if it clears the result, m_checkedWith is empty and the
  // headings may follow the new task at once.
  OnChoiceChanged();
  if (!m_checkedWith) ShowProblemHeadings(finding);  // a result shown keeps its own
}

// Only the first of several dropped files is taken; ChooseFile ignores the drop while a run is
// going.
void CListCheckDlg::OnDropFiles(const std::vector<CString>& paths) {
  if (!paths.empty()) ChooseFile(paths.front());
}

void CListCheckDlg::OnBrowse() {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                     TextFromUtf8(m_texts.input_filter).c_str(), this);
  if (dialog.DoModal() == IDOK) ChooseFile(dialog.GetPathName());
}

// Expects UpdateData(TRUE) to have run. An empty return means that the user has already been told
// what is missing, so the caller just stops.
std::optional<ListSettings> CListCheckDlg::SettingsFromWindow() {
  if (m_strInputFile.empty()) {
    AfxMessageBox(TextFromUtf8(m_texts.choose_file));
    return std::nullopt;
  }
  // Pressing Enter in the path field starts a run without the field losing focus, so the columns
  // may still be another file's. Reading them here also resets the header box and the selections,
  // hence before any of these are used below.
  if (!m_columns || m_columnsOf != m_strInputFile) {
    if (!ReadFileColumns()) return std::nullopt;
  }
  ListSettings settings;
  settings.input = Utf8FromText(m_strInputFile);
  // A search gets kCheck here too; StartFinding takes only the input and the header flag from
  // these settings.
  settings.task = m_task.GetCurSel() == kTaskComplete ? ListTask::kComplete : ListTask::kCheck;
  settings.header = m_nNoHeader != BST_CHECKED;
  settings.skip_empty = m_nSkipEmpty == BST_CHECKED;
  // With nothing selected the index is -1, which would turn into a huge column number when cast;
  // it is raised to 0 first.
  settings.number_column.index = static_cast<std::size_t>(std::max(m_numberColumn.GetCurSel(), 0));
  // The box keeps its tick while it is disabled for a search, so the task is asked as well.
  settings.use_registers = m_nUseRegister == BST_CHECKED && !FindingNames();
  if (settings.use_registers) {
    settings.register_folder = ListRegisterFolder(settings.register_folder_named);
    settings.reading =
        m_asRegistration.GetCheck() == BST_CHECKED ? NumberReading::kRegistration : NumberReading::kAsWritten;
    // A date column wins over the typed date. Item 0 stands for one date for every row, and item 3
    // is column 2.
    if (const int date = m_dateColumn.GetCurSel(); date > 0) {
      settings.date_column = Column{static_cast<std::size_t>(date - 1), {}};
    } else if (!m_strDate.empty()) {
      const std::optional<std::uint32_t> day = ReadCalendarDate(Utf8FromText(m_strDate));
      if (!day) {
        AfxMessageBox(FormatText(m_texts.not_a_date, {m_strDate}));
        return std::nullopt;
      }
      // A date that can't be read ends the run before it starts; a blank field leaves
      // settings.date untouched.
      settings.date = *day;
    }
    if (const std::optional<std::size_t> name = NameColumnChosen(); name && !FindingNames()) {
      settings.name_column = Column{*name, {}};
    }
  }
  return settings;
}

// Answers both the start button and Enter. The base class is not called, as that would close the
// dialog.
void CListCheckDlg::OnOK() {
  if (m_worker.IsRunning() || !UpdateData(TRUE)) return;
  // While search results are shown, Enter in either list works on the row there instead of
  // starting the search again. Elsewhere in the window it starts a new run as usual.
  if (m_found && !m_worker.IsRunning()) {
    // Enter on the records not found, or on a record's candidates.
    const int focused = GetFocusedDlgItemID();
    if (focused == IDC_PROBLEMS || focused == IDC_CANDIDATES) {
      // The row selected, else the one the keyboard is on.
      const CListCtrl& list = focused == IDC_PROBLEMS ? m_problems : m_candidates;
      int row = list.GetNextItem(-1, LVNI_SELECTED);
      if (row < 0) row = list.GetNextItem(-1, LVNI_FOCUSED);
      if (row >= 0) {
        if (focused == IDC_PROBLEMS) ShowCandidatesOf(row);
        else PickCandidate(row);
      }
      // Returns even with no row to act on, so Enter in an empty candidates list doesn't start a
      // search by surprise.
      return;
    }
  }
  std::optional<ListSettings> settings = SettingsFromWindow();
  if (!settings) return;
  if (FindingNames()) {
    StartFinding(*settings);
    return;
  }

  // ClearResults empties m_checkedWith, so the snapshot of the choices has to be taken after it.
  ClearResults();
  m_checkedWith = ChoicesShown();
  // Kept apart from the header box, which the user may change before the rows are shown: row
  // numbers must follow the header setting the run used.
  m_headerRow = settings->header;
  SetDlgItemText(IDC_SUMMARY, TextFromUtf8(m_texts.checking));
  // The window and the worker each hold a share, so the holder stays alive for the worker even if
  // the window lets go of its own first.
  auto outcome = std::make_shared<WorkerResult<std::unique_ptr<ListResult>>>();
  m_outcome = outcome;
  ShowRunning(true);
  // The worker gets its own settings and touches no control: progress leaves through the reporter,
  // the result through the holder. Only the engine texts are held by reference, so they must
  // outlive the run.
  m_worker.Start(
      *this,
      [settings = std::move(*settings), outcome, &engine = *m_texts.engine](std::stop_token stop,
                                                                            const CWorkerThread::Reporter& reporter) {
        ProgressPoster poster(reporter, WM_APP_CHECK_PROGRESS);
        const auto progress = [&](std::uint64_t done, std::uint64_t size) {
          // An empty input reports size 0, which would make this 0 divided by 0; otherwise 250 of
          // 1000 is reported as 0.25.
          poster.Report(size == 0 ? 0.0 : static_cast<double>(done) / static_cast<double>(size));
        };
        outcome->Put(std::make_unique<ListResult>(RunListCheck(settings, engine, progress, stop)));
      },
      WM_APP_CHECK_DONE);
}

// Only asks. The buttons go back to idle when the worker's done message arrives, not here.
void CListCheckDlg::OnStop() { m_worker.RequestStop(); }

// Esc during a run stops it and keeps the window open; pressed again after the run has ended, it
// closes the window.
void CListCheckDlg::OnCancel() {
  if (m_worker.IsRunning()) {
    OnStop();
    return;
  }
  CDialogEx::OnCancel();
}

// Closes even during a run, once the user agrees, where OnCancel would only stop the run.
void CListCheckDlg::OnCloseButton() {
  if (m_worker.IsRunning() &&
      AfxMessageBox(TextFromUtf8(m_texts.close_while_running), MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return;
  }
  m_worker.RequestStop();
  EndDialog(IDCANCEL);
}

// By default a dialog turns WM_CLOSE into IDCANCEL, which during a run would only stop it; the
// title bar's close is to act like the button.
void CListCheckDlg::OnClose() { OnCloseButton(); }

LRESULT CListCheckDlg::OnCheckProgress(WPARAM wParam, LPARAM) {
  m_progress.SetPos(static_cast<int>(wParam));
  return 0;
}

LRESULT CListCheckDlg::OnCheckDone(WPARAM, LPARAM) {
  // First, because ShowResult may open a message box or the registers window, and the buttons
  // should be idle by then.
  ShowRunning(false);
  std::unique_ptr<ListResult> result;
  // Take may find nothing in the holder; that becomes a null pointer and is handled as no result.
  if (m_outcome) result = m_outcome->Take().value_or(nullptr);
  m_outcome.reset();
  if (!result) return 0;
  ShowResult(*result);
  if (result->status != ListStatus::kDone) {
    // A stopped or failed run leaves nothing to compare later choices with, so changing them won't
    // wipe the summary it left.
    m_checkedWith.reset();
  } else if (m_checkedWith && ChoicesShown() != *m_checkedWith) {
    // Changed while it ran: shown as the earlier choices', never saved as
    // the ones shown now.
    SetDlgItemText(IDC_SUMMARY, TextFromUtf8(m_texts.changed_while_running) + u"\n" + GetDlgItemText(IDC_SUMMARY));
  } else {
    // Only a finished run whose choices are still the ones shown is kept, and so can be saved. The
    // move comes last, since ShowResult and the tests above still read the result.
    m_result = std::move(result);
  }
  return 0;
}

// Switches only the buttons. The choices stay usable during a run, which is why the done handlers
// compare them with m_checkedWith.
void CListCheckDlg::ShowRunning(bool running) {
  // The focus moves before its button is disabled: from 「チェック」 to
  // 「中止」 as a run starts, and back when it ends where 「中止」 had it.
  if (running) {
    m_stopButton.EnableWindow(TRUE);
    if (GetFocusedDlgItemID() == IDOK) m_stopButton.SetFocus();
  } else {
    // Enabled before SetFocus, as a disabled window can't take the keyboard focus.
    m_checkButton.EnableWindow(TRUE);
    if (GetFocusedDlgItemID() == IDC_STOP) m_checkButton.SetFocus();
  }
  m_checkButton.EnableWindow(!running);
  m_saveButton.EnableWindow(!running);
  m_registersButton.EnableWindow(!running);
  m_stopButton.EnableWindow(running);
}

void CListCheckDlg::ShowResult(const ListResult& result) {
  if (result.status == ListStatus::kCancelled) {
    m_progress.SetPos(0);
    SetDlgItemText(IDC_SUMMARY, TextFromUtf8(result.message));
    return;
  }
  if (result.status == ListStatus::kFailed) {
    m_progress.SetPos(0);
    SetDlgItemText(IDC_SUMMARY, u"");
    // A missing register is something the user can put right, so the registers window is offered
    // instead of a plain error.
    if (result.missing_register) {
      OfferRegisters(*result.missing_register);
    } else {
      AfxMessageBox(SaidText(result.message, m_texts));
    }
    return;
  }
  // The task may have been changed during the run, so the headings are set for what is being
  // shown.
  ShowProblemHeadings(false);
  m_progress.SetPos(kProgressSteps);
  CString summary = SummaryText(result.summary, m_texts);
  const std::size_t shown = std::min(result.problems.size(), kMaxRowsShown);
  // Tells the user when the list is cut short: with 25,000 invalid records only 10,000 rows are
  // listed, and the counts above them still cover the whole file.
  if (shown < result.summary.invalid) summary += FormatText(m_texts.rows_shown, {CountText(shown)});
  if (result.read_as_registration) {
    // On the counts' line: the summary has room for two. Appended piece by
    // piece: g++ 12 warns falsely (-Wrestrict) of u"…" + a string on Windows.
    CString note = TextFromUtf8(m_texts.count_separator);
    note += TextFromUtf8(m_texts.engine->list_registration_note);
    // Goes in just before the first line break. Without one, find returns npos and the smaller
    // value, the text's size, puts the note at the end.
    summary.insert(std::min(summary.find(u'\n'), summary.size()), note);
  }
  SetDlgItemText(IDC_SUMMARY, summary);
  // OnSave builds its text from this copy, so saving twice shows one "saved to" line, not two.
  m_resultSummary = summary;
  const RedrawHeld held(m_problems);
  m_problems.SetItemCount(static_cast<int>(shown));
  int row = 0;
  for (const ReportedRecord& record : std::span(result.problems).first(shown)) {
    // Record 5 is shown as row 6 where the file has a header row and as row 5 where it has none.
    m_problems.InsertItem(row, DecimalText(record.record + (m_headerRow ? 1 : 0)));
    m_problems.SetItemText(row, 1, VerdictText(record.verdict, m_texts));
    m_problems.SetItemText(row, 2, TextFromUtf8(record.number));
    m_problems.SetItemText(row, 3, TextFromUtf8(record.detail));
    ++row;
  }
}

void CListCheckDlg::OnSave() {
  if (m_worker.IsRunning()) return;
  const Messages& m = *m_texts.engine;
  if (!m_result && !m_found) {
    AfxMessageBox(TextFromUtf8(m.list_nothing_to_save));
    return;
  }
  // At most one of the two results is held, since each run begins by clearing both; whichever is
  // there decides the save function.
  const auto save = [&](const std::string& target, bool overwrite) {
    return m_found ? SaveFoundNames(*m_found, target, overwrite, m) : SaveCheckedFile(*m_result, target, overwrite, m);
  };
  const CString input = TextFromUtf8(m_found ? m_found->input : m_result->input);
  const bool asText = CheckedAsText(input);
  CString name = CheckedFileName(input);
  // Until it is saved or the user cancels: a file not to be replaced, or
  // the checked file itself, sends the user back to choose another name.
  for (;;) {
    CFileDialog dialog(FALSE, asText ? u"txt" : u"csv", name.c_str(), OFN_HIDEREADONLY,
                       TextFromUtf8(asText ? m_texts.save_filter_text : m_texts.save_filter_csv).c_str(), this);
    if (dialog.DoModal() != IDOK) return;
    name = dialog.GetPathName();
    const std::string target = Utf8FromText(name);
    // The first attempt doesn't allow overwriting, so an existing file comes back as kTargetExists
    // and is replaced only after the user says yes.
    SaveResult saved = save(target, false);
    if (saved.status == SaveStatus::kTargetExists) {
      const CString question = TextFromUtf8(saved.message) + u"\n" + TextFromUtf8(m_texts.replace_question);
      if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) continue;
      // The second attempt's status goes through the same tests below, so a target that is the
      // input is still caught.
      saved = save(target, true);
    }
    if (saved.status == SaveStatus::kTargetIsInput) {
      AfxMessageBox(TextFromUtf8(saved.message) + u"\n" + TextFromUtf8(m_texts.save_elsewhere));
      continue;
    }
    // Any other failure ends the loop with its message; the result is still held, so the user can
    // press save again.
    if (saved.status != SaveStatus::kSaved) {
      AfxMessageBox(SaidText(saved.message, m_texts));
      return;
    }
    SetDlgItemText(IDC_SUMMARY, m_resultSummary + u"\n" + FormatText(m_texts.saved_to, {name}));
    return;
  }
}

void CListCheckDlg::OfferRegisters(RegisterKind missing) {
  bool named = false;
  // The folder is named in the question so that the user sees where the register was looked for.
  const CString folder = TextFromUtf8(ListRegisterFolder(named));
  OfferRegistersSaying(FormatText(missing == RegisterKind::kInvoiceIssuers ? m_texts.no_invoice_register
                                                                           : m_texts.no_corporations_register,
                                  {folder}));
}

// Shared by a missing register and an unusable name index: the caller says what is wrong, and this
// adds the offer to open the registers window.
void CListCheckDlg::OfferRegistersSaying(const CString& text) {
  const CString question = text + u"\n\n" + TextFromUtf8(m_texts.open_registers_question);
  if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES) OnRegisters();
}

void CListCheckDlg::OnRegisters() {
  // Not while a check reads the registers.
  if (m_worker.IsRunning()) return;
  CRegisterDlg dialog(m_texts, this);
  dialog.DoModal();
}

// The counterpart of the second half of OnOK, with the same order of steps: settings first, then
// ClearResults, then the snapshot, then the worker.
void CListCheckDlg::StartFinding(const ListSettings& settings) {
  FindNamesSettings find;
  find.input = settings.input;
  find.header = settings.header;
  // Falls back on the first column where nothing is selected in the name list.
  find.name_column = NameColumnChosen().value_or(0);
  // Item 0 means that addresses are not used and leaves address_column unset; item 3 is column 2.
  if (const int address = m_addressColumn.GetCurSel(); address > 0) {
    find.address_column = static_cast<std::size_t>(address - 1);
  }
  find.register_folder = ListRegisterFolder(find.register_folder_named);

  ClearResults();
  m_checkedWith = ChoicesShown();
  m_headerRow = settings.header;
  SetDlgItemText(IDC_SUMMARY, TextFromUtf8(m_texts.finding));
  auto outcome = std::make_shared<WorkerResult<std::unique_ptr<FindNamesResult>>>();
  m_findOutcome = outcome;
  ShowRunning(true);
  m_worker.Start(
      *this,
      [find = std::move(find), outcome, &engine = *m_texts.engine](std::stop_token stop,
                                                                   const CWorkerThread::Reporter& reporter) {
        ProgressPoster poster(reporter, WM_APP_CHECK_PROGRESS);
        const auto progress = [&](std::uint64_t done, std::uint64_t size) {
          poster.Report(size == 0 ? 0.0 : static_cast<double>(done) / static_cast<double>(size));
        };
        outcome->Put(std::make_unique<FindNamesResult>(RunFindNames(find, engine, progress, stop)));
      },
      WM_APP_FIND_DONE);
}

// Follows OnCheckDone, but a stopped or failed search is dealt with here, since ShowFound takes
// only finished ones.
LRESULT CListCheckDlg::OnFindDone(WPARAM, LPARAM) {
  ShowRunning(false);
  std::unique_ptr<FindNamesResult> result;
  if (m_findOutcome) result = m_findOutcome->Take().value_or(nullptr);
  m_findOutcome.reset();
  if (!result) return 0;
  if (result->status != ListStatus::kDone) {
    m_checkedWith.reset();
    m_progress.SetPos(0);
    SetDlgItemText(IDC_SUMMARY, result->status == ListStatus::kCancelled ? TextFromUtf8(result->message) : u"");
    // A stopped search has said so in the summary and needs no box; a failed one goes on to the
    // message or offer that fits its cause.
    if (result->status == ListStatus::kCancelled) return 0;
    if (result->missing_register) {
      OfferRegisters(*result->missing_register);
    } else if (result->name_index_unusable) {
      bool named = false;
      OfferRegistersSaying(FormatText(m_texts.no_name_index, {TextFromUtf8(ListRegisterFolder(named))}));
    } else {
      AfxMessageBox(SaidText(result->message, m_texts));
    }
    return 0;
  }
  // Stored before it is shown, because ShowFindSummary reads m_found and not a parameter.
  m_found = std::move(result);
  ShowFound(*m_found);
  if (m_checkedWith && ChoicesShown() != *m_checkedWith) {
    // Changed while it ran: shown as the earlier choices', never saved as
    // the ones shown now.
    SetDlgItemText(IDC_SUMMARY, TextFromUtf8(m_texts.changed_while_running) + u"\n" + GetDlgItemText(IDC_SUMMARY));
    // The rows stay on view, but without m_found RecordOfRow finds no record, so they offer no
    // candidates and can't be saved.
    m_found.reset();
  }
  return 0;
}

// The first column, the row number, has the same heading for both kinds of result and is left
// alone.
void CListCheckDlg::ShowProblemHeadings(bool finding) {
  m_problems.SetColumnHeading(1, TextFromUtf8(finding ? m_texts.answer_heading : m_texts.verdict_heading));
  m_problems.SetColumnHeading(2, TextFromUtf8(finding ? m_texts.chosen_heading : m_texts.number_heading));
  m_problems.SetColumnHeading(3, TextFromUtf8(finding ? m_texts.supplier_heading : m_texts.detail_heading));
}

void CListCheckDlg::ShowFound(const FindNamesResult& result) {
  ShowProblemHeadings(true);
  m_progress.SetPos(kProgressSteps);
  ShowFindSummary();
  const std::size_t shown = std::min(result.unfound.size(), kMaxRowsShown);
  const RedrawHeld held(m_problems);
  m_problems.SetItemCount(static_cast<int>(shown));
  for (std::size_t row = 0; row < shown; ++row) {
    const UnfoundRecord& record = result.unfound[row];
    // This text is more than display: RecordOfRow reads the number back to find the record, so its
    // form can't change on its own.
    m_problems.InsertItem(static_cast<int>(row), DecimalText(record.answered.record + (m_headerRow ? 1 : 0)));
    ShowUnfoundRow(static_cast<int>(row), record);
  }
}

// Called again after each pick. The text is rebuilt whole, which also removes a "saved to" line,
// as the saved file lacks the new pick.
void CListCheckDlg::ShowFindSummary() {
  if (!m_found) return;
  const FindNamesResult& result = *m_found;
  CString summary = FormatText(m_texts.find_counts, {CountText(result.records), CountText(result.found),
                                                     CountText(result.ambiguous), CountText(result.not_found)});
  // Counted afresh from the records, so choosing another candidate for the same record doesn't
  // count twice. The found, ambiguous and not-found counts stay as the search gave them.
  const auto chosen = static_cast<std::uint64_t>(
      std::count_if(result.unfound.begin(), result.unfound.end(), [](const UnfoundRecord& r) { return r.picked; }));
  if (chosen > 0) {
    // Piece by piece: g++ 12 warns falsely (-Wrestrict) of u"…" + a string on Windows.
    summary += u"\n";
    summary += FormatText(m_texts.chosen_count, {CountText(chosen)});
  }
  const std::size_t shown = std::min(result.unfound.size(), kMaxRowsShown);
  if (shown < result.ambiguous + result.not_found) summary += FormatText(m_texts.rows_shown, {CountText(shown)});
  SetDlgItemText(IDC_SUMMARY, summary);
  m_resultSummary = summary;
}

void CListCheckDlg::ShowUnfoundRow(int row, const UnfoundRecord& record) {
  const AnsweredRecord& answered = record.answered;
  // A pick comes before the search's own answer: an ambiguous record reads as chosen once a
  // candidate is picked.
  const std::string_view answer = record.picked ? m_texts.answer_chosen
                                  : answered.answer == FoundAs::kAmbiguous ? m_texts.answer_ambiguous
                                                                           : m_texts.answer_not_found;
  m_problems.SetItemText(row, 1, TextFromUtf8(answer));
  // picked is an index into this record's choices, so the two must not be changed apart.
  m_problems.SetItemText(row, 2, record.picked ? TextFromUtf8(NumberOf(answered.choices[*record.picked])) : u"");
  const std::string detail = answered.address.empty() ? answered.name : answered.name + "　" + answered.address;
  m_problems.SetItemText(row, 3, TextFromUtf8(detail));
}

// Finds the record behind a visible row, or null for a row out of range or a number without a
// record. The pointer leads into m_found and is good only until that is replaced or cleared.
UnfoundRecord* CListCheckDlg::RecordOfRow(int row) {
  if (!m_found || row < 0 || row >= m_problems.GetItemCount()) return nullptr;
  // The rows may be sorted by a heading: the record is found by its row number.
  const std::string text = Utf8FromText(m_problems.GetItemText(row, 0));
  std::uint64_t shown = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return nullptr;
    // Builds the number digit by digit: "305" goes 3, 30, 305. Any other character ends the search
    // with null.
    shown = shown * 10 + static_cast<std::uint64_t>(c - '0');
  }
  // Undoes the header shift made when the row was inserted: with a header row, row 6 is record 5.
  const std::uint64_t record = shown - (m_headerRow ? 1 : 0);
  std::vector<UnfoundRecord>& unfound = m_found->unfound;
  // The binary search needs the unfound records in ascending order of their record number.
  const auto at = std::lower_bound(unfound.begin(), unfound.end(), record,
                                   [](const UnfoundRecord& r, std::uint64_t n) { return r.answered.record < n; });
  return at != unfound.end() && at->answered.record == record ? &*at : nullptr;
}

// The pointer goes together with the rows, so PickCandidate can't apply a choice to a record whose
// candidates are no longer listed.
void CListCheckDlg::ClearCandidates() {
  m_candidatesOf = nullptr;
  m_candidates.DeleteAllItems();
  SetDlgItemText(IDC_CANDIDATES_LABEL, TextFromUtf8(m_texts.candidates_label));
}

void CListCheckDlg::ShowCandidatesOf(int row) {
  UnfoundRecord* const record = RecordOfRow(row);
  // A record without candidates leaves the list as it is, still showing those of the record opened
  // before.
  if (record == nullptr || record->answered.choices.empty()) return;
  ClearCandidates();
  // Set after ClearCandidates, which empties it.
  m_candidatesOf = record;
  // The label's mnemonic stays; an & of the name is drawn as one.
  std::string name;
  for (const char c : record->answered.name) name += c == '&' ? std::string("&&") : std::string(1, c);
  SetDlgItemText(IDC_CANDIDATES_LABEL,
                 FormatText(m_texts.candidates_of,
                            {TextFromUtf8(name), DecimalText(record->answered.record + (m_headerRow ? 1 : 0))}));
  const RedrawHeld held(m_candidates);
  int item = 0;
  for (const FindCandidate& candidate : record->answered.choices) {
    m_candidates.InsertItem(item, TextFromUtf8(NumberOf(candidate)));
    m_candidates.SetItemText(item, 1, TextFromUtf8(candidate.name));
    m_candidates.SetItemText(item, 2, TextFromUtf8(candidate.prefecture + candidate.city));
    m_candidates.SetItemText(item, 3, TextFromUtf8(candidate.in_force ? m_texts.candidate_active
                                                                       : m_texts.candidate_closed));
    ++item;
  }
  // With the focus here, the next Enter goes through OnOK to PickCandidate, so the whole choice
  // can be made from the keyboard.
  m_candidates.SetFocus();
}

void CListCheckDlg::PickCandidate(int row) {
  if (m_candidatesOf == nullptr || row < 0 || row >= m_candidates.GetItemCount()) return;
  // The rows may be sorted by a heading: the candidate is found by its number.
  const std::string number = Utf8FromText(m_candidates.GetItemText(row, 0));
  const std::vector<FindCandidate>& choices = m_candidatesOf->answered.choices;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (NumberOf(choices[i]) != number) continue;
    // Picking again simply replaces the earlier choice.
    m_candidatesOf->picked = i;
    // The problems may have been sorted since the candidates were opened, so the record's row is
    // looked for again rather than remembered.
    for (int shown = 0; shown < m_problems.GetItemCount(); ++shown) {
      if (RecordOfRow(shown) == m_candidatesOf) ShowUnfoundRow(shown, *m_candidatesOf);
    }
    ShowFindSummary();
    // Back to the records, ready for the next one to be opened with Enter.
    m_problems.SetFocus();
    return;
  }
}

void CListCheckDlg::OnProblemsDoubleClick(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  if (m_worker.IsRunning()) return;
  // A double-click beside the rows gives iItem -1, which RecordOfRow answers with null.
  ShowCandidatesOf(reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR)->iItem);
}

void CListCheckDlg::OnCandidatesDoubleClick(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  if (m_worker.IsRunning()) return;
  // Here too -1 can arrive; PickCandidate returns on a negative row.
  PickCandidate(reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR)->iItem);
}
