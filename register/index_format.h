#pragma once

// The register index's format, encoded and decoded side by side: the
// header, the sources, the block table, the records and each record's text,
// with the varints and checksums they use. docs/register-format.md
// describes the same byte by byte; tests/register/golden/ pins it.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace register_format {
inline constexpr char kMagic[8] = {'P', 'E', 'L', 'I', 'N', 'R', 'E', 'G'};
// Format 3 added to each record the date of the file its row came from and
// (corporations) its latest mark, so that a later run compares rows of one
// update date as one run does. Format 2 added withdrawn records and their
// count, and took CRC-32C for CRC-32; format 1 had neither, and reads the
// same otherwise.
inline constexpr std::uint32_t kVersion = 3, kOldestVersion = 1;
inline constexpr std::size_t kHeaderSize = 128;
inline constexpr std::size_t kRecordSize = 48;
inline constexpr std::size_t kRecordSizeBefore3 = 40;  // formats 1 and 2: the fields up to the file date
inline constexpr std::size_t RecordSizeOf(std::uint32_t version) { return version >= 3 ? kRecordSize : kRecordSizeBefore3; }
inline constexpr std::size_t kBlockRecords = 128;
inline constexpr std::size_t kBlockEntrySize = 16;
inline constexpr std::size_t kMostRecordText = 0xFFFF;  // bytes of text a record may have

inline constexpr std::size_t kVersionAt = 8;  // the one header field read before the rest
// A record of this process is a withdrawn number, kept so that an older row
// applied later cannot bring it back; it answers as no corporation.
inline constexpr std::uint8_t kWithdrawnProcess = 99;
// Record fields, by offset.
// The text's offset takes 6 bytes, its length 2.
inline constexpr std::size_t kNumberAt = 0, kSuccessorAt = 8, kTextOffsetAt = 16, kTextLengthAt = 22, kTextCrcAt = 24,
                             kCloseDateAt = 28, kUpdateDateAt = 32, kKindAt = 36, kProcessAt = 38, kCauseAt = 39;
// Since format 3, in both registers: the date of the file the record's row
// came from (YYYYMMDD, as the sources give it), and its marks.
inline constexpr std::size_t kFileDateAt = 40, kMarksAt = 44;
inline constexpr std::uint8_t kMarkedLatest = 1;  // a corporate row marked latest (最新履歴 1)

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


// Which register an index holds (header offset 88; zero in the corporate
// register's files, and in every file of format 1).
enum class RegisterKind : std::uint32_t { kCorporations = 0, kInvoiceIssuers = 1 };

// The header's fields.
struct IndexHeader {
  std::uint32_t version = kVersion;
  std::uint32_t checksum = 0;
  std::uint64_t count = 0, file_size = 0, text_size = 0, sources_at = 0, sources_size = 0, blocks_at = 0,
                block_count = 0, records_at = 0, withdrawn = 0;
  RegisterKind kind = RegisterKind::kCorporations;
};
void EncodeHeader(const IndexHeader& header, char* to);  // kHeaderSize bytes
IndexHeader DecodeHeader(const char* from);
// Whether the regions lie in order, sized by the counts (records of the
// header's version's size), and fill a file of `file_size` bytes.
bool RegionsFit(const IndexHeader& header, std::uint64_t file_size);
// The index's checksum function, by the format's version: zlib's CRC-32
// for format 1, CRC-32C since.
using ChecksumFunction = std::uint32_t (*)(std::uint32_t, const void*, std::size_t);
ChecksumFunction ChecksumOf(std::uint32_t version);
// The header's checksum: of the header with its checksum field as zero,
// then of the sources and the blocks (`rest`, `rest_size` bytes).
std::uint32_t HeaderChecksum(const char* header, const char* rest, std::uint64_t rest_size, ChecksumFunction checksum);

// A block table entry: the block's first number and its records' checksum.
void EncodeBlock(char* to, std::uint64_t first_number, std::uint32_t checksum);
inline std::uint64_t BlockFirstNumber(const char* entry) { return Load<std::uint64_t>(entry); }
inline std::uint32_t BlockChecksum(const char* entry) { return Load<std::uint32_t>(entry + 8); }

// A length as a base-128 varint, lowest seven bits first: inline, with one
// append of its bytes, as the name index writes one for every place of
// every pair of characters.
inline void PutVarint(std::uint64_t value, std::string& to) {
  char bytes[10];
  std::size_t length = 0;
  while (value >= 0x80) {
    bytes[length++] = static_cast<char>((value & 0x7F) | 0x80);
    value >>= 7;
  }
  bytes[length++] = static_cast<char>(value);
  to.append(bytes, length);
}
// False where it runs past `end` or past 32 bits.
bool GetVarint(const char*& at, const char* end, std::uint64_t& value);
}  // namespace register_format

using register_format::RegisterKind;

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
  // The date of the file its row came from, and whether the row was marked
  // latest; 0 and true in a record of format 2 or before, which holds neither.
  std::uint32_t file_date = 0;
  bool latest = true;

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
  bool difference_rows = false;  // rows only difference files hold: past states, deletions of registrations
  RegisterKind register_kind = RegisterKind::kCorporations;  // the register its rows went to
};

