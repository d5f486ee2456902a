/*
 * Turns the process's arguments into UTF-16 strings and hands them in order to a CCommandLineInfo,
 * whose base ParseParam keeps the first non-empty plain one as the file name and drops flags.
 * Windows supplies them through the runtime's wide argument array, other systems through
 * /proc/self/cmdline. ParseParam is virtual, so a derived class can act on the flags too.
 */
#include "command_line.h"

#include <vector>

#ifdef _WIN32
#include <stdlib.h>  // __wargv, __argc: the Unicode entry point's arguments
#else
#include <fstream>
#include <iterator>
#include <string>

#include "text/encoding.h"
#endif

namespace {

// The arguments after the program's name.
std::vector<CString> ProcessArguments() {
  std::vector<CString> arguments;
#ifdef _WIN32
  for (int i = 1; i < __argc && __wargv != nullptr; ++i) {
    const wchar_t* argument = __wargv[i];
    CString text;
    // wchar_t is 16 bits here, so units copy one for one, surrogate pairs included.
    for (; *argument != L'\0'; ++argument) text.push_back(static_cast<char16_t>(*argument));
    arguments.push_back(std::move(text));
  }
#else
  // Qt is given the program's name alone; the kernel keeps the rest.
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::size_t start = all.find('\0');
  // Each entry ends with a NUL. In "app\0-x\0" start is 3 and end 6, giving "-x"; then start + 1
  // equals the size, 7, and the loop stops. An empty argument is kept.
  while (start != std::string::npos && start + 1 < all.size()) {
    const std::size_t end = all.find('\0', start + 1);
    const std::string_view argument(all.data() + start + 1, (end == std::string::npos ? all.size() : end) - start - 1);
    CString text;
    Decode(Encoding::kUtf8, argument, [&](char32_t cp) {
      EncodeUtf16(cp == kInvalid ? U'\uFFFD' : cp, [&](char16_t unit) { text.push_back(unit); });
    });
    arguments.push_back(std::move(text));
    start = end;
  }
#endif
  return arguments;
}

}  // namespace

void CCommandLineInfo::ParseParam(const CString& pszParam, BOOL bFlag, BOOL) {
  if (!bFlag && m_strFileName.empty()) m_strFileName = pszParam;
}

void AfxParseCommandLine(CCommandLineInfo& rCmdInfo) {
  const std::vector<CString> arguments = ProcessArguments();
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const CString& argument = arguments[i];
#ifdef _WIN32
    const bool flag = !argument.empty() && (argument[0] == u'-' || argument[0] == u'/');
#else
    const bool flag = !argument.empty() && argument[0] == u'-';  // a path starts with '/'
#endif
    // A lone "-" arrives as empty text with the flag set.
    rCmdInfo.ParseParam(flag ? argument.substr(1) : argument, flag ? TRUE : FALSE,
                        i + 1 == arguments.size() ? TRUE : FALSE);
  }
}
