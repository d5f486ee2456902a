#pragma once

#include <windows.h>

// A function of a system DLL that only some dialogs need (the common
// controls, file drops, the file dialogs), loaded when first asked for, so
// that a program whose dialogs need none of them imports no more than
// kernel32 and user32. Null when the DLL or the function is missing.
//   static const auto dragFinish = SystemFunction<decltype(DragFinish)>(L"shell32.dll", "DragFinish");
template <typename Function>
Function* SystemFunction(const wchar_t* dll, const char* name) {
  const HMODULE module = LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
