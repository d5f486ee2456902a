// pelinor-cli on Linux: files and standard streams through POSIX calls.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "cli.h"
#include "fd_stream.h"

namespace {

std::unique_ptr<ByteSource> Open(const std::string& name, std::string& error) {
  if (name == "-") return std::make_unique<FdSource>(STDIN_FILENO, false);
  const int fd = fd_io::OpenForReading(name);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    close(fd);
    error = std::strerror(EISDIR);
    return nullptr;
  }
  return std::make_unique<FdSource>(fd, true);
}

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
  const auto start = std::chrono::steady_clock::now();
  CliEnvironment environment{out, err, Open, JapaneseLocale(), isatty(STDERR_FILENO) == 1, [start] {
                               return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                             },
                               isatty(STDIN_FILENO) == 1, RegisterFolder(), Variable("PELINOR_REGISTER_DIR")};
  return RunCli(std::vector<std::string>(argv + 1, argv + argc), environment);
}
