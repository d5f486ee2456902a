#pragma once

// The program's UTF-16 text and Windows' wide strings are the same code
// units: one home for moving between them and for reading a window's text,
// for the back end and its tests alike.

#include <windows.h>

#include <string>
#include <string_view>

#include "core/text.h"

inline const wchar_t* Wide(const Text& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

inline Text ToText(std::wstring_view text) { return Text(reinterpret_cast<const char16_t*>(text.data()), text.size()); }

// A window's or control's whole text.
inline Text WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return ToText(text);
}
