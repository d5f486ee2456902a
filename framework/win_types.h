#pragma once

// The basic types, command ids and message constants of the class-library
// pattern the program is written in. Values are the documented Windows ones,
// so that resource scripts and both back ends agree on them.

#include <cstdint>

#include "core/text.h"

using BOOL = int;
using UINT = unsigned int;
using INT_PTR = std::intptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// The class library's string: UTF-16 code units, lengths in code units.
using CString = Text;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// Dialog commands.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// Message box types.
inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_TYPEMASK = 0x0000000F;
inline constexpr UINT MB_ICONMASK = 0x000000F0;

// Edit control messages.
inline constexpr UINT EM_LIMITTEXT = 0x00C5;
