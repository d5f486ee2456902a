#include "message_box.h"

#include "platform.h"
#include "win_app.h"
#include "wnd.h"

int AfxMessageBox(const CString& text, UINT nType, UINT) {
  // An OK-only box that names no icon is a warning.
  if ((nType & MB_ICONMASK) == 0 && (nType & MB_TYPEMASK) == MB_OK) nType |= MB_ICONEXCLAMATION;
  // Owned by the main window; where there is none, the platform gives the
  // box to the window the user is working in.
  const CWinApp* app = AfxGetApp();
  platform::DialogWindow* owner = app != nullptr && app->m_pMainWnd != nullptr ? app->m_pMainWnd->DialogWindow() : nullptr;
  return owner != nullptr ? owner->ShowMessageBox(text, AfxGetAppName(), nType)
                          : platform::ShowMessageBox(text, AfxGetAppName(), nType);
}
