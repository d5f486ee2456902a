/*
 * Gives the style names of a resource script as plain 32-bit constants, so style words can be
 * combined with OR without a Windows header. Since windows.h defines the same names as macros,
 * including this header after it breaks the compilation.
 */
#pragma once

// The documented values of the window, dialog and control styles that
// resource scripts name.

#include <cstdint>

namespace resource_script::styles {

inline constexpr std::uint32_t WS_POPUP = 0x80000000;
inline constexpr std::uint32_t WS_CHILD = 0x40000000;
inline constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;
inline constexpr std::uint32_t WS_DISABLED = 0x08000000;
// Two bits, WS_BORDER (0x00800000) and 0x00400000: a test for a caption has to compare both.
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000;
inline constexpr std::uint32_t WS_BORDER = 0x00800000;
inline constexpr std::uint32_t WS_SYSMENU = 0x00080000;
inline constexpr std::uint32_t WS_THICKFRAME = 0x00040000;
inline constexpr std::uint32_t WS_GROUP = 0x00020000;
inline constexpr std::uint32_t WS_TABSTOP = 0x00010000;
// Shares its bit with WS_TABSTOP, as WS_MINIMIZEBOX does with WS_GROUP; whether the style belongs
// to a window or a control decides the meaning.
inline constexpr std::uint32_t WS_MAXIMIZEBOX = 0x00010000;

inline constexpr std::uint32_t WS_EX_APPWINDOW = 0x00040000;

inline constexpr std::uint32_t DS_SETFONT = 0x00000040;
inline constexpr std::uint32_t DS_MODALFRAME = 0x00000080;
inline constexpr std::uint32_t DS_CENTER = 0x00000800;

inline constexpr std::uint32_t SS_LEFT = 0x00000000;
inline constexpr std::uint32_t ES_LEFT = 0x00000000;
inline constexpr std::uint32_t ES_AUTOHSCROLL = 0x00000080;
inline constexpr std::uint32_t ES_READONLY = 0x00000800;
inline constexpr std::uint32_t ES_NUMBER = 0x00002000;
inline constexpr std::uint32_t BS_PUSHBUTTON = 0x00000000;
inline constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x00000001;

}  // namespace resource_script::styles
