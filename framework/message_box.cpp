#include "message_box.h"

#include "dialog.h"
#include "platform.h"
#include "win_app.h"
#include "wnd.h"

int AfxMessageBox(const CString& text, UINT nType, UINT) {
  // An OK-only box that names no icon is a warning.
  if ((nType & MB_ICONMASK) == 0 && (nType & MB_TYPEMASK) == MB_OK) nType |= MB_ICONEXCLAMATION;
  // Owned by the innermost dialog running (the main window, or one opened
  // over it), or else the main window; where there is none, the platform
  // gives the box to the window the user is working in.
  const CWinApp* app = AfxGetApp();
  platform::DialogWindow* owner = AfxGetRunningDialog() != nullptr ? AfxGetRunningDialog()->DialogWindow() : nullptr;
  if (owner == nullptr && app != nullptr && app->m_pMainWnd != nullptr) owner = app->m_pMainWnd->DialogWindow();
  return owner != nullptr ? owner->ShowMessageBox(text, AfxGetAppName(), nType)
                          : platform::ShowMessageBox(text, AfxGetAppName(), nType);
}
