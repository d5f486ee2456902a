#pragma once

// File names as Windows' wide-character calls take them (_wopen,
// MoveFileExW): UTF-8 to UTF-16. Windows only.

#ifdef _WIN32
#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

inline std::wstring WideFromUtf8(std::string_view utf8) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}
#endif
