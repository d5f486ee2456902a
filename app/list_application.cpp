#include "list_application.h"

#include "framework/command_line.h"
#include "list_dialog.h"
#include "list_text.h"

BEGIN_MESSAGE_MAP(CListCheckApp, CWinApp)
END_MESSAGE_MAP()

// Message boxes' titles in the window's language.
CListCheckApp::CListCheckApp() : CWinApp(TextFromUtf8(ListWindowMessages().list_title).c_str()) {}

CListCheckApp::~CListCheckApp() = default;

// The one application object.
CListCheckApp theApp;

BOOL CListCheckApp::InitInstance() {
  CWinApp::InitInstance();

  CCommandLineInfo cmdInfo;
  AfxParseCommandLine(cmdInfo);

  CListCheckDlg dlg;
  dlg.m_strInputFile = cmdInfo.m_strFileName;
  m_pMainWnd = &dlg;
  dlg.DoModal();

  ControlBarCleanUp();

  // The window has closed: end the program rather than start a message loop.
  return FALSE;
}
