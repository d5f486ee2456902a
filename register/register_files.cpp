#include "register_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "fd_stream.h"
#include "wide_text.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace {

#ifdef _WIN32
std::string WindowsError(DWORD code) {
  return std::system_category().message(static_cast<int>(code));
}
#endif

}  // namespace

std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::unique_ptr<MappedFile> MappedFile::Open(const std::string& path, std::string& error, bool& missing) {
  missing = false;
  const int fd = fd_io::OpenForReading(path);
  if (fd < 0) {
    missing = errno == ENOENT;
    error = std::strerror(errno);
    return nullptr;
  }
  fd_io::Stat info{};
  if (fd_io::FileStat(fd, &info) != 0 || !fd_io::IsRegular(info)) {
    error = fd_io::FileStat(fd, &info) != 0 ? std::strerror(errno) : "not a regular file";
    fd_io::Close(fd);
    return nullptr;
  }
  std::unique_ptr<MappedFile> file(new MappedFile);
  file->size_ = static_cast<std::uint64_t>(info.st_size);
  if (file->size_ == 0) {
    fd_io::Close(fd);
    return file;  // nothing to map; the reader finds it too short
  }
#ifdef _WIN32
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  file->mapping_ = CreateFileMappingW(handle, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (file->mapping_ != nullptr) file->data_ = static_cast<const char*>(MapViewOfFile(file->mapping_, FILE_MAP_READ, 0, 0, 0));
  if (file->data_ == nullptr) error = WindowsError(GetLastError());
#else
  void* data = mmap(nullptr, file->size_, PROT_READ, MAP_SHARED, fd, 0);
  if (data != MAP_FAILED) file->data_ = static_cast<const char*>(data);
  else error = std::strerror(errno);
#endif
  fd_io::Close(fd);  // the mapping keeps the file
  if (file->data_ == nullptr) return nullptr;
  return file;
}

void MappedFile::Release(const char* from, const char* to) const {
  constexpr std::uintptr_t kPage = 4096;
  const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(from) + kPage - 1) & ~(kPage - 1);
  const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(to) & ~(kPage - 1);
  if (data_ == nullptr || first >= end) return;
#ifdef _WIN32
  // Unlocking pages that are not locked takes them out of the working set.
  VirtualUnlock(reinterpret_cast<void*>(first), end - first);
#else
  madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
#endif
}

void MappedFile::ReadAhead([[maybe_unused]] std::uint64_t offset, [[maybe_unused]] std::uint64_t size) const {
#ifndef _WIN32
  constexpr std::uint64_t kPage = 4096;
  if (data_ == nullptr || offset >= size_ || size == 0) return;
  const std::uint64_t first = offset & ~(kPage - 1);
  const std::uint64_t end = std::min(offset + size, size_);
  madvise(const_cast<char*>(data_) + first, end - first, MADV_WILLNEED);
#endif
}

void MappedFile::ReadScattered() const {
#ifndef _WIN32
  if (data_ != nullptr) madvise(const_cast<char*>(data_), size_, MADV_RANDOM);
#endif
}

MappedFile::~MappedFile() {
#ifdef _WIN32
  if (data_ != nullptr) UnmapViewOfFile(data_);
  if (mapping_ != nullptr) CloseHandle(mapping_);
#else
  if (data_ != nullptr) munmap(const_cast<char*>(data_), size_);
#endif
}

std::unique_ptr<NewFile> NewFile::Create(const std::string& path, std::string& error) {
#ifdef _WIN32
  const int fd = _wopen(WideFromUtf8(path).c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
#endif
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<NewFile>(new NewFile(fd, path));
}

NewFile::~NewFile() {
  if (fd_ < 0) return;
  fd_io::Close(fd_);
  std::error_code ignored;
  std::filesystem::remove(PathOf(path_), ignored);
}

bool NewFile::WriteAt(std::uint64_t offset, const char* data, std::size_t size) {
  while (size > 0) {
    const std::size_t part = size < fd_io::kLargestCall ? size : fd_io::kLargestCall;
#ifdef _WIN32
    if (_lseeki64(fd_, static_cast<long long>(offset), SEEK_SET) < 0) return false;
    const int done = _write(fd_, data, static_cast<unsigned>(part));
#else
    const ssize_t done = pwrite(fd_, data, part, static_cast<off_t>(offset));
    if (done < 0 && errno == EINTR) continue;
#endif
    if (done <= 0) {
      int expected = 0;
      write_errno_.compare_exchange_strong(expected, done < 0 ? errno : ENOSPC);
      return false;
    }
    data += done;
    offset += static_cast<std::uint64_t>(done);
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

std::string NewFile::WriteError() const { return std::strerror(write_errno_ != 0 ? write_errno_.load() : EIO); }

void NewFile::StartWriteBack([[maybe_unused]] std::uint64_t offset, [[maybe_unused]] std::size_t size) {
#ifdef __linux__
  sync_file_range(fd_, static_cast<off_t>(offset), static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
#endif
}

bool NewFile::CommitAs(const std::string& target, std::string& error) {
#ifdef _WIN32
  const bool synced = _commit(fd_) == 0;
#else
  const bool synced = fsync(fd_) == 0;
#endif
  const int sync_errno = errno;
  const bool closed = fd_io::Close(fd_) == 0;
  const int close_errno = errno;
  fd_ = -1;
  bool renamed = false;
  if (synced && closed) {
#ifdef _WIN32
    // A reader that has the target open for a moment (register.current)
    // keeps it from being replaced until it closes it.
    for (int attempt = 0; attempt < 200 && !renamed; ++attempt) {
      renamed = MoveFileExW(WideFromUtf8(path_).c_str(), WideFromUtf8(target).c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
      const DWORD code = renamed ? 0 : GetLastError();
      if (!renamed) error = WindowsError(code);
      if (renamed || (code != ERROR_SHARING_VIOLATION && code != ERROR_ACCESS_DENIED)) break;
      Sleep(10);
    }
#else
    renamed = std::rename(path_.c_str(), target.c_str()) == 0;
    if (!renamed) error = std::strerror(errno);
#endif
  } else {
    error = std::strerror(synced ? close_errno : sync_errno);
  }
  if (!renamed) {
    std::error_code ignored;
    std::filesystem::remove(PathOf(path_), ignored);
  }
  return renamed;
}

bool IsRegularFile(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(PathOf(path), ignored);
}

bool MakeFolders(const std::string& path, std::string& error, bool& in_the_way) {
  std::error_code code;
  std::filesystem::create_directories(PathOf(path), code);
  if (code) error = code.message();
  in_the_way = code == std::errc::file_exists;
  return !code;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
#ifdef _WIN32
  constexpr char kSeparator = '\\';
#else
  constexpr char kSeparator = '/';
#endif
  if (folder.empty() || folder.back() == '/' || folder.back() == kSeparator) return folder + name;
  return folder + kSeparator + name;
}