namespace register_format {
// A record's codes and dates (all but its number and where its text is),
// from a row of a file or an entry of an index alike.
template <class Fields>
void EncodeCodes(const Fields& fields, char* record) {
  Store<std::uint64_t>(record + kSuccessorAt, fields.successor);
  Store<std::uint32_t>(record + kCloseDateAt, fields.close_date);
  Store<std::uint32_t>(record + kUpdateDateAt, fields.update_date);
  Store<std::uint16_t>(record + kKindAt, fields.kind);
  Store<std::uint8_t>(record + kProcessAt, fields.process);
  Store<std::uint8_t>(record + kCauseAt, fields.close_cause);
}
// A whole record of `record_size` bytes (by the index's version), its text
// left unread.
void DecodeRecord(const char* record, RegisterEntry& entry, std::size_t record_size = kRecordSize);

// A record's text: its fields, each as its length and its bytes.
void AppendText(std::initializer_list<std::string_view> fields, std::string& to);
// False where the fields run past `end`.
bool DecodeText(const char* at, const char* end, RegisterEntry& entry);
bool DecodeFields(const char* at, const char* end, std::initializer_list<std::string_view*> fields);

// The sources region: a line per file read.
std::string EncodeSources(const std::vector<RegisterSource>& sources);
std::vector<RegisterSource> DecodeSources(std::string_view text);
}  // namespace register_format

// The invoice issuers' register keeps every registration period a number
// has had: a record is one period, and its key (where a corporate record
// holds its number) is the number followed by the day the period began, so
// that a number's periods lie side by side in the order they began. The
// rest of the file is as the corporate register's.
namespace invoice_format {
inline constexpr int kDayBits = 20;  // days since 1900-01-01: until the year 4770
static_assert(std::uint64_t{9999999999999} < std::uint64_t{1} << (64 - kDayBits));
// Days since 1900-01-01 of a date held as YYYYMMDD; 0 for 0.
std::uint32_t DayOf(std::uint32_t date);
inline std::uint64_t PeriodKey(std::uint64_t number, std::uint32_t registration_date) {
  return number << kDayBits | DayOf(registration_date);
}
inline std::uint64_t NumberOfKey(std::uint64_t key) { return key >> kDayBits; }
// The first key of a number and the first past it.
inline std::uint64_t FirstKey(std::uint64_t number) { return number << kDayBits; }
inline std::uint64_t EndKey(std::uint64_t number) { return (number + 1) << kDayBits; }

// Record fields, by offset; the key, the text's place and its checksum, the
// update date and the process lie where a corporate record has its number,
// text, update date and process.
inline constexpr std::size_t kKeyAt = 0, kRegistrationDateAt = 8, kDisposalDateAt = 12, kExpireDateAt = 28,
                             kUpdateDateAt = 32, kKindAt = 36, kCountryAt = 37, kProcessAt = 38, kFlagsAt = 39;
static_assert(kUpdateDateAt == register_format::kUpdateDateAt && kProcessAt == register_format::kProcessAt);
inline constexpr std::uint8_t kLatestFlag = 1, kCorrectionFlag = 2;
inline constexpr std::uint8_t kDeletedProcess = register_format::kWithdrawnProcess;
}  // namespace invoice_format

// One registration period of an invoice issuer's number.
struct InvoiceEntry {
  std::uint64_t number = 0;
  std::uint32_t registration_date = 0, update_date = 0, disposal_date = 0, expire_date = 0;  // YYYYMMDD; 0: none
  std::uint8_t process = 0;  // 1 new, 2 change, 3 expired, 4 cancelled, 99 deleted
  std::uint8_t kind = 0;     // 1 individual, 2 corporation or association
  std::uint8_t country = 0;  // 1 domestic, 2 specified foreign, 3 other foreign
  bool latest = false, correction = false;
  // UTF-8, in the mapped file.
  std::string_view name, kana, trade_name, popular_name, address, address_request, address_inside;
  std::uint64_t text_offset = 0;
  std::uint16_t text_length = 0;
  std::uint32_t text_crc = 0;
  std::uint32_t file_date = 0;  // the date of the file its row came from; 0 before format 3
};

namespace invoice_format {
// A record's codes and dates, from a row of a file or an entry of an index.
template <class Fields>
void EncodeCodes(const Fields& fields, char* record) {
  using register_format::Store;
  Store<std::uint32_t>(record + kRegistrationDateAt, fields.registration_date);
  Store<std::uint32_t>(record + kDisposalDateAt, fields.disposal_date);
  Store<std::uint32_t>(record + kExpireDateAt, fields.expire_date);
  Store<std::uint32_t>(record + kUpdateDateAt, fields.update_date);
  Store<std::uint8_t>(record + kKindAt, fields.kind);
  Store<std::uint8_t>(record + kCountryAt, fields.country);
  Store<std::uint8_t>(record + kProcessAt, fields.process);
  Store<std::uint8_t>(record + kFlagsAt, static_cast<std::uint8_t>((fields.latest ? kLatestFlag : 0) |
                                                                    (fields.correction ? kCorrectionFlag : 0)));
}
void DecodeRecord(const char* record, InvoiceEntry& entry, std::size_t record_size = register_format::kRecordSize);
bool DecodeText(const char* at, const char* end, InvoiceEntry& entry);
}  // namespace invoice_format
