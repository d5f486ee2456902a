#pragma once

// The registers' folder: the corporations' and the invoice issuers', each
// in index files of its own, each with its name index (names.N.idx,
// invoice-names.N.idx), under one writer lock. Each import writes its
// new index files under one number, above every file of either register
// (register.N.idx, invoice.N.idx), each complete before it appears under
// that name; then, as its one commit, a new register.current, which names
// the file of each register that readers open, so that a reader finds both
// registers of one import, or both of the one before. No file that a reader
// may have mapped is ever replaced, which Windows would refuse; every writer
// removes the index files of both registers that register.current does not
// name (where a reader on Windows still maps one, a later writer does).
// Writers exclude each other through a lock on a file in the folder;
// readers take no lock.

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
// The name index's file for a register's file, beside it: register.3.idx's
// names.3.idx, invoice.3.idx's invoice-names.3.idx, register.idx's
// names.idx; it goes and comes with its register's file.
std::string NameIndexPathFor(const std::string& register_path);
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

// The index file of each register that readers open, as paths; empty where
// the register has not been imported.
struct CurrentFiles {
  std::string corporations, invoice_issuers;
  std::string& Of(RegisterKind kind) { return kind == RegisterKind::kInvoiceIssuers ? invoice_issuers : corporations; }
  const std::string& Of(RegisterKind kind) const {
    return kind == RegisterKind::kInvoiceIssuers ? invoice_issuers : corporations;
  }
  bool operator==(const CurrentFiles&) const = default;
};

// register.current, the file that names them.
std::string CurrentListPath(const std::string& folder);

enum class CurrentListing {
  kListed,      // as register.current names them
  kNumbered,    // a folder written before there was a register.current: the highest-numbered of each
  kUnreadable,  // register.current cannot be read (`detail` says why)
  kDamaged,     // register.current is not what a writer writes
};
// The folder's current files, as a reader opens them: the files of one
// import, or of the one before it.
CurrentListing ReadCurrentFiles(const std::string& folder, CurrentFiles& current, std::string& detail);
// The highest-numbered index file of each register.
CurrentFiles NewestIndexFiles(const std::string& folder);

// The writer's side, for the holder of the writer lock only.
// The number a writer's new index files take: above every index file and
// name index of either register in the folder, so that none is ever written over.
std::uint64_t NextIndexNumber(const std::string& folder);
// Makes `current` the folder's current files in one step: a new
// register.current written, flushed, renamed into place and the folder
// flushed. False with the reason in `error`, the current files as they were.
bool CommitCurrentFiles(const std::string& folder, const CurrentFiles& current, std::string& error);
// Removes every index file of either register that `current` does not name,
// every name index but theirs, and every unfinished file: what a writer killed midway left, and what an
// import replaced. Those that cannot be removed yet (mapped by a reader, on
// Windows) stay for a later writer.
void RemoveLeftovers(const std::string& folder, const CurrentFiles& current);
// Makes the folder's entries (a rename into it) durable; Linux only.
void SyncFolder(const std::string& folder);
// Lets the system drop the file's pages it holds in memory (they are on
// the disk: nothing of the file changes), so that removing a file an
// import replaces frees little; Linux only.
void LetGoOfCachedPages(const std::string& path);

// Each step that changes the folder's files under the writer lock (a file
// renamed into place, register.current committed, a leftover removed)
// passes here. Where PELINOR_EXIT_AFTER_STEP=N is set in the environment,
// the writer ends at once after its N-th step, as if killed there: how the
// tests stop a writer between two steps.
void PassWriterStep();
