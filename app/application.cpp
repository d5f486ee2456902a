#include "application.h"

#include "main_dialog.h"

BEGIN_MESSAGE_MAP(CPelinorApp, CWinApp)
END_MESSAGE_MAP()

CPelinorApp::CPelinorApp() = default;

CPelinorApp::~CPelinorApp() = default;

// The one application object; named after the executable.
CPelinorApp theApp;

BOOL CPelinorApp::InitInstance() {
  CWinApp::InitInstance();

  CPelinorDlg dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();

  ControlBarCleanUp();

  // The dialog has closed: end the program rather than start a message loop.
  return FALSE;
}
