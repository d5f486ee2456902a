#pragma once

#include "framework/framework.h"
#include "res/resource.h"

// The main window: a 12-character base number in, the 13-character corporate
// number out.
class CPelinorDlg : public CDialogEx {
 public:
  explicit CPelinorDlg(CWnd* pParent = nullptr);
  ~CPelinorDlg() override;

  enum { IDD = IDD_MAIN_DIALOG };

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // Calculate.
  void OnOK() override;
  // Close.
  void OnCancel() override;

  DECLARE_MESSAGE_MAP()

 private:
  CString m_strBaseNumber;
  CString m_strResult;
  CEdit m_editBaseNumber;
};
