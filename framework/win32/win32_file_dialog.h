#pragma once

#include <windows.h>

#include "framework/platform.h"

// The common Open or Save As dialog (GetOpenFileNameW, GetSaveFileNameW),
// owned by owner (null: none): the chosen file's full path, empty when
// cancelled.
Text ShowWin32FileDialog(HWND owner, const platform::FileDialogRequest& request);
