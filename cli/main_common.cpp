#include "main_common.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include "cli.h"
#include "fd_stream.h"

std::unique_ptr<ByteSource> OpenNamedInput(const std::string& name, std::string& error) {
  if (name == "-") return std::make_unique<FdSource>(0, false);
  const int fd = fd_io::OpenForReading(name);
  if (fd < 0) {
    int reason = errno;
#ifdef _WIN32
    if (reason == EACCES && fd_io::NamesFolder(name)) reason = EISDIR;
#endif
    error = std::strerror(reason);
    return nullptr;
  }
  fd_io::Stat info{};
  if (fd_io::FileStat(fd, &info) == 0 && fd_io::IsFolder(info)) {
    fd_io::Close(fd);
    error = std::strerror(EISDIR);
    return nullptr;
  }
  return std::make_unique<FdSource>(fd, true);
}

int RunMain(std::vector<std::string> args, ByteSink& out, ByteSink& err, PlatformFacts facts) {
  const auto start = std::chrono::steady_clock::now();
  CliEnvironment environment{out,
                             err,
                             OpenNamedInput,
                             facts.japanese,
                             facts.err_is_terminal,
                             [start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); },
                             facts.in_is_terminal,
                             std::move(facts.register_folder),
                             std::move(facts.register_dir_variable)};
  return RunCli(std::move(args), environment);
}
