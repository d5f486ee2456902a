/*
 * Names, lists and removes the numbered index files of one folder and holds the lock its writers
 * share. IndexNumber decides which names count: listing and both kinds of removal act only on
 * names it accepts, so other files stay untouched. WriterLock::Open only opens the lock file;
 * TryLock takes the lock, and destroying the object gives it up. The removing functions do not
 * check for the lock, so their caller must hold it.
 */
#include "register_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "register_files.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

constexpr std::string_view kSuffix = ".idx", kUnfinished = ".new";

// Each register's files: the corporations' register.N.idx, the invoice
// issuers' invoice.N.idx.
std::string_view PrefixOf(RegisterKind kind) {
  return kind == RegisterKind::kInvoiceIssuers ? "invoice." : "register.";
}

// The number of an index file's name; false where it is not one.
bool IndexNumber(std::string_view name, RegisterKind kind, std::uint64_t& number) {
  if (kind == RegisterKind::kCorporations && name == "register.idx") {
    number = 0;
    return true;
  }
  const std::string_view prefix = PrefixOf(kind);
  if (!name.starts_with(prefix) || !name.ends_with(kSuffix)) return false;
  // In invoice.idx the prefix and the suffix share a dot, so the length wraps (11 - 8 - 4); substr
  // then gives "idx", which the digit check refuses.
  const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - kSuffix.size());
  // Eighteen digits stay below 10^18, so `number` cannot overflow. Refusing a leading zero gives
  // each number one spelling and keeps 0 for register.idx alone.
  if (digits.empty() || digits.size() > 18 || digits.front() == '0') return false;
  number = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return true;
}

#ifdef _WIN32
std::string WindowsError(DWORD code) { return std::system_category().message(static_cast<int>(code)); }
#endif

}  // namespace

std::vector<IndexFile> ListIndexFiles(const std::string& folder, RegisterKind kind) {
  std::vector<IndexFile> files;
  std::error_code error;
  // A missing folder sets `error` and leaves the list empty; an error partway ends the walk and
  // keeps what was found.
  for (std::filesystem::directory_iterator it(PathOf(folder), error), end; !error && it != end; it.increment(error)) {
    const std::string name = Utf8Of(it->path().filename());
    std::uint64_t number = 0;
    if (IndexNumber(name, kind, number)) files.push_back({number, JoinPath(folder, name)});
  }
  // By value, not by name: as text, register.10.idx would come before register.9.idx.
  std::sort(files.begin(), files.end(), [](const IndexFile& a, const IndexFile& b) { return a.number < b.number; });
  return files;
}

// IndexNumber must be able to read the name back, so `number` starts at 1 and has at most 18
// digits; register.0.idx would not be listed.
std::string IndexFilePath(const std::string& folder, std::uint64_t number, RegisterKind kind) {
  return JoinPath(folder, std::string(PrefixOf(kind)) + std::to_string(number) + std::string(kSuffix));
}

// The ending comes after .idx, so ListIndexFiles passes over register.7.idx.new until it is
// renamed.
std::string UnfinishedPath(const std::string& final_path) { return final_path + std::string(kUnfinished); }

FolderState StateOfFolder(const std::string& folder, std::string& link_target) {
  std::error_code error;
  const std::filesystem::path path = PathOf(folder);
  // symlink_status looks at the link itself, status at what it points to; it takes both to tell a
  // link to nothing from a missing path.
  const std::filesystem::file_status link = std::filesystem::symlink_status(path, error);
  if (link.type() == std::filesystem::file_type::not_found) return FolderState::kMissing;
  const std::filesystem::file_status target = std::filesystem::status(path, error);
  if (std::filesystem::is_symlink(link) && target.type() == std::filesystem::file_type::not_found) {
    link_target = Utf8Of(std::filesystem::read_symlink(path, error));
    return FolderState::kDanglingLink;
  }
  if (std::filesystem::is_directory(target)) return FolderState::kFolder;
  if (std::filesystem::is_regular_file(target)) return FolderState::kFile;
  return FolderState::kOther;
}

std::unique_ptr<WriterLock> WriterLock::Open(const std::string& folder, std::string& error) {
  const std::string path = JoinPath(folder, "register.lock");
  std::unique_ptr<WriterLock> lock(new WriterLock);
#ifdef _WIN32
  const HANDLE handle = CreateFileW(PathOf(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = WindowsError(GetLastError());
    return nullptr;
  }
  lock->handle_ = handle;
#else
  // O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor, which would hold
  // the flock after this object is gone.
  lock->fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lock->fd_ < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
#endif
  return lock;
}

bool WriterLock::TryLock(bool wait, std::string& error) {
  // Take tells a held lock from a failure by whether `error` is empty, so no old message may
  // remain.
  error.clear();
#ifdef _WIN32
  // All zero means offset 0: each writer locks the same first byte, which Windows allows even in
  // an empty file.
  OVERLAPPED whole{};
  const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
  if (LockFileEx(static_cast<HANDLE>(handle_), flags, 0, 1, 0, &whole)) return true;
  const DWORD code = GetLastError();
  if (code != ERROR_LOCK_VIOLATION && code != ERROR_IO_PENDING) error = WindowsError(code);
  return false;
#else
  for (;;) {
    if (flock(fd_, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) error = std::strerror(errno);
    return false;
  }
#endif
}

WriterLock::~WriterLock() {
  // Closing the file lets the lock go; the file itself stays, since removing
  // it would let two writers lock two different files of one name.
#ifdef _WIN32
  if (handle_ != nullptr) CloseHandle(static_cast<HANDLE>(handle_));
#else
  if (fd_ >= 0) close(fd_);
#endif
}

void RemoveUnfinished(const std::string& folder) {
  std::error_code error;
  // Gathered first and removed after the walk, since it is unspecified whether a running
  // directory_iterator notices removals.
  std::vector<std::filesystem::path> leftovers;
  for (std::filesystem::directory_iterator it(PathOf(folder), error), end; !error && it != end; it.increment(error)) {
    std::string name = Utf8Of(it->path().filename());
    std::uint64_t number = 0;
    if (!name.ends_with(kUnfinished)) continue;
    name.resize(name.size() - kUnfinished.size());
    if (IndexNumber(name, RegisterKind::kCorporations, number) || IndexNumber(name, RegisterKind::kInvoiceIssuers, number)) {
      leftovers.push_back(it->path());
    }
  }
  for (const std::filesystem::path& path : leftovers) std::filesystem::remove(path, error);
}

void RemoveOlderIndexFiles(const std::string& folder, std::uint64_t newest, RegisterKind kind) {
  for (const IndexFile& file : ListIndexFiles(folder, kind)) {
    // The list rises by number: with files 0, 3 and 5 and `newest` 5, the loop removes 0 and 3 and
    // stops at 5.
    if (file.number >= newest) break;
    std::error_code ignored;  // still mapped by a reader on Windows: a later writer removes it
    std::filesystem::remove(PathOf(file.path), ignored);
  }
}

void SyncFolder([[maybe_unused]] const std::string& folder) {
#ifndef _WIN32
  // A rename changes the folder's entries, so the folder itself is synced. This is best effort:
  // the caller is not told of a failure.
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
#endif
}
