// pelinor-cli on Linux: arguments and the environment as they come, files
// and standard streams through POSIX calls.
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "fd_stream.h"
#include "main_common.h"

namespace {

// The first of LC_ALL, LC_MESSAGES and LANG that is set decides.
bool JapaneseLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return std::strncmp(value, "ja", 2) == 0;
  }
  return false;
}

// $XDG_DATA_HOME/pelinor, or ~/.local/share/pelinor where it is unset (or
// not absolute, which the XDG rules say to ignore).
std::string RegisterFolder() {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  if (data_home != nullptr && data_home[0] == '/') return std::string(data_home) + "/pelinor";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/pelinor";
  return {};
}

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

int main(int argc, char** argv) {
  FdSink out(STDOUT_FILENO), err(STDERR_FILENO);
  return RunMain(std::vector<std::string>(argv + 1, argv + argc), out, err,
                 {JapaneseLocale(), isatty(STDERR_FILENO) == 1, isatty(STDIN_FILENO) == 1, RegisterFolder(),
                  Variable("PELINOR_REGISTER_DIR")});
}
