/*
 * Serves byte ranges from an open descriptor or from a string in memory, behind one interface.
 * Both kinds check the range against their size before touching the buffer, and a read succeeds
 * only once every byte is delivered. A descriptor's size is taken once, at opening, and its object
 * closes it when destroyed.
 */
#include "random_access_file.h"

#include <cerrno>
#include <cstring>

#include "text/fd_stream.h"

namespace {

class FdFile final : public RandomAccessFile {
 public:
  FdFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  ~FdFile() override { fd_io::Close(fd_); }
  FdFile(const FdFile&) = delete;
  FdFile& operator=(const FdFile&) = delete;

  std::uint64_t Size() const override { return size_; }

  bool ReadAt(std::uint64_t offset, char* buffer, std::size_t size) const override {
    // Subtracting avoids the overflow that offset + size could have: of 100 bytes, 20 at offset 90
    // are refused, as 20 > 10.
    if (offset > size_ || size > size_ - offset) return false;
    while (size > 0) {
#ifdef _WIN32
      if (_lseeki64(fd_, static_cast<long long>(offset), SEEK_SET) < 0) return false;
      // _read returns an int, so one pass asks for at most 1 GiB and the loop fetches the rest.
      const int got = _read(fd_, buffer, static_cast<unsigned>(size < (1u << 30) ? size : (1u << 30)));
#else
      const ssize_t got = pread(fd_, buffer, size, static_cast<off_t>(offset));
      if (got < 0 && errno == EINTR) continue;
#endif
      // Zero means the file ended early, as when it shrank after opening; without this the loop
      // would not end.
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
    if (size > 0) std::memcpy(buffer, bytes_.data() + offset, size);  // an empty read may have no buffer
    return true;
  }

 private:
  std::string bytes_;
};

}  // namespace

std::unique_ptr<RandomAccessFile> OpenRandomAccessFile(const std::string& path, std::string& error) {
  const int fd = fd_io::OpenForReading(path);
  fd_io::Stat info{};
  const bool ok = fd >= 0 && fd_io::FileStat(fd, &info) == 0;
  if (!ok) {
    // The reason is taken before closing, which could overwrite errno.
    error = std::strerror(errno);
    if (fd >= 0) fd_io::Close(fd);
    return nullptr;
  }
  return std::make_unique<FdFile>(fd, static_cast<std::uint64_t>(info.st_size));
}

std::unique_ptr<RandomAccessFile> MemoryFile(std::string bytes) { return std::make_unique<InMemoryFile>(std::move(bytes)); }
