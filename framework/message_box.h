#pragma once

#include "win_types.h"

// A modal message box owned by the running dialog and titled with the
// application's name. An OK-only box that names no icon gets the exclamation
// icon. Returns the id of the button that closed it.
int AfxMessageBox(const CString& text, UINT nType = MB_OK, UINT nIDHelp = 0);
