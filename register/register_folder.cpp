/*
 * Names, finds, commits and clears away the numbered index files of a folder shared by writers and
 * readers. The same name parsers serve the listing, the choice of the next number, the check of
 * register.current and the cleanup, so a change to a name's form reaches them all. A writer holds
 * WriterLock, numbers its files with NextIndexNumber, switches readers over with
 * CommitCurrentFiles and only then calls RemoveLeftovers, since files the old list names must
 * outlast it. Readers go through ReadCurrentFiles, without the lock.
 */
#include "register_folder.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "text/fd_stream.h"
#include "text/new_file.h"
#include "text/utf8_path.h"

#ifdef _WIN32
#include <windows.h>

#include "text/windows_error.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

// The unfinished ending follows the usual one, so register.3.idx.new does not end in .idx and is
// not listed as an index file.
constexpr std::string_view kSuffix = ".idx", kUnfinished = ".new";
constexpr std::string_view kCurrentName = "register.current", kListHead = "pelinor registers 1";
constexpr std::size_t kLongestList = 4096;  // a writer writes three short lines
constexpr RegisterKind kKinds[] = {RegisterKind::kCorporations, RegisterKind::kInvoiceIssuers};

// How register.current names each register's file.
std::string_view KeyOf(RegisterKind kind) {
  return kind == RegisterKind::kInvoiceIssuers ? "invoice-issuers" : "corporations";
}

// Each register's files: the corporations' register.N.idx, the invoice
// issuers' invoice.N.idx.
std::string_view PrefixOf(RegisterKind kind) {
  return kind == RegisterKind::kInvoiceIssuers ? "invoice." : "register.";
}

// The number of an index file's name; false where it is not one.
bool IndexNumber(std::string_view name, RegisterKind kind, std::uint64_t& number) {
  // The unnumbered name counts as 0, below every numbered file, and exists for the corporations
  // only.
  if (kind == RegisterKind::kCorporations && name == "register.idx") {
    number = 0;
    return true;
  }
  const std::string_view prefix = PrefixOf(kind);
  if (!name.starts_with(prefix) || !name.ends_with(kSuffix)) return false;
  const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - kSuffix.size());
  // Eighteen digits stay below 10^18, which 64 bits hold without overflow. Refusing a leading zero
  // gives each number one spelling, and keeps register.0.idx from sharing number 0 with
  // register.idx.
  if (digits.empty() || digits.size() > 18 || digits.front() == '0') return false;
  number = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return true;
}

// A name index's file is named after its register's: names.N.idx beside
// register.N.idx (names.idx beside register.idx), invoice-names.N.idx
// beside invoice.N.idx.
std::string_view NamesPrefixOf(RegisterKind kind) {
  return kind == RegisterKind::kInvoiceIssuers ? "invoice-names." : "names.";
}

// The number of a name index's file name; false where it is not one.
bool NameIndexNumber(std::string_view name, RegisterKind kind, std::uint64_t& number) {
  const std::string_view prefix = NamesPrefixOf(kind);
  if (!name.starts_with(prefix)) return false;
  // With the prefix swapped, IndexNumber judges the rest: names.3.idx becomes register.3.idx,
  // number 3, and names.idx becomes register.idx, number 0.
  const std::string register_name = std::string(PrefixOf(kind)) + std::string(name.substr(prefix.size()));
  return IndexNumber(register_name, kind, number);
}

// register.current's text: its first line, then a line "KEY NAME" for each
// register imported, at most one each; false where it is anything else.
bool ParseCurrentList(std::string_view text, const std::string& folder, CurrentFiles& current) {
  if (!text.starts_with(kListHead) || !text.ends_with('\n')) return false;
  std::size_t at = kListHead.size();
  // The text ends in a line break and the head holds none, so at least one character follows the
  // head and this read is in range.
  if (text[at++] != '\n') return false;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    bool known = false;
    for (const RegisterKind kind : kKinds) {
      const std::string_view key = KeyOf(kind);
      if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != ' ') continue;
      const std::string_view name = line.substr(key.size() + 1);
      std::uint64_t number = 0;
      // IndexNumber admits only digits between prefix and ending, so a line cannot lead to a path
      // outside the folder. A second line for the same register finds its place filled and is
      // refused.
      if (!IndexNumber(name, kind, number) || !current.Of(kind).empty()) return false;
      current.Of(kind) = JoinPath(folder, std::string(name));
      known = true;
    }
    if (!known) return false;
  }
  return true;
}

