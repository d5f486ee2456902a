#pragma once

// The local register: one file of our own format, the same on every
// platform, read through a memory mapping.
//
//   header (128 bytes)  magic, format version, counts, the regions' places,
//                       and a CRC of itself, the sources and the blocks
//   text                per record, name, furigana, prefecture, city, street
//                       and foreign address, each length-prefixed, in the
//                       order the rows came
//   sources             one line per imported file: kind, date, rows, name
//   blocks              per 128 records: the first number and a CRC of
//                       the records
//   records (40 bytes)  sorted by number: codes, dates, successor, and where
//                       the text is, with its CRC; withdrawn numbers too
//
// A lookup searches the blocks (a few pages, soon cached), then one block
// of records, then reads its text: a cold lookup reads a few pages. A block
// or a record's text is checked against its CRC the first time it is
// read, so that a damaged index is refused rather than believed, without
// reading it all first.

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "register_files.h"

namespace register_format {
inline constexpr char kMagic[8] = {'P', 'E', 'L', 'I', 'N', 'R', 'E', 'G'};
// Format 2 added withdrawn records and their count, and took CRC-32C for
// CRC-32; format 1 had neither, and reads the same otherwise.
inline constexpr std::uint32_t kVersion = 2, kOldestVersion = 1;
inline constexpr std::size_t kHeaderSize = 128;
inline constexpr std::size_t kRecordSize = 40;
inline constexpr std::size_t kBlockRecords = 128;
inline constexpr std::size_t kBlockEntrySize = 16;
inline constexpr std::size_t kMostRecordText = 0xFFFF;  // bytes of text a record may have

// Header fields, by offset.
inline constexpr std::size_t kVersionAt = 8, kCrcAt = 12, kCountAt = 16, kFileSizeAt = 24, kTextSizeAt = 32,
                             kSourcesAt = 40, kSourcesSizeAt = 48, kBlocksAt = 56, kBlockCountAt = 64, kRecordsAt = 72,
                             kWithdrawnAt = 80;
// A record of this process is a withdrawn number, kept so that an older row
// applied later cannot bring it back; it answers as no corporation.
inline constexpr std::uint8_t kWithdrawnProcess = 99;
// Record fields, by offset.
// The text's offset takes 6 bytes, its length 2.
inline constexpr std::size_t kNumberAt = 0, kSuccessorAt = 8, kTextOffsetAt = 16, kTextLengthAt = 22, kTextCrcAt = 24,
                             kCloseDateAt = 28, kUpdateDateAt = 32, kKindAt = 36, kProcessAt = 38, kCauseAt = 39;

// Little-endian, as both platforms are: a whole value is one load; a
// shorter one (the 6-byte text offset) goes byte by byte.
static_assert(std::endian::native == std::endian::little);
template <class T>
T Load(const char* at, std::size_t size = sizeof(T)) {
  T value = 0;
  if (size == sizeof(T)) {
    std::memcpy(&value, at, sizeof(T));
    return value;
  }
  for (std::size_t i = 0; i < size; ++i) value |= static_cast<T>(static_cast<unsigned char>(at[i])) << (8 * i);
  return value;
}
template <class T>
void Store(char* at, T value, std::size_t size = sizeof(T)) {
  if (size == sizeof(T)) {
    std::memcpy(at, &value, sizeof(T));
    return;
  }
  for (std::size_t i = 0; i < size; ++i) at[i] = static_cast<char>(static_cast<unsigned char>(value >> (8 * i)));
}
inline std::uint64_t LoadTextOffset(const char* record) { return Load<std::uint64_t>(record + kTextOffsetAt, 6); }
inline void StoreTextOffset(char* record, std::uint64_t offset) { Store(record + kTextOffsetAt, offset, 6); }
}  // namespace register_format

struct RegisterEntry {
  std::uint64_t number = 0;
  std::uint64_t successor = 0;
  std::uint32_t close_date = 0;   // YYYYMMDD; 0: none
  std::uint32_t update_date = 0;
  std::uint16_t kind = 0;
  std::uint8_t process = 0;
  std::uint8_t close_cause = 0;
  // UTF-8, in the mapped file.
  std::string_view name, furigana, prefecture, city, street, address_outside;
  // Where the text is, for RegisterIndex::ReadText.
  std::uint64_t text_offset = 0;
  std::uint16_t text_length = 0;
  std::uint32_t text_crc = 0;

  bool closed() const { return close_date != 0 || close_cause != 0; }
};

// One imported file, as `register info` lists it.
struct RegisterSource {
  std::string kind;  // "import" or "update"
  std::string date;  // the latest update date among its rows
  std::uint64_t taken = 0, refused = 0;
  std::string name;
  // Found while reading it, not stored: what tells a full file from a
  // difference file.
  std::uint32_t earliest_date = 0, latest_date = 0;  // YYYYMMDD
  bool past_rows = false;  // rows marked as past states, which only difference files hold
};

enum class IndexProblem { kNone, kMissing, kUnreadable, kNotAnIndex, kOtherVersion, kTruncated, kTrailingBytes, kDamaged };

class RegisterIndex {
 public:
  // The index at `path`, or null with the problem and its detail (the
  // system's reason, or the version found).
  static std::unique_ptr<RegisterIndex> Open(const std::string& path, IndexProblem& problem, std::string& detail);

  enum class Found { kYes, kNo, kDamaged };
  // `with_text` false leaves the entry's text empty and unread.
  Found Find(std::uint64_t number, RegisterEntry& entry, bool with_text = true) const;
  // For an entry found without its text: reads it; false where it is
  // damaged.
  bool ReadText(RegisterEntry& entry) const;
  // Every entry in order of number (with the withdrawn ones where asked);
  // false where a block is damaged.
  bool ForEach(const std::function<void(const RegisterEntry&)>& visit, bool with_withdrawn = false) const;

  const std::string& path() const { return path_; }
  std::uint64_t count() const { return count_; }  // records, the withdrawn ones among them
  std::uint64_t corporations() const { return count_ - withdrawn_; }
  std::uint64_t withdrawn() const { return withdrawn_; }
  std::uint64_t file_size() const { return file_->size(); }
  std::uint64_t text_size() const { return text_size_; }
  const std::vector<RegisterSource>& sources() const { return sources_; }

 private:
  explicit RegisterIndex(std::unique_ptr<MappedFile> file) : file_(std::move(file)) {}
  bool BlockIntact(std::uint64_t block) const;
  bool EntryAt(std::uint64_t index, RegisterEntry& entry, bool with_text) const;

  std::unique_ptr<MappedFile> file_;
  std::string path_;
  std::uint32_t (*crc_)(std::uint32_t, const void*, std::size_t) = nullptr;  // by the format's version
  std::uint64_t count_ = 0, block_count_ = 0, withdrawn_ = 0;
  const char* blocks_ = nullptr;
  const char* records_ = nullptr;
  const char* text_ = nullptr;
  std::uint64_t text_size_ = 0;
  std::vector<RegisterSource> sources_;
  mutable std::vector<std::uint8_t> checked_;  // per block: 0 not yet checked, 1 intact, 2 damaged
};

// The text of the sources region.
std::string SourcesText(const std::vector<RegisterSource>& sources);
