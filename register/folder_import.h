#pragma once

// Files imported into the registers' folder as one transaction: under the
// writer lock, a builder for each register a file is given for (an update
// adds to the register's own records), the files ranked by their dates,
// both registers' new files written under one number and committed at once
// through register.current, the files they replace removed, each with its
// name index. It puts nothing in words: what it met comes back as values,
// for `register import` / `register update` and the list window's 「登録簿」
// and 「最新にする」 to say in their own.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "text/byte_source.h"
#include "index_format.h"
#include "register_folder.h"
#include "register_import.h"
#include "register_index.h"

struct FolderImport {
  std::vector<std::string> files;
  bool update = false;  // adds difference files to the registers; else full files replace them
  std::string folder;   // empty: none known
  FileOpener open;      // what is read as a stream (standard input, a small CSV)
};

// How far the file at hand has been read.
struct ImportProgress {
  std::size_t file = 0, files = 0;  // the file at hand, of how many
  std::uint64_t read = 0;           // its bytes read so far
  std::optional<std::uint64_t> size;
  // The whole import's share read, from 0 to 1: each file an equal share,
  // read in proportion to its bytes; none where the file's size is unknown.
  std::optional<double> Done() const;
};

// Told as the import goes; each may be empty.
struct FolderImportWatch {
  std::function<void()> waiting;                      // once, where another writer holds the lock
  std::function<void()> reading_begins;               // once, before the first file is read
  std::function<void()> reading_ends;                 // once, after the last file was read whole
  std::function<void(const ImportProblem&)> problem;  // each as it is met
  std::function<void(const ImportProgress&)> progress;  // every few thousand rows
};

// Why the registers were left as they were.
struct ImportRefusal {
  enum class Kind {
    kNone,
    kFullFileForUpdate,        // file: a full file given to an update
    kDifferenceFileForImport,  // file: every file given to an import a day's changes
    kUnprovenFullFile,         // file: what would replace a register is not shown to be a full file
    kOlderThanRegister,        // file: a full file older than the register it would replace; detail: the register's date
    kNoFolder,                 // no folder known
    kFolderUnusable,           // folder_state (never kFolder); detail: a dangling link's target
    kCannotMakeFolder,         // detail: the system's reason
    kCannotLock,               // detail: the system's reason
    kRegisterUnusable,         // an update's register: register_kind, file (empty: none), index_problem, detail
    kFileUnusable,             // a file given cannot be used, as the problem met said
    kCannotWrite,              // detail: the system's reason
  };
  Kind kind = Kind::kNone;
  std::string file;
  std::string detail;
  std::string file_date;  // kOlderThanRegister: the file's own, YYYY-MM-DD
  FolderState folder_state = FolderState::kFolder;
  RegisterKind register_kind = RegisterKind::kCorporations;
  IndexProblem index_problem = IndexProblem::kNone;
};

// One register as the import wrote it.
struct WrittenRegister {
  RegisterKind kind = RegisterKind::kCorporations;
  std::string path;
  std::uint64_t entries = 0;        // corporations, or registration periods
  std::uint64_t skipped_older = 0;  // rows older than the register's state of their number
  std::uint64_t bytes = 0;          // the index file's size
};

struct FolderImportResult {
  ImportRefusal refusal;  // kNone: imported
  bool waited = false;    // for another writer
  std::vector<ImportProblem> problems;  // as the watch was told them
  // The files read, each with what it gave, once all were read and fit the
  // command; the registers written then, in the order their first files came.
  std::vector<RegisterSource> files;
  std::vector<WrittenRegister> written;
  bool imported() const { return refusal.kind == ImportRefusal::Kind::kNone; }
};

FolderImportResult ImportIntoFolder(const FolderImport& request, const FolderImportWatch& watch = {});
