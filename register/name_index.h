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
// another register.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "register_files.h"
#include "text/new_file.h"
#include "register_folder.h"
#include "register_index.h"

namespace name_format {
inline constexpr char kMagic[8] = {'P', 'E', 'L', 'I', 'N', 'A', 'M', 'E'};
inline constexpr std::uint32_t kVersion = 2;
inline constexpr std::size_t kHeaderSize = 128;
inline constexpr std::size_t kChunkSize = 4096;  // bytes after the chunk table checked by one checksum: a page
inline constexpr std::size_t kGramEntrySize = 16;
// A names table's entry: the record's place and its key's CRC-32C, so that
// a search for a name reads the register only for the entries whose key
// may be it; a readings table's entry: the place alone.
inline constexpr std::size_t kNameEntrySize = 8;
inline constexpr std::size_t kReadingEntrySize = 4;

struct Header {
  std::uint32_t version = kVersion;
  std::uint32_t checksum = 0;  // of the header (this field zero) and the chunk table
  std::uint64_t file_size = 0;
  RegisterKind kind = RegisterKind::kCorporations;
  // The register it was made from: its size, record count and header checksum.
  std::uint64_t register_size = 0, register_count = 0;
  std::uint32_t register_checksum = 0;
  std::uint64_t chunk_count = 0;
  std::uint64_t names = 0, names_at = 0, readings = 0, readings_at = 0;
  std::uint64_t grams = 0, grams_at = 0, postings_at = 0, postings_size = 0;
  std::uint64_t fences_size = 0;  // the fences, after the postings, to the end of the file
};
// A table's every kFenceEvery-th key is kept in the file (its fences), so
// that a binary search reads the register only in its last steps.
inline constexpr std::size_t kFenceEvery = 16;
inline std::uint64_t FenceCount(std::uint64_t entries) { return (entries + kFenceEvery - 1) / kFenceEvery; }
void EncodeHeader(const Header& header, char* to);  // kHeaderSize bytes
Header DecodeHeader(const char* from);
// Whether the regions lie in order after the chunk table, sized by their
// counts, and end where the file does.
bool RegionsFit(const Header& header);
// The header's checksum, over the header with its checksum field zero and
// the chunk table.
std::uint32_t HeaderChecksum(const char* header, const char* chunk_table, std::uint64_t chunks);
}  // namespace name_format

// A register's name and reading at record `position`: for the invoice
// issuers, the period's name and kana. False where the record's block or
// text is damaged; `listed` false where the record names nobody to list
// (a withdrawn number, a deleted period, a period a later one of its
// number replaces).
bool NamesAt(const RegisterIndex& index, std::uint64_t position, std::string_view& name, std::string_view& reading,
             bool& listed);

// Writes the name index of `index` to `file`; false with the reason in
// `error` (the register damaged, or the write failed). The register's
// pages are let go of as they are read, and the places of the pairs of
// characters gathered in stretches of pairs of about `gram_memory` bytes at
// a time, so that the build holds little more than the keys: for the
// national register, about half the size of the register.
inline constexpr std::uint64_t kGramMemory = std::uint64_t{96} << 20;
bool WriteNameIndex(const RegisterIndex& index, NewFile& file, std::string& error,
                    std::uint64_t gram_memory = kGramMemory);
// How the build shares the register among its threads (the index is the
// same however it does): `threads` (0: one a core), reading the register
// first in `first_parts` parts (0: one a thread), `batch` records taken at a
// time, and a thread with nothing left to read taking half of what is left
// of another's part where at least `least_stolen` records are (0: never,
// the plain path).
struct NameIndexBuild {
  std::size_t threads = 0, first_parts = 0;
  std::uint64_t batch = 1024;
#if defined(PELINOR_PLAIN_PATHS)
  std::uint64_t least_stolen = 0;
#else
  std::uint64_t least_stolen = 16384;
#endif
};
bool WriteNameIndex(const RegisterIndex& index, NewFile& file, std::string& error, std::uint64_t gram_memory,
                    const NameIndexBuild& build);

// The name indexes of an import's registers: each made from its register's
// complete, not yet committed file, and given its name (under the
// register's number) before register.current names the register, so that
// a reader never finds a register without its name index; a writer's
// leftovers go with RemoveLeftovers.
class NameIndexWrites {
 public:
  // `unfinished` is the register's file as written, `target` the name it
  // will take; false with the reason in `error`.
  bool Build(const std::string& unfinished, const std::string& target, RegisterKind kind, std::string& error);
  bool Commit(std::string& error);

 private:
  struct Pending {
    std::unique_ptr<NewFile> file;
    std::string path;
  };
  std::vector<Pending> pending_;
};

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
