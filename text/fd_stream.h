#pragma once

// Files and the standard streams as file descriptors, through the C
// runtime's POSIX-style calls, which both Linux and Windows have (the latter
// with a leading underscore and in binary mode).

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif
#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>

#include "byte_source.h"
#include "wide_text.h"

namespace fd_io {
#ifdef _WIN32
inline int Read(int fd, char* buffer, std::size_t size) { return _read(fd, buffer, static_cast<unsigned>(size)); }
inline int Write(int fd, const char* data, std::size_t size) { return _write(fd, data, static_cast<unsigned>(size)); }
inline int Close(int fd) { return _close(fd); }
using Stat = struct _stati64;
inline int FileStat(int fd, Stat* info) { return _fstati64(fd, info); }
inline bool IsRegular(const Stat& info) { return (info.st_mode & _S_IFREG) != 0; }
inline bool IsFolder(const Stat& info) { return (info.st_mode & _S_IFDIR) != 0; }
#else
inline ssize_t Read(int fd, char* buffer, std::size_t size) { return read(fd, buffer, size); }
inline ssize_t Write(int fd, const char* data, std::size_t size) { return write(fd, data, size); }
inline int Close(int fd) { return close(fd); }
using Stat = struct stat;
inline int FileStat(int fd, Stat* info) { return fstat(fd, info); }
inline bool IsRegular(const Stat& info) { return S_ISREG(info.st_mode); }
inline bool IsFolder(const Stat& info) { return S_ISDIR(info.st_mode); }
#endif
// Opens a file named in UTF-8 for reading (binary); -1 with errno set
// where it cannot.
inline int OpenForReading(const std::string& utf8_path) {
#ifdef _WIN32
  return _wopen(WideFromUtf8(utf8_path).c_str(), _O_RDONLY | _O_BINARY);
#else
  return open(utf8_path.c_str(), O_RDONLY | O_CLOEXEC);
#endif
}
#ifdef _WIN32
// Whether a name in UTF-8 is a folder's: Windows opens no folder as a file,
// so that _wopen's EACCES may mean one.
inline bool NamesFolder(const std::string& utf8_path) {
  Stat info{};
  return _wstati64(WideFromUtf8(utf8_path).c_str(), &info) == 0 && IsFolder(info);
}
#endif
// One call moves at most this much, which every platform's int takes.
inline constexpr std::size_t kLargestCall = std::size_t{1} << 30;
}  // namespace fd_io

class FdSource : public ByteSource {
 public:
  FdSource(int fd, bool owned) : fd_(fd), owned_(owned) {}
  ~FdSource() override {
    if (owned_) fd_io::Close(fd_);
  }
  FdSource(const FdSource&) = delete;
  FdSource& operator=(const FdSource&) = delete;

  std::ptrdiff_t Read(char* buffer, std::size_t size) override {
    for (;;) {
      const auto got = fd_io::Read(fd_, buffer, size < fd_io::kLargestCall ? size : fd_io::kLargestCall);
      if (got >= 0) return got;
      if (errno == EPIPE) return 0;  // a pipe whose writer has gone (Windows): its end
      if (errno != EINTR) return -1;
    }
  }
  std::optional<std::uint64_t> Size() const override {
    fd_io::Stat info{};
    if (fd_io::FileStat(fd_, &info) == 0 && fd_io::IsRegular(info)) return static_cast<std::uint64_t>(info.st_size);
    return std::nullopt;
  }

 private:
  int fd_;
  bool owned_;
};

// The bytes as they are: a file, a pipe, or a terminal on Linux.
class FdSink : public ByteSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  bool Write(const char* data, std::size_t size) override {
    while (size > 0) {
      const auto done = fd_io::Write(fd_, data, size < fd_io::kLargestCall ? size : fd_io::kLargestCall);
      if (done < 0 && errno == EINTR) continue;
      if (done <= 0) return false;
      data += done;
      size -= static_cast<std::size_t>(done);
    }
    return true;
  }

 private:
  int fd_;
};