// Reads register.current; `absent` set where there is none.
CurrentListing ReadCurrentList(const std::string& folder, CurrentFiles& current, std::string& detail, bool& absent) {
  current = {};
  absent = false;
  int fd = fd_io::OpenForReading(CurrentListPath(folder));
#ifdef _WIN32
  // While a writer renames a new list over it, Windows refuses to open the
  // file for a moment rather than give either one; the rename is quick.
  for (int waited = 0; fd < 0 && errno == EACCES && waited < 200; ++waited) {
    Sleep(10);
    fd = fd_io::OpenForReading(CurrentListPath(folder));
  }
#endif
  if (fd < 0) {
    absent = errno == ENOENT;
    detail = std::strerror(errno);
    return CurrentListing::kUnreadable;
  }
  std::string text;
  char buffer[1024];
  for (;;) {
    const auto got = fd_io::Read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      detail = std::strerror(errno);
      fd_io::Close(fd);
      return CurrentListing::kUnreadable;
    }
    // Testing the length after each read bounds what is held: at most 4096 bytes plus one buffer
    // of 1024, 5120 in all, however long the file is.
    if (got == 0 || text.size() > kLongestList) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  fd_io::Close(fd);
  if (text.size() > kLongestList || !ParseCurrentList(text, folder, current)) {
    // Parsing may have stored one register's file before it refused a later line; half a list must
    // not reach the caller.
    current = {};
    return CurrentListing::kDamaged;
  }
  return CurrentListing::kListed;
}

}  // namespace

std::vector<IndexFile> ListIndexFiles(const std::string& folder, RegisterKind kind) {
  std::vector<IndexFile> files;
  std::error_code error;
  // A folder that cannot be opened sets `error` and ends the loop at once, giving an empty list. A
  // failure midway keeps the files found so far; nothing is thrown.
  for (std::filesystem::directory_iterator it(PathOf(folder), error), end; !error && it != end; it.increment(error)) {
    const std::string name = Utf8Of(it->path().filename());
    std::uint64_t number = 0;
    if (IndexNumber(name, kind, number)) files.push_back({number, JoinPath(folder, name)});
  }
  // Sorted by number, not by name, which would put register.10.idx before register.9.idx;
  // NewestIndexFiles relies on the last being the highest.
  std::sort(files.begin(), files.end(), [](const IndexFile& a, const IndexFile& b) { return a.number < b.number; });
  return files;
}

std::string IndexFilePath(const std::string& folder, std::uint64_t number, RegisterKind kind) {
  return JoinPath(folder, std::string(PrefixOf(kind)) + std::to_string(number) + std::string(kSuffix));
}

std::string NameIndexPathFor(const std::string& register_path) {
  const std::filesystem::path path = PathOf(register_path);
  const std::string name = Utf8Of(path.filename());
  // Kept only for a file whose name is not an index file's. Otherwise the prefix is swapped below:
  // invoice.3.idx leaves 3.idx and gives invoice-names.3.idx, and register.idx leaves idx and
  // gives names.idx.
  std::string names_name = "names-of-" + name;
  for (const RegisterKind kind : kKinds) {
    std::uint64_t number = 0;
    if (IndexNumber(name, kind, number)) names_name = std::string(NamesPrefixOf(kind)) + name.substr(PrefixOf(kind).size());
  }
  return Utf8Of(path.parent_path() / PathOf(names_name));
}

