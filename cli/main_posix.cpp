// pelinor-cli on Linux: arguments and the environment as they come, files
// and standard streams through POSIX calls.
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "text/fd_stream.h"
#include "main_common.h"
#include "engine/register_folder_default.h"

namespace {

// The first of LC_ALL, LC_MESSAGES and LANG that is set decides.
bool JapaneseLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return std::strncmp(value, "ja", 2) == 0;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  FdSink out(STDOUT_FILENO), err(STDERR_FILENO);
  return RunMain(std::vector<std::string>(argv + 1, argv + argc), out, err,
                 {JapaneseLocale(), isatty(STDERR_FILENO) == 1, isatty(STDIN_FILENO) == 1, PlatformRegisterFolder(),
                  RegisterFolderVariable()});
}
