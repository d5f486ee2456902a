#include "list_register_folder.h"

#include <cstdlib>

#ifdef _WIN32
#include "core/text.h"
#endif

namespace {

std::string Variable(const char* name) {
#ifdef _WIN32
  // The wide environment: a user's folder may hold any character.
  std::wstring wide(name, name + std::char_traits<char>::length(name));
  const wchar_t* value = _wgetenv(wide.c_str());
  if (value == nullptr) return {};
  std::u16string text;
  for (; *value != L'\0'; ++value) text.push_back(static_cast<char16_t>(*value));
  return ToUtf8(text);
#else
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
#endif
}

}  // namespace

std::string ListRegisterFolder(bool& named) {
  named = false;
  if (std::string folder = Variable("PELINOR_REGISTER_DIR"); !folder.empty()) {
    named = true;
    return folder;
  }
#ifdef _WIN32
  const std::string local = Variable("LOCALAPPDATA");
  return local.empty() ? std::string() : local + "\\Pelinor";
#else
  const std::string dataHome = Variable("XDG_DATA_HOME");
  if (!dataHome.empty() && dataHome[0] == '/') return dataHome + "/pelinor";
  const std::string home = Variable("HOME");
  return home.empty() ? std::string() : home + "/.local/share/pelinor";
#endif
}
