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

// A multi-line edit breaks lines at CR LF only; the program's texts break
// them at LF. Each way, every LF not already after a CR, or every CR LF.
inline Text WithCrLf(const Text& text) {
  Text out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) out += u'\r';
    out += text[i];
  }
  return out;
}
inline Text WithLf(const Text& text) {
  Text out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    out += text[i];
  }
  return out;
}

inline bool IsMultiLineEdit(HWND window) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  return _wcsicmp(name, L"Edit") == 0 && (GetWindowLongW(window, GWL_STYLE) & ES_MULTILINE) != 0;
}

// A control's text as the program holds it: a multi-line edit's with LF.
inline Text ItemTextOf(HWND item) {
  const Text text = WindowText(item);
  return IsMultiLineEdit(item) ? WithLf(text) : text;
}
