#pragma once

// The local register's index, read through a memory mapping; its format is
// in index_format.h and docs/register-format.md.
//
// A lookup searches the blocks (a few pages, soon cached), then one block
// of records, then reads its text: a cold lookup reads a few pages. A block
// is checked (its checksum, and its keys against the block table's) before
// any of its records is read, once, and a record's text whenever it is
// read, so that a damaged index is refused rather than believed, without
// reading it all first.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "index_format.h"
#include "register_files.h"

enum class IndexProblem { kNone, kMissing, kUnreadable, kNotAnIndex, kOtherVersion, kTruncated, kTrailingBytes, kDamaged };

class RegisterIndex {
 public:
  // The index at `path`, or null with the problem and its detail (the
  // system's reason, or the version found).
  // An index of another register than `kind` is not an index.
  static std::unique_ptr<RegisterIndex> Open(const std::string& path, IndexProblem& problem, std::string& detail,
                                             register_format::RegisterKind kind = register_format::RegisterKind::kCorporations);

  enum class Found { kYes, kNo, kDamaged };
  // `with_text` false leaves the entry's text empty and unread.
  Found Find(std::uint64_t number, RegisterEntry& entry, bool with_text = true) const;
  // For an entry found without its text: reads it; false where it is
  // damaged.
  bool ReadText(RegisterEntry& entry) const;
  // Every entry in order of number (with the withdrawn ones where asked);
  // false where a block is damaged.
  bool ForEach(const std::function<void(const RegisterEntry&)>& visit, bool with_withdrawn = false) const;

  // The records whose keys lie in [first, end), as `from` and `to`; kNo
  // where there are none, kDamaged where a block they lie in is damaged.
  // A corporate record's key is its number.
  Found FindRange(std::uint64_t first, std::uint64_t end, std::uint64_t& from, std::uint64_t& to) const;
  const char* RecordAt(std::uint64_t index) const { return records_ + index * record_size_; }
  std::size_t record_size() const { return record_size_; }  // by the format's version
  // Whether a block's records match its checksum and the block table's
  // keys (checked once).
  bool BlockIntact(std::uint64_t block) const;
  // A record's text, checked against its checksum; null where it is damaged.
  const char* TextAt(std::uint64_t offset, std::uint64_t length, std::uint32_t crc) const;

  const std::string& path() const { return path_; }
  register_format::RegisterKind kind() const { return kind_; }
  std::uint64_t count() const { return count_; }  // records, the withdrawn ones among them
  // The entries ForEach visits: corporations, or registration periods; not
  // the withdrawn records.
  std::uint64_t entries() const { return count_ - withdrawn_; }
  std::uint64_t withdrawn() const { return withdrawn_; }
  std::uint64_t file_size() const { return file_->size(); }
  const MappedFile& file() const { return *file_; }
  std::uint64_t text_size() const { return text_size_; }
  // Where a record's text starts, unchecked (null past the text): for
  // asking for it before it is read, which TextAt checks.
  const char* UncheckedText(std::uint64_t offset) const { return offset < text_size_ ? text_ + offset : nullptr; }
  const std::vector<RegisterSource>& sources() const { return sources_; }

 private:
  explicit RegisterIndex(std::unique_ptr<MappedFile> file) : file_(std::move(file)) {}
  // The first record whose key is at least `key`, in the last block whose
  // first key is at most it (count_ where none); kDamaged where that block is.
  Found LowerBound(std::uint64_t key, std::uint64_t& index) const;
  bool EntryAt(std::uint64_t index, RegisterEntry& entry, bool with_text) const;
  // Whether a block's keys rise, its first is the block table's, and its
  // last lies below the next block's.
  bool KeysFitTable(std::uint64_t block) const;
  // A record's key, its block checked first; false where it is damaged.
  bool KeyAt(std::uint64_t index, std::uint64_t& key) const;

  std::unique_ptr<MappedFile> file_;
  std::string path_;
  register_format::RegisterKind kind_ = register_format::RegisterKind::kCorporations;
  register_format::ChecksumFunction checksum_ = nullptr;  // by the format's version
  std::uint64_t count_ = 0, block_count_ = 0, withdrawn_ = 0;
  std::size_t record_size_ = register_format::kRecordSize;
  const char* blocks_ = nullptr;
  const char* records_ = nullptr;
  const char* text_ = nullptr;
  std::uint64_t text_size_ = 0;
  std::vector<RegisterSource> sources_;
  // Per block: 0 not yet checked, 1 intact, 2 damaged. Atomic so that readers on
  // several threads may share one index; checking a block twice is harmless.
  std::unique_ptr<std::atomic<std::uint8_t>[]> checked_;
};
