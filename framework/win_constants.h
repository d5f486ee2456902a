#pragma once

// The documented Windows values that the resource script, the class-library
// layer, both back ends and the tests share. Each is written here once, as a
// name and its value; the win:: constants below and the resource compiler's
// table of names are both made from this list. The names are only pasted
// (win::kIDOK) or quoted, never expanded, so this header can stand beside
// <windows.h>, whose macros bear the plain names.

#include <cstdint>

#define PELINOR_WIN_CONSTANTS(X)                                                                                   \
  /* dialog commands */                                                                                            \
  X(IDOK, 1) X(IDCANCEL, 2) X(IDYES, 6) X(IDNO, 7)                                                                \
  /* message boxes: buttons and icons */                                                                           \
  X(MB_OK, 0x0) X(MB_OKCANCEL, 0x1) X(MB_YESNO, 0x4) X(MB_TYPEMASK, 0xF) X(MB_ICONHAND, 0x10)                      \
  X(MB_ICONQUESTION, 0x20)                                                                                         \
  X(MB_ICONEXCLAMATION, 0x30) X(MB_ICONASTERISK, 0x40) X(MB_ICONMASK, 0xF0)                                        \
  /* edit control messages */                                                                                      \
  X(EM_LIMITTEXT, 0xC5)                                                                                            \
  /* languages */                                                                                                  \
  X(LANG_NEUTRAL, 0x00) X(LANG_ENGLISH, 0x09) X(LANG_JAPANESE, 0x11)                                               \
  X(SUBLANG_NEUTRAL, 0x00) X(SUBLANG_DEFAULT, 0x01) X(SUBLANG_ENGLISH_US, 0x01)                                    \
  /* window styles */                                                                                              \
  X(WS_POPUP, 0x80000000) X(WS_CHILD, 0x40000000) X(WS_VISIBLE, 0x10000000) X(WS_DISABLED, 0x08000000)             \
  X(WS_CAPTION, 0x00C00000) X(WS_BORDER, 0x00800000) X(WS_SYSMENU, 0x00080000) X(WS_THICKFRAME, 0x00040000)        \
  X(WS_GROUP, 0x00020000) X(WS_TABSTOP, 0x00010000) X(WS_MINIMIZEBOX, 0x00020000)                                  \
  X(WS_MAXIMIZEBOX, 0x00010000) X(WS_EX_APPWINDOW, 0x00040000)                                                     \
  /* dialog and control styles */                                                                                  \
  X(DS_SETFONT, 0x40) X(DS_MODALFRAME, 0x80) X(DS_CENTER, 0x800)                                                   \
  X(SS_LEFT, 0x0) X(SS_NOPREFIX, 0x80) X(ES_LEFT, 0x0) X(ES_MULTILINE, 0x4) X(ES_AUTOHSCROLL, 0x80) X(ES_READONLY, 0x800)              \
  X(ES_NUMBER, 0x2000)                                                                                             \
  X(BS_PUSHBUTTON, 0x0) X(BS_DEFPUSHBUTTON, 0x1) X(BS_CHECKBOX, 0x2) X(BS_AUTOCHECKBOX, 0x3) X(BS_GROUPBOX, 0x7)   \
  X(BS_TYPEMASK, 0xF) X(WS_VSCROLL, 0x00200000) X(WS_HSCROLL, 0x00100000) X(WS_EX_CLIENTEDGE, 0x200)               \
  X(WS_EX_ACCEPTFILES, 0x10) X(CBS_SIMPLE, 0x1) X(CBS_DROPDOWN, 0x2) X(CBS_DROPDOWNLIST, 0x3) X(CBS_SORT, 0x100)   \
  X(CBS_AUTOHSCROLL, 0x40) X(CBS_HASSTRINGS, 0x200) X(PBS_SMOOTH, 0x1) X(LVS_REPORT, 0x1) X(LVS_SINGLESEL, 0x4)    \
  X(LVS_SHOWSELALWAYS, 0x8) X(LVS_TYPEMASK, 0x3)                                                                   \
  /* notifications and control values */                                                                           \
  X(BN_CLICKED, 0) X(CBN_SELCHANGE, 1) X(EN_CHANGE, 0x300) X(EN_KILLFOCUS, 0x200) X(NM_DBLCLK, 0xFFFFFFFD) X(BST_UNCHECKED, 0x0) X(BST_CHECKED, 0x1)          \
  X(CB_ERR, 0xFFFFFFFF) X(LVCFMT_LEFT, 0x0) X(LVCFMT_RIGHT, 0x1) X(LVCFMT_CENTER, 0x2) X(LVNI_ALL, 0x0)            \
  X(LVNI_FOCUSED, 0x1) X(LVNI_SELECTED, 0x2)                                                                                            \
  X(OFN_READONLY, 0x1) X(OFN_OVERWRITEPROMPT, 0x2) X(OFN_HIDEREADONLY, 0x4) X(OFN_PATHMUSTEXIST, 0x800)            \
  X(OFN_FILEMUSTEXIST, 0x1000) X(OFN_ALLOWMULTISELECT, 0x200)                                                     \
  /* messages */                                                                                                   \
  X(WM_COMMAND, 0x111) X(WM_NOTIFY, 0x4E) X(WM_CLOSE, 0x10) X(WM_APP, 0x8000)

namespace win {
#define PELINOR_WIN_CONSTANT(name, value) inline constexpr std::uint32_t k##name = value;
PELINOR_WIN_CONSTANTS(PELINOR_WIN_CONSTANT)
#undef PELINOR_WIN_CONSTANT
}  // namespace win