std::string UnfinishedPath(const std::string& final_path) { return final_path + std::string(kUnfinished); }

FolderState StateOfFolder(const std::string& folder, std::string& link_target) {
  std::error_code error;
  const std::filesystem::path path = PathOf(folder);
  // The entry itself is examined first, then what it leads to: the second look alone would report
  // a link without a target as missing.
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
  // Sharing is granted in full so that a second writer can open the file while the first holds it,
  // and then meet the lock itself.
  const HANDLE handle = CreateFileW(PathOf(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = WindowsError(GetLastError());
    return nullptr;
  }
  lock->handle_ = handle;
#else
  // O_CLOEXEC keeps the descriptor from programs this process starts, which would otherwise hold
  // the lock on after the writer closed it.
  lock->fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lock->fd_ < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
#endif
  return lock;
}

bool WriterLock::TryLock(bool wait, std::string& error) {
  // Take tells a busy lock from a failure by whether `error` is empty, so text left from an
  // earlier call must go.
  error.clear();
#ifdef _WIN32
  OVERLAPPED whole{};
  const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
  // Every writer locks the same single byte at offset 0, which Windows allows even in an empty
  // file.
  if (LockFileEx(static_cast<HANDLE>(handle_), flags, 0, 1, 0, &whole)) return true;
  const DWORD code = GetLastError();
  if (code != ERROR_LOCK_VIOLATION && code != ERROR_IO_PENDING) error = WindowsError(code);
  return false;
#else
  for (;;) {
    if (flock(fd_, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0) return true;
    // A signal can interrupt the wait; that is neither a busy lock nor a failure, so it tries
    // again.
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

std::string CurrentListPath(const std::string& folder) { return JoinPath(folder, std::string(kCurrentName)); }

CurrentFiles NewestIndexFiles(const std::string& folder) {
  CurrentFiles newest;
  for (const RegisterKind kind : kKinds) {
    const std::vector<IndexFile> files = ListIndexFiles(folder, kind);
    if (!files.empty()) newest.Of(kind) = files.back().path;
  }
  return newest;
}

CurrentListing ReadCurrentFiles(const std::string& folder, CurrentFiles& current, std::string& detail) {
  bool absent = false;
  const CurrentListing listing = ReadCurrentList(folder, current, detail, absent);
  if (!absent) return listing;
  // A folder written before there was a register.current. A writer writes
  // one before any file of its own takes its name, so the files found
  // while there is still none are those one import left.
  const CurrentFiles newest = NewestIndexFiles(folder);
  // The list is looked for again after the scan: a writer may have committed meanwhile, and the
  // scan could then mix files of two imports. A list that has appeared is used in place of the
  // scan.
  const CurrentListing again = ReadCurrentList(folder, current, detail, absent);
  if (!absent) return again;
  current = newest;
  return CurrentListing::kNumbered;
}

std::uint64_t NextIndexNumber(const std::string& folder) {
  std::uint64_t highest = 0;
  for (const RegisterKind kind : kKinds) {
    for (const IndexFile& file : ListIndexFiles(folder, kind)) highest = std::max(highest, file.number);
  }
  // A name index a killed writer left counts too: no file is written over.
  std::error_code error;
  for (std::filesystem::directory_iterator it(PathOf(folder), error), end; !error && it != end; it.increment(error)) {
    std::string name = Utf8Of(it->path().filename());
    if (name.ends_with(kUnfinished)) name.resize(name.size() - kUnfinished.size());
    for (const RegisterKind kind : kKinds) {
      std::uint64_t number = 0;
      if (NameIndexNumber(name, kind, number)) highest = std::max(highest, number);
    }
  }
  // An empty folder gives 1. With register.3.idx and names.5.idx.new, the second loses its ending,
  // counts as 5, and the result is 6.
  return highest + 1;
}

bool CommitCurrentFiles(const std::string& folder, const CurrentFiles& current, std::string& error) {
  std::string text = std::string(kListHead) + "\n";
  for (const RegisterKind kind : kKinds) {
    if (current.Of(kind).empty()) continue;
    // Only the file's name is written, without its folder; ReadCurrentList joins it to the folder
    // it is given.
    text += std::string(KeyOf(kind)) + " " + Utf8Of(PathOf(current.Of(kind)).filename()) + "\n";
  }
  const std::string path = CurrentListPath(folder);
  // Written beside the list under the unfinished name, which RemoveLeftovers recognises if the
  // writer ends before the rename.
  const std::unique_ptr<NewFile> file = NewFile::Create(UnfinishedPath(path), error);
  if (!file) return false;
  if (!file->WriteAt(0, text.data(), text.size())) {
    error = file->WriteError();
    return false;
  }
  // Up to this rename readers find the old list, so the failures above leave the current files as
  // they were.
  if (!file->CommitAs(path, error)) return false;
  SyncFolder(folder);
  return true;
}

void RemoveLeftovers(const std::string& folder, const CurrentFiles& current) {
  std::error_code error;
  // Names are gathered before anything is removed, since what a directory iterator shows of
  // entries removed during its walk is unspecified.
  std::vector<std::string> leftovers;
  for (std::filesystem::directory_iterator it(PathOf(folder), error), end; !error && it != end; it.increment(error)) {
    const std::string name = Utf8Of(it->path().filename());
    std::string_view finished = name;
    const bool unfinished = finished.ends_with(kUnfinished);
    if (unfinished) finished.remove_suffix(kUnfinished.size());
    bool leftover = unfinished && finished == kCurrentName;
    for (const RegisterKind kind : kKinds) {
      std::uint64_t number = 0;
      // Whole paths are compared as text, so `current` must hold paths joined to this same
      // spelling of `folder`; with another spelling the current file itself would count as a
      // leftover. An empty entry makes all of that register's files leftovers.
      if (IndexNumber(finished, kind, number)) leftover = unfinished || JoinPath(folder, name) != current.Of(kind);
      // A name index stays with the register file it was made from.
      if (NameIndexNumber(finished, kind, number)) {
        leftover = unfinished || current.Of(kind).empty() ||
                   name != Utf8Of(PathOf(NameIndexPathFor(current.Of(kind))).filename());
      }
    }
    if (leftover) leftovers.push_back(name);
  }
  // In sorted order, the N-th step falls on the same removal whatever order the folder lists its
  // files in.
  std::sort(leftovers.begin(), leftovers.end());
  for (const std::string& name : leftovers) {
    std::error_code ignored;  // still mapped by a reader on Windows: a later writer removes it
    std::filesystem::remove(PathOf(JoinPath(folder, name)), ignored);
    // Counted even where the removal failed, so a file still in use does not shift the later
    // steps.
    PassWriterStep();
  }
}

void PassWriterStep() {
  // The variable is read once, at the first call; unset, or not a number, it gives 0 and no step
  // ends the process.
  static const long long exit_after = [] {
    const char* const value = std::getenv("PELINOR_EXIT_AFTER_STEP");
    return value != nullptr ? std::atoll(value) : 0;
  }();
  static std::atomic<long long> steps{0};
  // _Exit runs no destructors or exit handlers, so unfinished files stay as a kill would leave
  // them. With N at 2, the first call counts 1 and returns, and the second ends the process with
  // status 3.
  if (exit_after > 0 && ++steps == exit_after) std::_Exit(3);
}

void SyncFolder([[maybe_unused]] const std::string& folder) {
#ifndef _WIN32
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // A rename changes the folder, not the file, so the folder itself is flushed. Failure is not
  // reported: the rename has already happened.
  fsync(fd);
  close(fd);
#endif
}

void LetGoOfCachedPages([[maybe_unused]] const std::string& path) {
#ifndef _WIN32
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  // A length of 0 means up to the end of the file. Pages not yet written to the disk are not
  // dropped.
  posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  close(fd);
#endif
}
