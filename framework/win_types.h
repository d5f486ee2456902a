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
inline constexpr int IDYES = win::kIDYES;
inline constexpr int IDNO = win::kIDNO;

// Message box types.
inline constexpr UINT MB_OK = win::kMB_OK;
inline constexpr UINT MB_OKCANCEL = win::kMB_OKCANCEL;
inline constexpr UINT MB_YESNO = win::kMB_YESNO;
inline constexpr UINT MB_ICONQUESTION = win::kMB_ICONQUESTION;
inline constexpr UINT MB_ICONEXCLAMATION = win::kMB_ICONEXCLAMATION;
inline constexpr UINT MB_TYPEMASK = win::kMB_TYPEMASK;
inline constexpr UINT MB_ICONMASK = win::kMB_ICONMASK;

// Edit control messages.
inline constexpr UINT EM_LIMITTEXT = win::kEM_LIMITTEXT;

// Messages: a worker's own messages are WM_APP + n.
inline constexpr UINT WM_APP = win::kWM_APP;

// Control notifications.
inline constexpr UINT BN_CLICKED = win::kBN_CLICKED;
inline constexpr UINT CBN_SELCHANGE = win::kCBN_SELCHANGE;
inline constexpr UINT NM_DBLCLK = win::kNM_DBLCLK;

// Check box states.
inline constexpr int BST_UNCHECKED = win::kBST_UNCHECKED;
inline constexpr int BST_CHECKED = win::kBST_CHECKED;

// A combo box's answer for "no item" and "failed".
inline constexpr int CB_ERR = static_cast<int>(win::kCB_ERR);

// List view column alignments and item searches.
inline constexpr int LVCFMT_LEFT = win::kLVCFMT_LEFT;
inline constexpr int LVCFMT_RIGHT = win::kLVCFMT_RIGHT;
inline constexpr int LVCFMT_CENTER = win::kLVCFMT_CENTER;
inline constexpr UINT LVNI_ALL = win::kLVNI_ALL;
inline constexpr UINT LVNI_SELECTED = win::kLVNI_SELECTED;
inline constexpr UINT LVNI_FOCUSED = win::kLVNI_FOCUSED;

// File dialog options.
inline constexpr UINT OFN_OVERWRITEPROMPT = win::kOFN_OVERWRITEPROMPT;
inline constexpr UINT OFN_HIDEREADONLY = win::kOFN_HIDEREADONLY;
inline constexpr UINT OFN_PATHMUSTEXIST = win::kOFN_PATHMUSTEXIST;
inline constexpr UINT OFN_FILEMUSTEXIST = win::kOFN_FILEMUSTEXIST;
inline constexpr UINT OFN_ALLOWMULTISELECT = win::kOFN_ALLOWMULTISELECT;

// What a control's notification (ON_NOTIFY) carries. The window handle is
// left null: the layer addresses controls by id.
struct NMHDR {
  void* hwndFrom = nullptr;
  std::uintptr_t idFrom = 0;
  UINT code = 0;
};

// A list view's NM_DBLCLK: the row and column under the pointer (-1: none).
struct NMITEMACTIVATE {
  NMHDR hdr;
  int iItem = -1;
  int iSubItem = -1;
};
