#pragma once

// PELINOR_REGISTER_DIR, as the user would set it, for the window tests that
// check against registers of their own; empty: unset.

#include <cstdlib>
#include <string>

#ifdef _WIN32
#include "app/list_text.h"
#endif

inline void SetRegisterVariable(const std::string& value) {
#ifdef _WIN32
  const Text text = TextFromUtf8(value);
  _wputenv_s(L"PELINOR_REGISTER_DIR", reinterpret_cast<const wchar_t*>(text.c_str()));
#else
  if (value.empty()) {
    unsetenv("PELINOR_REGISTER_DIR");
  } else {
    setenv("PELINOR_REGISTER_DIR", value.c_str(), 1);
  }
#endif
}
