#pragma once

// The index of a register's names (names.N.idx beside register.N.idx,
// invoice-names.N.idx beside invoice.N.idx), so that a search by name never
// reads the register through: each record's name, folded and without its
// legal form, and its reading (フリガナ), in two tables of record places
// sorted by those keys (equal keys and beginnings by binary search), and
// the places whose name holds each pair of characters (a word inside a
// name). Only every 16th key is stored (the fences); the others are the
// register's own text, folded when compared, so the index stays small. The
// format is in docs/register-format.md; the file is checked in chunks of a
// page, each the first time it is read, and refused when it belongs to
// another register. This is its reader; its format is in
// name_index_format.h, its build in name_index_build.h.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "register_files.h"
#include "name_index_format.h"
#include "register_folder.h"
#include "register_index.h"

// A register's name and reading at record `position`: for the invoice
// issuers, the period's name and kana. False where the record's block or
// text is damaged; `listed` false where the record names nobody to list
// (a withdrawn number, a deleted period, a period a later one of its
// number replaces).
bool NamesAt(const RegisterIndex& index, std::uint64_t position, std::string_view& name, std::string_view& reading,
             bool& listed);

enum class NameIndexProblem { kNone, kMissing, kUnreadable, kNotAnIndex, kOtherVersion, kTruncated, kTrailingBytes,
                              kDamaged, kOtherRegister };

class NameIndex {
 public:
  // For a few searches (the names of a command line), the name index's
  // and the register's pages are read one by one as touched; for many (a
  // list), with the system's read-around, which reads most of either file
  // in large requests.
  enum class Searches { kMany, kFew };
  // The name index of `index` (kept by the caller while this lives), or
  // null with the problem and its detail.
  static std::unique_ptr<NameIndex> Open(const RegisterIndex& index, NameIndexProblem& problem, std::string& detail,
                                         Searches searches = Searches::kMany);

  enum class Table { kNames, kReadings };
  enum class Result { kOk, kIndexDamaged, kRegisterDamaged };
  // The places whose key is `key`.
  Result Equal(Table table, std::string_view key, std::vector<std::uint32_t>& places) const;
  // The places whose key begins with `key` and is longer, at most `most`
  // of them (`more` set where there were more).
  Result Prefixed(Table table, std::string_view key, std::size_t most, std::vector<std::uint32_t>& places,
                  bool& more) const;
  // The places whose name holds every pair of characters of `core` (two
  // characters at least): candidates, each to be confirmed; at most `most`.
  Result Containing(std::string_view core, std::size_t most, std::vector<std::uint32_t>& places, bool& more) const;

  const std::string& path() const { return path_; }
  std::uint64_t file_size() const { return file_->size(); }
  const RegisterIndex& register_index() const { return index_; }

 private:
  NameIndex(const RegisterIndex& index, std::unique_ptr<MappedFile> file) : index_(index), file_(std::move(file)) {}
  bool Intact(std::uint64_t offset, std::uint64_t size) const;
  // The key of a table's entry; nullopt where the register is damaged.
  std::optional<std::string> KeyAt(Table table, std::uint32_t place) const;
  // The first fence whose key is not less than `key`.
  Result FenceBound(Table table, std::string_view key, std::uint64_t& fence) const;
  // The first entry whose key is not less than `key`.
  Result Bound(Table table, std::string_view key, std::uint64_t& at) const;
  // The names equal to `key`, by their keys' checksums.
  Result EqualNames(std::string_view key, std::vector<std::uint32_t>& places) const;
  // Each place of `table` from the first key not below `key`, with its key,
  // until `visit` says to stop.
  Result EachFrom(Table table, std::string_view key,
                  const std::function<bool(std::uint32_t, const std::string&)>& visit) const;

  const RegisterIndex& index_;
  std::unique_ptr<MappedFile> file_;
  std::string path_;
  name_format::Header header_;
  mutable std::vector<std::uint8_t> checked_;  // per chunk: 0 not yet, 1 intact, 2 damaged
  // A table's fence key `fence`; false where the file is damaged.
  bool FenceKey(Table table, std::uint64_t fence, std::string_view& key) const;
  std::uint64_t fences_at_[2] = {0, 0};  // each table's fences: their offsets, then their text
};

// The key a name is filed under in the names table, and a reading in the
// readings table.
std::string NameKey(std::string_view name);
std::string ReadingKey(std::string_view reading);
