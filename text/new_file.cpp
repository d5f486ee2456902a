/*
 * Builds a file under a working path and gives it its real name only once its bytes are on disk,
 * so the target name never shows a half-written file. Create opens the file, WriteAt fills it at
 * explicit offsets, possibly from several threads, and CommitAs syncs, closes and renames, in that
 * order. The descriptor doubles as the state: while it is not negative, the destructor still owns
 * the file and deletes it.
 */
#include "new_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "fd_stream.h"
#include "utf8_path.h"
#include "wide_text.h"

#ifdef _WIN32
#include <windows.h>

#include "windows_error.h"
#endif

std::unique_ptr<NewFile> NewFile::Create(const std::string& path, std::string& error) {
#ifdef _WIN32
  const int fd = _wopen(WideFromUtf8(path).c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
  // An existing file at this path is emptied, and is deleted later if no commit follows.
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

// Loops because one call may write less than asked: 3 GiB takes at least three calls of up to 1
// GiB. On false, earlier parts may already be in the file.
bool NewFile::WriteAt(std::uint64_t offset, const char* data, std::size_t size) {
  while (size > 0) {
    const std::size_t part = size < fd_io::kLargestCall ? size : fd_io::kLargestCall;
#ifdef _WIN32
    // At the offset given, as pwrite: threads writing at once never move
    // one another's position between a seek and its write.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD written = 0;
    const bool wrote = WriteFile(reinterpret_cast<HANDLE>(_get_osfhandle(fd_)), data, static_cast<DWORD>(part), &written,
                                 &at) != 0;
    if (!wrote) {
      const DWORD code = GetLastError();
      errno = code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL ? ENOSPC : EIO;
    }
    const long long done = wrote ? static_cast<long long>(written) : -1;
#else
    const ssize_t done = pwrite(fd_, data, part, static_cast<off_t>(offset));
    if (done < 0 && errno == EINTR) continue;
#endif
    if (done <= 0) {
      int expected = 0;
      // Swaps only while the value is still 0, so the first failure among threads is the one
      // WriteError reports. A write of zero bytes sets no errno and is recorded as ENOSPC.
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
  // Only starts the write-back, so the fsync in CommitAs has less left to do; durability rests on
  // that fsync, and the result here is ignored.
  sync_file_range(fd_, static_cast<off_t>(offset), static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
#endif
}

// Does not consult write_errno_: the caller must commit only after its writes have succeeded and
// ended.
bool NewFile::CommitAs(const std::string& target, std::string& error) {
#ifdef _WIN32
  const bool synced = _commit(fd_) == 0;
#else
  const bool synced = fsync(fd_) == 0;
#endif
  // Saved at once, as the close below may overwrite errno.
  const int sync_errno = errno;
  const bool closed = fd_io::Close(fd_) == 0;
  const int close_errno = errno;
  // From here the destructor does nothing, so a failed commit removes the file itself below.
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
      // With 200 attempts, this waits about two seconds in all before giving up.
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
