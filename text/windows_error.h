#pragma once

// A Windows error code (GetLastError's) in the system's words, as
// std::system_category gives them on that platform.

#include <string>
#include <system_error>

inline std::string WindowsError(unsigned long code) {
  return std::system_category().message(static_cast<int>(code));
}
