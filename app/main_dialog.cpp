#include "main_dialog.h"

#include "core/check_digit.h"

namespace {
// A corporate number's base: twelve characters, in UTF-16 code units.
constexpr int kBaseNumberLength = 12;
}  // namespace

BEGIN_MESSAGE_MAP(CPelinorDlg, CDialogEx)
END_MESSAGE_MAP()

CPelinorDlg::CPelinorDlg(CWnd* pParent) : CDialogEx(IDD, pParent) {}

CPelinorDlg::~CPelinorDlg() = default;

void CPelinorDlg::DoDataExchange(CDataExchange* pDX) {
  CDialogEx::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_BASE_NUMBER, m_strBaseNumber);
  DDV_MaxChars(pDX, m_strBaseNumber, kBaseNumberLength);
  DDX_Text(pDX, IDC_RESULT, m_strResult);
  DDX_Control(pDX, IDC_BASE_NUMBER, m_editBaseNumber);
}

BOOL CPelinorDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();

  m_editBaseNumber.SendMessage(EM_LIMITTEXT, kBaseNumberLength);

  return TRUE;  // focus to the first tab stop, the input field
}

void CPelinorDlg::OnOK() {
  if (!UpdateData(TRUE)) return;

  if (m_strBaseNumber.size() != kBaseNumberLength) {
    AfxMessageBox(u"12桁で入力してください", MB_OK);
    m_editBaseNumber.SetFocus();
    return;
  }

  m_strResult = ComposeCorporateNumber(m_strBaseNumber);
  UpdateData(FALSE);
  // The dialog stays open for the next number.
}

void CPelinorDlg::OnCancel() { CDialogEx::OnCancel(); }
