#pragma once

// Environment variables as the user would set them (PELINOR_REGISTER_DIR,
// the sites), for the window tests that use registers and sites of their own.

#include <cstdlib>
#include <string>

#ifdef _WIN32
#include "app/list_text.h"
#endif

// An environment variable, as the user would set it; empty: unset.
inline void SetVariable(const char* name, const std::string& value) {
#ifdef _WIN32
  const Text wideName = TextFromUtf8(name);
  const Text text = TextFromUtf8(value);
  _wputenv_s(reinterpret_cast<const wchar_t*>(wideName.c_str()), reinterpret_cast<const wchar_t*>(text.c_str()));
#else
  if (value.empty()) {
    unsetenv(name);
  } else {
    setenv(name, value.c_str(), 1);
  }
#endif
}

inline void SetRegisterVariable(const std::string& value) { SetVariable("PELINOR_REGISTER_DIR", value); }
