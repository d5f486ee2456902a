#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/framework.h"
#include "list/register_state.h"
#include "engine/folder_sync.h"
#include "window_messages.h"
#include "worker_progress.h"
#include "res/list_resource.h"

// 「登録簿」, opened from the list window: what the two registers hold, and
// the NTA's downloaded files imported into them on a worker thread, as
// `pelinor-cli register import FILE...` imports them. An import cannot be
// stopped midway, so the dialog stays open until it has ended.
class CRegisterDlg : public CDialogEx {
 public:
  explicit CRegisterDlg(CWnd* pParent = nullptr);
  // In the language of `texts` rather than the user's.
  CRegisterDlg(const WindowMessages& texts, CWnd* pParent = nullptr);
  ~CRegisterDlg() override;

  enum { IDD = IDD_REGISTER_DIALOG };

  // Starts 「最新にする」 as soon as the dialog opens: for a window that
  // offers to bring a missing or old register up to date.
  void SyncWhenOpened() { m_syncWhenOpened = true; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // Enter: 「取り込み」, the default button.
  void OnOK() override;
  // Esc, 「閉じる」, the title bar's close: not while an import runs.
  void OnCancel() override;
  void OnDropFiles(const std::vector<CString>& paths) override;

  void OnImport();
  LRESULT OnImportProgress(WPARAM wParam, LPARAM lParam);
  LRESULT OnImportDone(WPARAM wParam, LPARAM lParam);
  // 「最新にする」: the registers brought up to the NTA's newest data, as
  // `pelinor-cli register sync` does, on the worker; 中止 stops it.
  void OnSync();
  void OnSyncStop();
  LRESULT OnSyncDownload(WPARAM wParam, LPARAM lParam);
  LRESULT OnSyncImport(WPARAM wParam, LPARAM lParam);
  LRESULT OnSyncDone(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  // Gives the controls their texts in the window's language.
  void ShowCaptions();
  void ShowRegisters();
  void ShowRegister(const RegisterState& state, int stateId, int dateId, int countId);
  void StartImport(std::vector<std::string> files);
  // While an import runs, neither button takes input.
  void ShowRunning(bool running);

  const WindowMessages& m_texts;  // the window's language
  RegisterPlace m_place;
  CString m_strFolder;
  CEdit m_folderEdit;
  CProgressCtrl m_progress;
  CButton m_importButton;
  CButton m_closeButton;
  CButton m_syncButton;
  CButton m_syncStopButton;
  struct SyncOutcome {
    bool failed = false;
    bool stopped = false;
    std::vector<std::string> lines;
  };
  std::shared_ptr<WorkerResult<SyncOutcome>> m_syncOutcome;
  bool m_syncImporting = false;   // the sync's import has begun: 中止 no longer stops it
  bool m_syncWhenOpened = false;  // 「最新にする」 starts as the dialog opens
  std::shared_ptr<WorkerResult<RegisterImportOutcome>> m_outcome;  // what the import hands back
  CWorkerThread m_worker;  // last: joined first
};
