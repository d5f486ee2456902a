#pragma once

#include "cmd_target.h"
#include "startup.h"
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

 // Names the application after its executable where it was given no name;
  // the start-up routine calls it before InitInstance.
  void SetCurrentHandles();

 private:
  CString m_strAppName;
};

CWinApp* AfxGetApp();
// The application's name: titles the message boxes.
CString AfxGetAppName();

// Frees the shared control-bar and visual-manager resources. This layer has no
// such resources, so there is nothing to free; kept so that the program ends
// the same way on every platform.
void ControlBarCleanUp();
