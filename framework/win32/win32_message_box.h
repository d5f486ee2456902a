#pragma once

#include <windows.h>

#include "core/text.h"

// MessageBoxW, where Esc does nothing in a Yes/No box, which has no Cancel:
// Windows has it so, and Wine, which answers IDCANCEL there, is made to.
int ShowWin32MessageBox(HWND owner, const Text& text, const Text& title, unsigned type);
