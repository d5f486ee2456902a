#pragma once

// The registers' folder: the corporations' and the invoice issuers', each
// in index files of its own, under one writer lock. Each import writes a new index file under the next
// number (register.N.idx), complete before it appears under that name, and
// readers open the highest-numbered one. No file that a reader may have
// mapped is ever replaced, which Windows would refuse; older ones are
// removed once they are no longer the newest (where a reader on Windows
// still maps one, by a later writer). Writers exclude each other through a
// lock on a file in the folder; readers take no lock.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "index_format.h"

struct IndexFile {
  std::uint64_t number = 0;  // 0: register.idx, as earlier versions named it
  std::string path;
};

// The folder's index files of one register, oldest first; none where there
// is no folder.
std::vector<IndexFile> ListIndexFiles(const std::string& folder, RegisterKind kind = RegisterKind::kCorporations);
// The name of the index file with number `number`, in `folder`.
std::string IndexFilePath(const std::string& folder, std::uint64_t number,
                          RegisterKind kind = RegisterKind::kCorporations);
// What a new index is written as before it is complete.
std::string UnfinishedPath(const std::string& final_path);

// What stands where the folder should be.
enum class FolderState { kFolder, kMissing, kFile, kDanglingLink, kOther };
FolderState StateOfFolder(const std::string& folder, std::string& link_target);

// The lock that writers of one folder hold while they write.
class WriterLock {
 public:
  // Takes the lock; where another writer holds it, calls `waiting` once and
  // waits for it. Null with the reason in `error` where the lock file cannot
  // be opened.
  template <class Waiting>
  static std::unique_ptr<WriterLock> Take(const std::string& folder, std::string& error, Waiting waiting) {
    std::unique_ptr<WriterLock> lock = Open(folder, error);
    if (lock && !lock->TryLock(false, error)) {
      if (!error.empty()) return nullptr;
      waiting();
      if (!lock->TryLock(true, error)) return nullptr;
    }
    return lock;
  }
  ~WriterLock();
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;

 private:
  WriterLock() = default;
  static std::unique_ptr<WriterLock> Open(const std::string& folder, std::string& error);
  // False with `error` empty where another writer holds it and `wait` is false.
  bool TryLock(bool wait, std::string& error);
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

// Removes what a writer killed midway left behind (unfinished index files).
// Only for the holder of the writer lock.
void RemoveUnfinished(const std::string& folder);
// Removes the index files older than `newest`; those that cannot be removed
// yet (mapped by a reader, on Windows) stay for a later writer.
void RemoveOlderIndexFiles(const std::string& folder, std::uint64_t newest,
                           RegisterKind kind = RegisterKind::kCorporations);
// Makes the folder's entries (a rename into it) durable; Linux only.
void SyncFolder(const std::string& folder);
