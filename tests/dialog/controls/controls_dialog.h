#pragma once

#include <chrono>

#include "framework/framework.h"
#include "tests/dialog/controls/controls_resource.h"

// The tests' dialog of the list window's controls, written against the
// class-library layer as a program would be. What it does it reports in
// its status line, which the tests read back from the window.
class CControlsTestDlg : public CDialogEx {
 public:
  CControlsTestDlg() : CDialogEx(IDD_CONTROLS_TEST) {}

  enum { IDD = IDD_CONTROLS_TEST };
  static constexpr UINT WM_APP_PROGRESS = WM_APP + 1;
  static constexpr UINT WM_APP_DONE = WM_APP + 2;
  static constexpr int kSteps = 20;

  // Bound to their controls; the tests drive them as the program would.
  CComboBox m_kind;
  CButton m_match;
  CButton m_manual;  // a plain CHECKBOX: its state is the program's to set
  CProgressCtrl m_progress;
  CListCtrl m_list;
  // Exchanged with the combo box and the check box by UpdateData.
  int m_nKind = 1;
  int m_nMatch = BST_CHECKED;
  // How long each of the worker's steps takes.
  std::chrono::milliseconds m_step{100};

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnDropFiles(const std::vector<CString>& paths) override;

  void OnKindChanged();
  void OnMatchClicked();
  void OnManualClicked();
  void OnListDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
  void OnStart();
  void OnStop();
  void OnOpen();
  void OnSave();
  LRESULT OnProgress(WPARAM wParam, LPARAM lParam);
  LRESULT OnDone(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  void Status(const CString& text) { SetDlgItemText(IDC_STATUS, text); }

  int m_manualClicks = 0;
  CWorkerThread m_worker;  // last: a running job ends before the controls go
};
