#pragma once

#include <windows.h>

// An edit control's text limit counts UTF-16 code units, and the control
// takes a character outside the BMP one half at a time: with one unit of room
// left it would keep the first half alone. This makes the edit control refuse
// such a character whole, typed or pasted, as the Linux build does; and it
// pastes the clipboard's first line as one replacement that Ctrl+Z undoes,
// however much of it the limit cuts.
void KeepSurrogatePairsWhole(HWND edit);
