#pragma once

#include <memory>
#include <optional>

#include "list/column_guess.h"
#include "framework/framework.h"
#include "list/find_names.h"
#include "list/list_check.h"
#include "list_text.h"
#include "res/list_resource.h"
#include "worker_progress.h"

// The list window: a CSV or text file's numbers checked (or completed from
// their 12-digit bases) as pelinor-cli does it, or its names' numbers found
// in the register (the candidates of an ambiguous name picked from a list),
// on a worker thread, the problems listed and the file saved where the
// user says.
class CListCheckDlg : public CDialogEx {
 public:
  explicit CListCheckDlg(CWnd* pParent = nullptr);
  // In the language of `texts` rather than the user's.
  CListCheckDlg(const WindowMessages& texts, CWnd* pParent = nullptr);
  ~CListCheckDlg() override;

  enum { IDD = IDD_LIST_DIALOG };

  // The file the window opens with (the command line's); then the one chosen.
  CString m_strInputFile;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // 「チェック」, the default button: runs the check.
  void OnOK() override;
  // Esc: a running check is stopped, as 「中止」 stops it; else the window
  // closes.
  void OnCancel() override;
  // 「閉じる」 and the title bar's close: during a run, only once the user
  // says the run may be stopped and lost.
  void OnCloseButton();
  void OnClose();
  void OnDropFiles(const std::vector<CString>& paths) override;

  void OnBrowse();
  void OnNoHeaderClicked();
  void OnTaskChanged();
  // The date and name choices, and how numbers without T are read, count
  // only in a check against the registers: they take input only then.
  void ShowRegisterChoices();
  // 「T のない番号も登録番号として照合」 as the number column's header says
  // (ticked under 登録番号, T番号 …), until the user says otherwise.
  void FollowNumberColumnHeader();
  void OnStop();
  // The file's field left: another file's columns offered.
  void OnInputFileLeft();
  // Any change of file or choice: results of other choices are not kept.
  void OnChoiceChanged();
  void OnSave();
  // 「登録簿」: what the registers hold, and files imported into them.
  void OnRegisters();
  LRESULT OnCheckProgress(WPARAM wParam, LPARAM lParam);
  LRESULT OnCheckDone(WPARAM wParam, LPARAM lParam);
  LRESULT OnFindDone(WPARAM wParam, LPARAM lParam);
  // 「名前から番号を探す」: Enter or a double click on a record with several
  // candidates shows them; on a candidate, picks it for the record.
  void OnProblemsDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
  void OnCandidatesDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);

  DECLARE_MESSAGE_MAP()

 private:
  void ChooseFile(const CString& path);
  // Reads the file's head and offers its columns; false (the user told why)
  // when it cannot be read.
  bool ReadFileColumns();
  void FillColumnLists();
  void SelectSuggestedNumberColumn();
  std::optional<ListSettings> SettingsFromWindow();
  void ShowResult(const ListResult& result);
  bool FindingNames();  // the task chosen is 「名前から番号を探す」
  // The name column's choices: with 「名前は照合しない」 first, but for
  // 「名前から番号を探す」, which needs one; `keep` selected where given.
  void FillNameColumnList(std::optional<std::size_t> keep);
  std::optional<std::size_t> NameColumnChosen();
  void StartFinding(const ListSettings& settings);
  void ShowFound(const FindNamesResult& result);
  // The problem list's headings: a check's verdicts, or the names not found.
  void ShowProblemHeadings(bool finding);
  void ShowFindSummary();
  // The record of the problem list's row, among m_found's; null where none.
  UnfoundRecord* RecordOfRow(int row);
  void ShowCandidatesOf(int row);
  void PickCandidate(int row);
  void ClearCandidates();
  void ShowUnfoundRow(int row, const UnfoundRecord& record);
  // While a run goes, 「中止」 alone of the three buttons takes input.
  void ShowRunning(bool running);

  // The file and every choice a check is run with, as the window shows them.
  struct Choices {
    CString file;
    int task = 0, noHeader = 0, skipEmpty = 0, numberColumn = 0, useRegister = 0, asRegistration = 0, dateColumn = 0, nameColumn = 0;
    int addressColumn = 0;
    CString date;
    bool operator==(const Choices&) const = default;
  };
  Choices ChoicesShown();
  // The summary, problem list and checked result of the last check gone.
  void ClearResults();

  // Gives the controls their texts in the window's language.
  void ShowCaptions();
  // A run that failed for want of a register: says which, and offers 「登録簿」.
  void OfferRegisters(RegisterKind missing);
  // Says `text` and offers 「登録簿」.
  void OfferRegistersSaying(const CString& text);

  const WindowMessages& m_texts;  // the window's language
  CString m_strDate;
  int m_nNoHeader = BST_UNCHECKED;
  int m_nSkipEmpty = BST_UNCHECKED;
  int m_nUseRegister = BST_UNCHECKED;

  CButton m_noHeader;
  CButton m_skipEmpty;
  CButton m_useRegister;
  CButton m_asRegistration;
  CEdit m_date;
  CComboBox m_task;
  CComboBox m_numberColumn;
  CComboBox m_dateColumn;
  CComboBox m_nameColumn;
  CComboBox m_addressColumn;
  CProgressCtrl m_progress;
  CListCtrl m_problems;
  CListCtrl m_candidates;
  CButton m_checkButton;
  CButton m_stopButton;
  CButton m_saveButton;
  CButton m_registersButton;

  std::optional<ColumnGuess> m_columns;
  CString m_columnsOf;  // the file m_columns was read from
  std::shared_ptr<WorkerResult<std::unique_ptr<ListResult>>> m_outcome;  // what the run hands back
  std::unique_ptr<ListResult> m_result;  // the last check done, for 「保存」
  std::shared_ptr<WorkerResult<std::unique_ptr<FindNamesResult>>> m_findOutcome;
  std::unique_ptr<FindNamesResult> m_found;  // the last names found, for 「保存」, with the user's picks
  UnfoundRecord* m_candidatesOf = nullptr;   // the record whose candidates are shown
  std::optional<Choices> m_checkedWith;  // what the run going or shown was started with
  bool m_headerRow = true;               // whether that run's file began with a header row
  CString m_resultSummary;               // what the summary said of it
  CWorkerThread m_worker;                // last: stopped and joined first
};
