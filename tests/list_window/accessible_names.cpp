// Reads a running dialog's controls as a Windows screen reader does, through
// Active Accessibility (oleacc), from another process: for each control that
// Tab stops at, in tab order, a line "class<TAB>name<TAB>label", where name
// is the control's accessible name and label the text of the static control
// just before it (the text Windows names an edit, a combo box or a list view
// by), both without the mnemonic's "&".
// Usage: accessible_names.exe <window title> <X window>
// The window is the one of that title that Wine shows as that X window (the
// test found it by its process), never another program's of the same title.
#include <windows.h>
#include <oleacc.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
  return bytes;
}

std::wstring WithoutMnemonic(const std::wstring& text) {
  std::wstring plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'&' && ++i == text.size()) break;
    plain += text[i];
  }
  return plain;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = L"";
  GetClassNameW(window, name, 64);
  return name;
}

std::wstring TextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::wstring AccessibleName(HWND control) {
  IAccessible* object = nullptr;
  // __uuidof: the IID_IAccessible of mingw-w64's static uuid library is wrong.
  if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                        reinterpret_cast<void**>(&object)))) {
    return L"(no accessible object)";
  }
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  std::wstring text;
  if (object->get_accName(self, &name) == S_OK && name != nullptr) text.assign(name, SysStringLen(name));
  SysFreeString(name);
  object->Release();
  return text;
}

// The top-level window titled `title` that Wine's X11 driver shows as X
// window `x_window` (it keeps that id as the window's property).
struct Wanted {
  const wchar_t* title;
  HANDLE x_window;
  HWND found = nullptr;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM wanted_address) {
  auto& wanted = *reinterpret_cast<Wanted*>(wanted_address);
  if (TextOf(window) != wanted.title || GetPropA(window, "__wine_x11_whole_window") != wanted.x_window) return TRUE;
  wanted.found = window;
  return FALSE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  Wanted wanted{argv[1], reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(std::wcstoull(argv[2], nullptr, 0)))};
  for (int i = 0; i < 100 && wanted.found == nullptr; ++i) {
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&wanted));
    if (wanted.found == nullptr) Sleep(100);
  }
  const HWND dialog = wanted.found;
  if (dialog == nullptr) {
    std::fprintf(stderr, "accessible_names: no window of that title shown as that X window\n");
    return 1;
  }
  if (FAILED(CoInitialize(nullptr))) return 1;
  for (HWND control = GetWindow(dialog, GW_CHILD); control != nullptr; control = GetWindow(control, GW_HWNDNEXT)) {
    if (!(GetWindowLongW(control, GWL_STYLE) & WS_TABSTOP)) continue;
    const HWND before = GetWindow(control, GW_HWNDPREV);
    const std::wstring label = before != nullptr && ClassOf(before) == L"Static" ? WithoutMnemonic(TextOf(before)) : L"";
    std::printf("%s\t%s\t%s\n", Utf8(ClassOf(control)).c_str(), Utf8(AccessibleName(control)).c_str(),
                Utf8(label).c_str());
  }
  CoUninitialize();
  return 0;
}
