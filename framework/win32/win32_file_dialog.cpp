#include "win32_file_dialog.h"

#include <commdlg.h>

#include <cwchar>
#include <string>

#include "system_function.h"
#include "win32_text.h"

Text ShowWin32FileDialog(HWND owner, const platform::FileDialogRequest& request) {
  // Each filter's name and patterns, each ended by a NUL, the whole by
  // another.
  std::wstring filter;
  for (const platform::FileDialogRequest::Filter& each : request.filters) {
    for (const Text* part : {&each.name, &each.patterns}) {
      filter.append(reinterpret_cast<const wchar_t*>(part->data()), part->size());
      filter += L'\0';
    }
  }
  filter += L'\0';
  std::wstring file(32768, L'\0');  // room for a long path
  file.replace(0, request.fileName.size(), reinterpret_cast<const wchar_t*>(request.fileName.data()),
               request.fileName.size());

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = request.filters.empty() ? nullptr : filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrDefExt = request.defaultExtension.empty() ? nullptr : Wide(request.defaultExtension);
  // OFN_NOCHANGEDIR: the program's working folder stays where it was, as
  // with Qt's dialog.
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | request.flags;
  static const auto open = SystemFunction<decltype(GetOpenFileNameW)>(L"comdlg32.dll", "GetOpenFileNameW");
  static const auto save = SystemFunction<decltype(GetSaveFileNameW)>(L"comdlg32.dll", "GetSaveFileNameW");
  const auto show = request.open ? open : save;
  const BOOL chosen = show != nullptr && show(&dialog);
  if (!chosen) return {};
  if ((request.flags & OFN_ALLOWMULTISELECT) == 0) return ToText(file.c_str());
  // Several files: their folder, then each name, each ended by a NUL, the
  // whole by another; one file: its full path alone.
  const Text folder = ToText(file.c_str());
  Text paths;
  for (const wchar_t* name = file.c_str() + folder.size() + 1; *name != L'\0'; name += std::wcslen(name) + 1) {
    if (!paths.empty()) paths += u'\0';
    paths += folder;
    if (!folder.ends_with(u'\\')) paths += u'\\';
    paths += ToText(name);
  }
  return paths.empty() ? folder : paths;
}
