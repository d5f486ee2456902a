/*
 * Builds the default register folder and reads the overriding settings from the environment,
 * treating a variable that is unset and one that is empty alike, as an empty string.
 */
#include "register_folder_default.h"

#include <cstdlib>

#ifdef _WIN32
#include "text/wide_text.h"
#endif

namespace {

#ifdef _WIN32
// The wide environment: a user's folder may hold any character.
std::string Variable(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  return value != nullptr ? Utf8FromWide(value) : "";
}
#else
std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  // A std::string must not be built from a null pointer, which getenv returns for an unset
  // variable.
  return value != nullptr ? value : "";
}
#endif

}  // namespace

std::string PlatformRegisterFolder() {
#ifdef _WIN32
  const std::string local = Variable(L"LOCALAPPDATA");
  return local.empty() ? std::string() : local + "\\Pelinor";
#else
  const std::string data_home = Variable("XDG_DATA_HOME");
  // A relative value such as "data" would make the folder depend on the directory the program was
  // started in, so it is passed over and HOME decides.
  if (!data_home.empty() && data_home[0] == '/') return data_home + "/pelinor";
  const std::string home = Variable("HOME");
  // Without the test, an unset HOME would give /.local/share/pelinor, at the root of the file
  // system.
  return home.empty() ? std::string() : home + "/.local/share/pelinor";
#endif
}

std::string RegisterFolderVariable() {
#ifdef _WIN32
  return Variable(L"PELINOR_REGISTER_DIR");
#else
  return Variable("PELINOR_REGISTER_DIR");
#endif
}

std::string SyncSiteVariable(bool invoice) {
#ifdef _WIN32
  return Variable(invoice ? L"PELINOR_INVOICE_SITE" : L"PELINOR_CORPORATE_SITE");
#else
  return Variable(invoice ? "PELINOR_INVOICE_SITE" : "PELINOR_CORPORATE_SITE");
#endif
}
