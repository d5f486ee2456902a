/*
 * Moves values between a dialog's controls and its members, in the direction m_bSaveAndValidate
 * gives. DDX_Text notes its control in the exchange, so a DDV_MaxChars called right after it knows
 * which field to limit and Fail knows which to focus. A failed check leaves by exception, so the
 * exchanges after it do not run.
 */
#include "data_exchange.h"

#include <string>

#include "message_box.h"
#include "platform.h"
#include "wnd.h"

CDataExchange::CDataExchange(CWnd& dialog, platform::DialogWindow& window, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(&dialog), m_window(window) {}

void CDataExchange::PrepareEditCtrl(int nIDC) { m_idLastControl = nIDC; }

void CDataExchange::Fail() {
  // 0 means that no edit control was prepared, so there is nothing to focus.
  if (m_idLastControl != 0) {
    Window().FocusItem(m_idLastControl);
    Window().SelectAllItemText(m_idLastControl);
  }
  throw Failed{};
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  pDX->PrepareEditCtrl(nIDC);
  platform::DialogWindow& window = pDX->Window();
  if (pDX->m_bSaveAndValidate) {
    value = window.ItemText(nIDC);
  } else if (window.ItemText(nIDC) != value) {
    window.SetItemText(nIDC, value);
  }
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
  const int idc = pDX->LastControl();
  // Lengths are in UTF-16 code units: with nChars 4, a text of five units fails. By now DDX_Text
  // has already stored the long text in the member.
  if (pDX->m_bSaveAndValidate && value.size() > static_cast<std::size_t>(nChars)) {
    CString prompt;
    for (const char ch : std::to_string(nChars)) prompt.push_back(static_cast<char16_t>(ch));
    prompt += u" 文字以内で入力してください。";
    // The warning must come before Fail, which does not return.
    AfxMessageBox(prompt, MB_ICONEXCLAMATION);
    pDX->Fail();
  }
  if (idc != 0) pDX->Window().LimitItemText(idc, static_cast<std::size_t>(nChars));
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // Only the first exchange binds; later ones find it bound and change nothing.
  rControl.SubclassDlgItem(static_cast<UINT>(nIDC), pDX->m_pDlgWnd);
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
  platform::ComboBox* box = pDX->Window().ComboBoxItem(nIDC);
  // Without such a combo box, index keeps its value in both directions.
  if (box == nullptr) return;
  if (pDX->m_bSaveAndValidate) {
    index = box->Selection();
  } else {
    box->Select(index);
  }
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  if (pDX->m_bSaveAndValidate) {
    value = pDX->Window().CheckState(nIDC);
  } else {
    pDX->Window().SetCheckState(nIDC, value);
  }
}
