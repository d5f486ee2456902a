/*
 * Maps a whole regular file read-only and hands it out as one block of bytes, with hints to the
 * system on how its pages are read and let go. Open is where failure is reported; the hints ignore
 * it, since the bytes read the same without them. An empty file has null data, so each hint tests
 * for that first.
 */
#include "register_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "text/fd_stream.h"
#include "text/utf8_path.h"

#ifdef _WIN32
#include <windows.h>

#include "text/windows_error.h"
#else
#include <sys/mman.h>
#endif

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
  // A mapping of length zero is refused by the system, so an empty file returns here as an object
  // with null data and size 0, not as an error.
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
  // Dropping the object runs its destructor, which on Windows closes a mapping whose view could
  // not be made.
  if (file->data_ == nullptr) return nullptr;
  return file;
}

void MappedFile::Release(const char* from, const char* to) const {
  constexpr std::uintptr_t kPage = 4096;
  // The start is rounded up and the end down, so that a page shared with bytes outside the range
  // stays. Addresses 5000 to 13000 give 8192 to 12288, one page; 5000 to 8000 give 8192 and 4096,
  // and nothing is let go.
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
  // madvise wants its start on a page boundary: offset 5000 with size 100 asks for 4096 to 5100 in
  // a longer file.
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

void MappedFile::ReadInLargePages() const {
#if !defined(_WIN32) && defined(MADV_HUGEPAGE)
  // Advice only: where the system cannot, the pages stay small.
  if (data_ != nullptr) madvise(const_cast<char*>(data_), size_, MADV_HUGEPAGE);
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
