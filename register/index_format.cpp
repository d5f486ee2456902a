/*
 * Turns the register index between its stored bytes and structs: fixed-offset header, block table
 * and records, length-prefixed text, and tab-separated source lines. A reader takes the header's
 * version first, since it settles both the checksum function and the record size that the later
 * steps depend on. A record decodes in two steps, first its codes and the place of its text, then
 * the text itself, whose fields become views into the caller's buffer. The invoice register reuses
 * the same layout and text coding, with a key that packs a number and a start day. No state is
 * kept between calls.
 */
#include "index_format.h"

#include <algorithm>
#include <cstdlib>

#include "checksum.h"

namespace register_format {

namespace {

// Header fields, by offset.
constexpr std::size_t kChecksumAt = 12, kCountAt = 16, kFileSizeAt = 24, kTextSizeAt = 32,
                      kSourcesAt = 40, kSourcesSizeAt = 48, kBlocksAt = 56, kBlockCountAt = 64, kRecordsAt = 72,
                      kWithdrawnAt = 80, kRegisterKindAt = 88;

}  // namespace

// The checksum is stored as given. HeaderChecksum treats that field as zero, so a header can be
// encoded first, summed, and then encoded again with the result.
void EncodeHeader(const IndexHeader& header, char* to) {
  // Clears the bytes no field covers, as the header's checksum runs over all 128 of them and stale
  // ones would change it.
  std::memset(to, 0, kHeaderSize);
  std::memcpy(to, kMagic, sizeof kMagic);
  Store<std::uint32_t>(to + kVersionAt, header.version);
  Store<std::uint32_t>(to + kChecksumAt, header.checksum);
  Store<std::uint64_t>(to + kCountAt, header.count);
  Store<std::uint64_t>(to + kFileSizeAt, header.file_size);
  Store<std::uint64_t>(to + kTextSizeAt, header.text_size);
  Store<std::uint64_t>(to + kSourcesAt, header.sources_at);
  Store<std::uint64_t>(to + kSourcesSizeAt, header.sources_size);
  Store<std::uint64_t>(to + kBlocksAt, header.blocks_at);
  Store<std::uint64_t>(to + kBlockCountAt, header.block_count);
  Store<std::uint64_t>(to + kRecordsAt, header.records_at);
  Store<std::uint64_t>(to + kWithdrawnAt, header.withdrawn);
  Store<std::uint32_t>(to + kRegisterKindAt, static_cast<std::uint32_t>(header.kind));
}

// Only reads the fields: the magic is not compared, and a register kind outside the enum is
// carried through as its number. RegionsFit is the test of the sizes and offsets.
IndexHeader DecodeHeader(const char* from) {
  IndexHeader header;
  header.version = Load<std::uint32_t>(from + kVersionAt);
  header.checksum = Load<std::uint32_t>(from + kChecksumAt);
  header.count = Load<std::uint64_t>(from + kCountAt);
  header.file_size = Load<std::uint64_t>(from + kFileSizeAt);
  header.text_size = Load<std::uint64_t>(from + kTextSizeAt);
  header.sources_at = Load<std::uint64_t>(from + kSourcesAt);
  header.sources_size = Load<std::uint64_t>(from + kSourcesSizeAt);
  header.blocks_at = Load<std::uint64_t>(from + kBlocksAt);
  header.block_count = Load<std::uint64_t>(from + kBlockCountAt);
  header.records_at = Load<std::uint64_t>(from + kRecordsAt);
  header.withdrawn = Load<std::uint64_t>(from + kWithdrawnAt);
  header.kind = static_cast<RegisterKind>(Load<std::uint32_t>(from + kRegisterKindAt));
  return header;
}

bool RegionsFit(const IndexHeader& h, std::uint64_t size) {
  const std::uint64_t record_size = RecordSizeOf(h.version);
  // The bounds on text_size, sources_size and count come before the sums and products that use
  // them, so that huge values from a damaged header cannot wrap round and seem to fit. The block
  // count is rounded up: 129 records need (129 + 127) / 128 = 2 blocks, and none need 0.
  return h.text_size <= size && h.sources_at == kHeaderSize + h.text_size && h.sources_size <= size &&
         h.blocks_at == h.sources_at + h.sources_size && h.count <= size / record_size &&
         h.block_count == (h.count + kBlockRecords - 1) / kBlockRecords &&
         h.records_at == h.blocks_at + h.block_count * kBlockEntrySize && h.records_at <= size &&
         h.records_at + h.count * record_size == size && h.withdrawn <= h.count;
}

ChecksumFunction ChecksumOf(std::uint32_t version) { return version == 1 ? &checksum::Crc32 : &checksum::Crc32c; }

// Works on a copy, so the caller's header stays unchanged. The first sum is passed in as the start
// of the second, which chains the two separate pieces into one checksum.
std::uint32_t HeaderChecksum(const char* header, const char* rest, std::uint64_t rest_size, ChecksumFunction checksum) {
  char copy[kHeaderSize];
  std::memcpy(copy, header, kHeaderSize);
  Store<std::uint32_t>(copy + kChecksumAt, 0);
  return checksum(checksum(0, copy, kHeaderSize), rest, static_cast<std::size_t>(rest_size));
}

void EncodeBlock(char* to, std::uint64_t first_number, std::uint32_t checksum) {
  Store<std::uint64_t>(to, first_number);
  Store<std::uint32_t>(to + 8, checksum);
  // Fills the entry's last four bytes, which are under the header's checksum with the rest of the
  // block table.
  Store<std::uint32_t>(to + 12, 0);
}

// Moves `at` past the bytes it reads, even when it then fails. For 300 the bytes are 0xAC 0x02:
// 0x2C gives 44, and 2 shifted by 7 adds 256.
bool GetVarint(const char*& at, const char* end, std::uint64_t& value) {
  value = 0;
  for (int shift = 0;; shift += 7) {
    // Shifts run 0, 7, 14, 21, 28, so a sixth byte is refused and the shift stays within 64 bits.
    if (at == end || shift > 28) return false;
    const auto byte = static_cast<unsigned char>(*at++);
    value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    if (byte < 0x80) return true;
  }
}

void DecodeRecord(const char* at, RegisterEntry& entry, std::size_t record_size) {
  entry.number = Load<std::uint64_t>(at + kNumberAt);
  entry.successor = Load<std::uint64_t>(at + kSuccessorAt);
  entry.close_date = Load<std::uint32_t>(at + kCloseDateAt);
  entry.update_date = Load<std::uint32_t>(at + kUpdateDateAt);
  entry.kind = Load<std::uint16_t>(at + kKindAt);
  entry.process = Load<std::uint8_t>(at + kProcessAt);
  entry.close_cause = Load<std::uint8_t>(at + kCauseAt);
  // Empties views left from an earlier record when the entry is reused; DecodeText fills them.
  entry.name = entry.furigana = entry.prefecture = entry.city = entry.street = entry.address_outside = {};
  entry.text_offset = LoadTextOffset(at);
  entry.text_length = Load<std::uint16_t>(at + kTextLengthAt);
  entry.text_crc = Load<std::uint32_t>(at + kTextCrcAt);
  // A 40-byte record ends where the file date would begin, so reading these two fields there would
  // run into the next record.
  const bool dated = record_size >= kRecordSize;
  entry.file_date = dated ? Load<std::uint32_t>(at + kFileDateAt) : 0;
  entry.latest = !dated || (Load<std::uint8_t>(at + kMarksAt) & kMarkedLatest) != 0;
}

void AppendText(std::initializer_list<std::string_view> fields, std::string& to) {
  for (const std::string_view field : fields) {
    PutVarint(field.size(), to);
    to += field;
  }
}

bool DecodeFields(const char* at, const char* end, std::initializer_list<std::string_view*> fields) {
  for (std::string_view* field : fields) {
    std::uint64_t length = 0;
    // Compares the length with what is left instead of adding it to `at`, which could pass the
    // buffer's end.
    if (!GetVarint(at, end, length) || length > static_cast<std::uint64_t>(end - at)) return false;
    *field = std::string_view(at, static_cast<std::size_t>(length));
    at += length;
  }
  // Bytes left after the last field are not an error. After a false return, the fields before the
  // bad one are already set.
  return true;
}

bool DecodeText(const char* at, const char* end, RegisterEntry& entry) {
  // Fields are told apart by position alone, so this order must match the one given to AppendText.
  return DecodeFields(at, end,
                      {&entry.name, &entry.furigana, &entry.prefecture, &entry.city, &entry.street, &entry.address_outside});
}

std::string EncodeSources(const std::vector<RegisterSource>& sources) {
  std::string text;
  for (const RegisterSource& source : sources) {
    std::string name = source.name;
    // A line break in a name would split its line in two when read back. Kind and date are written
    // as they are, so they must hold no tab or line break.
    std::replace_if(name.begin(), name.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
    text += source.kind + '\t' + source.date + '\t' + std::to_string(source.taken) + '\t' +
            std::to_string(source.refused) + '\t' + name + '\n';
  }
  return text;
}

std::vector<RegisterSource> DecodeSources(std::string_view text) {
  std::vector<RegisterSource> sources;
  while (!text.empty()) {
    // With no line break left, find gives npos and the minimum takes the rest of the text as the
    // last line.
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    std::string_view parts[4];  // kind, date, taken, refused; the name is the rest
    for (std::string_view& part : parts) {
      const std::size_t tab = line.find('\t');
      part = line.substr(0, tab);
      // A line with too few tabs leaves the remaining parts empty; the counts then read as 0.
      line.remove_prefix(tab == std::string_view::npos ? line.size() : tab + 1);
    }
    RegisterSource source;
    source.kind = parts[0];
    source.date = parts[1];
    // Copied to a string because strtoull needs a terminating null, which a view into the text
    // lacks.
    source.taken = std::strtoull(std::string(parts[2]).c_str(), nullptr, 10);
    source.refused = std::strtoull(std::string(parts[3]).c_str(), nullptr, 10);
    source.name = line;
    sources.push_back(std::move(source));
  }
  return sources;
}

}  // namespace register_format

namespace invoice_format {

namespace {
// Days from 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's
// days_from_civil).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so that a leap day falls at the end: 1 March is day 0 and 1
  // January day 306 of the year before.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // A 400-year era has 146097 days; 719468 is the distance from 0000-03-01 to 1970-01-01.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}
}  // namespace

// For example, 20231001 splits into 2023, 10 and 1, which is day 19631 since 1970 and, with
// 1900-01-01 at -25567, gives 45198.
std::uint32_t DayOf(std::uint32_t date) {
  if (date == 0) return 0;
  static const std::int64_t kFirst = DaysFromCivil(1900, 1, 1);
  const std::int64_t days = DaysFromCivil(date / 10000, date / 100 % 100, date % 100) - kFirst;
  // Dates before 1900 become 0 and far ones the largest 20-bit value, so the day never spills into
  // the number above it in PeriodKey.
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(days, 0, (std::int64_t{1} << kDayBits) - 1));
}

void DecodeRecord(const char* at, InvoiceEntry& entry, std::size_t record_size) {
  using register_format::Load;
  // Resets everything, so file_date stays 0 for the shorter records that lack it.
  entry = {};
  // The shift drops the day from the key; the start date is read from its own field, as DayOf's
  // clamping can lose it.
  entry.number = NumberOfKey(Load<std::uint64_t>(at + kKeyAt));
  entry.registration_date = Load<std::uint32_t>(at + kRegistrationDateAt);
  entry.disposal_date = Load<std::uint32_t>(at + kDisposalDateAt);
  entry.expire_date = Load<std::uint32_t>(at + kExpireDateAt);
  entry.update_date = Load<std::uint32_t>(at + kUpdateDateAt);
  entry.kind = Load<std::uint8_t>(at + kKindAt);
  entry.country = Load<std::uint8_t>(at + kCountryAt);
  entry.process = Load<std::uint8_t>(at + kProcessAt);
  const auto flags = Load<std::uint8_t>(at + kFlagsAt);
  entry.latest = (flags & kLatestFlag) != 0;
  entry.correction = (flags & kCorrectionFlag) != 0;
  entry.text_offset = register_format::LoadTextOffset(at);
  entry.text_length = Load<std::uint16_t>(at + register_format::kTextLengthAt);
  entry.text_crc = Load<std::uint32_t>(at + register_format::kTextCrcAt);
  if (record_size >= register_format::kRecordSize) entry.file_date = Load<std::uint32_t>(at + register_format::kFileDateAt);
}

bool DecodeText(const char* at, const char* end, InvoiceEntry& entry) {
  return register_format::DecodeFields(at, end,
                                       {&entry.name, &entry.kana, &entry.trade_name, &entry.popular_name, &entry.address,
                                        &entry.address_request, &entry.address_inside});
}

}  // namespace invoice_format
