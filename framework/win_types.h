#pragma once

// The basic types, command ids and message constants of the class-library
// pattern the program is written in, under their Windows names; the values
// come from win_constants.h, their one home.

#include <cstdint>

#include "core/text.h"
#include "win_constants.h"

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
inline constexpr int IDOK = win::kIDOK;
inline constexpr int IDCANCEL = win::kIDCANCEL;

// Message box types.
inline constexpr UINT MB_OK = win::kMB_OK;
inline constexpr UINT MB_ICONEXCLAMATION = win::kMB_ICONEXCLAMATION;
inline constexpr UINT MB_TYPEMASK = win::kMB_TYPEMASK;
inline constexpr UINT MB_ICONMASK = win::kMB_ICONMASK;

// Edit control messages.
inline constexpr UINT EM_LIMITTEXT = win::kEM_LIMITTEXT;
