/*
 * Opens inputs as byte sources, refusing folders, and asks a file's size through a caller's
 * opener.
 */
#include "named_input.h"

#include <cerrno>
#include <cstring>

#include "text/fd_stream.h"

std::unique_ptr<ByteSource> OpenInputFile(const std::string& path, std::string& error) {
  const int fd = fd_io::OpenForReading(path);
  if (fd < 0) {
    // Kept at once: the folder test below may overwrite errno.
    int reason = errno;
#ifdef _WIN32
    if (reason == EACCES && fd_io::NamesFolder(path)) reason = EISDIR;
#endif
    error = std::strerror(reason);
    return nullptr;
  }
  fd_io::Stat info{};
  // Opening a folder for reading can succeed, as on POSIX, so the descriptor is checked too, and
  // closed before refusing.
  if (fd_io::FileStat(fd, &info) == 0 && fd_io::IsFolder(info)) {
    fd_io::Close(fd);
    error = std::strerror(EISDIR);
    return nullptr;
  }
  return std::make_unique<FdSource>(fd, true);
}

std::unique_ptr<ByteSource> OpenNamedInput(const std::string& name, std::string& error) {
  if (name == "-") return std::make_unique<FdSource>(0, false);
  return OpenInputFile(name, error);
}

std::optional<std::uint64_t> InputSizeNow(const FileOpener& open, const std::string& path) {
  std::string why;
  const std::unique_ptr<ByteSource> source = open(path, why);
  // A failed opening and an unknown size both give none; the reason is dropped.
  return source ? source->Size() : std::nullopt;
}
