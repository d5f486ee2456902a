#include "win_app.h"

#include "platform.h"

namespace {
CWinApp* g_app = nullptr;  // constant-initialised: safe before any constructor runs
}

CWinApp::CWinApp(const char16_t* lpszAppName) {
  if (lpszAppName != nullptr) m_strAppName = lpszAppName;
  g_app = this;
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return 0; }

CWinApp* AfxGetApp() { return g_app; }

void CWinApp::SetCurrentHandles() {
  if (m_strAppName.empty()) m_strAppName = platform::ModuleBaseName();
}

CString AfxGetAppName() {
  if (g_app != nullptr && !g_app->AppName().empty()) return g_app->AppName();
  return platform::ModuleBaseName();
}

int AfxWinMain() {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return 1;
  app->SetCurrentHandles();
  // This layer runs windows modally only and has no message loop of its own:
  // after InitInstance the program ends either way.
  app->InitInstance();
  return app->ExitInstance();
}

void ControlBarCleanUp() {}
