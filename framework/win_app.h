#pragma once

#include "cmd_target.h"
#include "win_types.h"

class CWnd;

// The application object. Exactly one exists, constructed during static
// initialisation; the start-up routine runs it.
class CWinApp : public CCmdTarget {
 public:
  // With no name, the application is named after its executable.
  explicit CWinApp(const char16_t* lpszAppName = nullptr);
  ~CWinApp() override;

  // Called once at start-up; FALSE ends the program after ExitInstance.
  virtual BOOL InitInstance();
  // Called as the program ends; returns its exit status.
  virtual int ExitInstance();

  // The main window while it exists; cleared when it is destroyed.
  CWnd* m_pMainWnd = nullptr;

  const CString& AppName() const { return m_strAppName; }

 private:
  friend int AfxWinMain();
  CString m_strAppName;
};

CWinApp* AfxGetApp();
// The application's name: titles the message boxes.
CString AfxGetAppName();

// The start-up routine: names the application, calls InitInstance and, when
// it returns FALSE, ExitInstance. Returns the process's exit status. The back
// end's entry point (main or wWinMain) calls it.
int AfxWinMain();

// Frees the shared control-bar and visual-manager resources. This layer has no
// such resources, so there is nothing to free; kept so that the program ends
// the same way on every platform.
void ControlBarCleanUp();
