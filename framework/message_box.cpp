#include "message_box.h"

#include "active_dialog.h"
#include "platform.h"
#include "win_app.h"

int AfxMessageBox(const CString& text, UINT nType, UINT) {
  // An OK-only box that names no icon is a warning.
  if ((nType & MB_ICONMASK) == 0 && (nType & MB_TYPEMASK) == MB_OK) nType |= MB_ICONEXCLAMATION;
  return platform::ShowMessageBox(ActiveDialogWindow(), text, AfxGetAppName(), nType);
}
