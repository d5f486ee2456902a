/*
 * Offers reads at any offset through one interface, over an open file or over bytes in memory.
 * Both kinds refuse a range that passes the end and otherwise deliver it whole or return false.
 * OpenRandomAccessFile takes the size once, at opening, and later reads are checked against that.
 */
#include "random_access_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

// Owns the descriptor and closes it on destruction; a copy would close it twice, hence no copying.
class FdFile final : public RandomAccessFile {
 public:
  FdFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  ~FdFile() override {
#ifdef _WIN32
    _close(fd_);
#else
    close(fd_);
#endif
  }
  FdFile(const FdFile&) = delete;
  FdFile& operator=(const FdFile&) = delete;

  std::uint64_t Size() const override { return size_; }

  bool ReadAt(std::uint64_t offset, char* buffer, std::size_t size) const override {
    // Subtracting after the first test cannot wrap, whereas offset + size could overflow and let a
    // bad range through.
    if (offset > size_ || size > size_ - offset) return false;
    while (size > 0) {
#ifdef _WIN32
      // _read takes no offset, so the position is set anew on each pass.
      if (_lseeki64(fd_, static_cast<long long>(offset), SEEK_SET) < 0) return false;
      // The count is capped at 1 GiB a call to fit _read's types; the loop fetches the rest.
      const int got = _read(fd_, buffer, static_cast<unsigned>(size < (1u << 30) ? size : (1u << 30)));
#else
      const ssize_t got = pread(fd_, buffer, size, static_cast<off_t>(offset));
      // Interrupted by a signal before reading anything: try again.
      if (got < 0 && errno == EINTR) continue;
#endif
      // Zero means the file now ends before the size noted at opening. The buffer may be partly
      // filled.
      if (got <= 0) return false;
      buffer += got;
      offset += static_cast<std::uint64_t>(got);
      size -= static_cast<std::size_t>(got);
    }
    return true;
  }

 private:
  int fd_;
  std::uint64_t size_;
};

class InMemoryFile final : public RandomAccessFile {
 public:
  explicit InMemoryFile(std::string bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  bool ReadAt(std::uint64_t offset, char* buffer, std::size_t size) const override {
    if (offset > bytes_.size() || size > bytes_.size() - offset) return false;
    std::memcpy(buffer, bytes_.data() + offset, size);
    return true;
  }

 private:
  std::string bytes_;
};

}  // namespace

std::unique_ptr<RandomAccessFile> OpenRandomAccessFile(const std::string& path, std::string& error) {
#ifdef _WIN32
  // The first call only measures, the second converts. The length leaves out a terminator, which
  // wstring supplies itself.
  const int length = MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), length);
  const int fd = _wopen(wide.c_str(), _O_RDONLY | _O_BINARY);
  struct _stati64 info {};
  const bool ok = fd >= 0 && _fstati64(fd, &info) == 0;
#else
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  const bool ok = fd >= 0 && fstat(fd, &info) == 0;
#endif
  if (!ok) {
    error = std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<FdFile>(fd, static_cast<std::uint64_t>(info.st_size));
}

std::unique_ptr<RandomAccessFile> MemoryFile(std::string bytes) { return std::make_unique<InMemoryFile>(std::move(bytes)); }
