#include "register_index.h"

#include "checksum.h"

#include <algorithm>
#include <cstring>

using namespace register_format;

namespace {

std::vector<RegisterSource> ParseSources(std::string_view text) {
  std::vector<RegisterSource> sources;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    std::string_view parts[4];  // kind, date, taken, refused; the name is the rest
    for (std::string_view& part : parts) {
      const std::size_t tab = line.find('\t');
      part = line.substr(0, tab);
      line.remove_prefix(tab == std::string_view::npos ? line.size() : tab + 1);
    }
    RegisterSource source;
    source.kind = parts[0];
    source.date = parts[1];
    source.taken = std::strtoull(std::string(parts[2]).c_str(), nullptr, 10);
    source.refused = std::strtoull(std::string(parts[3]).c_str(), nullptr, 10);
    source.name = line;
    sources.push_back(std::move(source));
  }
  return sources;
}

// A length-prefixed text field (a base-128 varint, then the bytes); false
// where it would run past `end`.
bool NextText(const char*& at, const char* end, std::string_view& text) {
  std::uint64_t length = 0;
  for (int shift = 0;; shift += 7) {
    if (at == end || shift > 28) return false;
    const auto byte = static_cast<unsigned char>(*at++);
    length |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    if (byte < 0x80) break;
  }
  if (length > static_cast<std::uint64_t>(end - at)) return false;
  text = std::string_view(at, static_cast<std::size_t>(length));
  at += length;
  return true;
}

}  // namespace

std::string SourcesText(const std::vector<RegisterSource>& sources) {
  std::string text;
  for (const RegisterSource& source : sources) {
    std::string name = source.name;
    std::replace_if(name.begin(), name.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
    text += source.kind + '\t' + source.date + '\t' + std::to_string(source.taken) + '\t' +
            std::to_string(source.refused) + '\t' + name + '\n';
  }
  return text;
}

std::unique_ptr<RegisterIndex> RegisterIndex::Open(const std::string& path, IndexProblem& problem, std::string& detail) {
  bool missing = false;
  std::unique_ptr<MappedFile> file = MappedFile::Open(path, detail, missing);
  if (!file) {
    problem = missing ? IndexProblem::kMissing : IndexProblem::kUnreadable;
    return nullptr;
  }
  const char* const data = file->data();
  const std::uint64_t size = file->size();
  if (size < kHeaderSize || std::memcmp(data, kMagic, sizeof kMagic) != 0) {
    problem = size < sizeof kMagic ? IndexProblem::kTruncated : IndexProblem::kNotAnIndex;
    return nullptr;
  }
  if (const auto version = Load<std::uint32_t>(data + kVersionAt); version < kOldestVersion || version > kVersion) {
    problem = IndexProblem::kOtherVersion;
    detail = std::to_string(version);
    return nullptr;
  }
  if (Load<std::uint64_t>(data + kFileSizeAt) != size) {
    problem = Load<std::uint64_t>(data + kFileSizeAt) < size ? IndexProblem::kTrailingBytes : IndexProblem::kTruncated;
    return nullptr;
  }
  // Every region inside the file, in order, sized by the counts.
  const auto count = Load<std::uint64_t>(data + kCountAt), text_size = Load<std::uint64_t>(data + kTextSizeAt);
  const auto sources_at = Load<std::uint64_t>(data + kSourcesAt), sources_size = Load<std::uint64_t>(data + kSourcesSizeAt);
  const auto blocks_at = Load<std::uint64_t>(data + kBlocksAt), block_count = Load<std::uint64_t>(data + kBlockCountAt);
  const auto records_at = Load<std::uint64_t>(data + kRecordsAt), withdrawn = Load<std::uint64_t>(data + kWithdrawnAt);
  const bool regions_fit = text_size <= size && sources_at == kHeaderSize + text_size && sources_size <= size &&
                           blocks_at == sources_at + sources_size && count <= size / kRecordSize &&
                           block_count == (count + kBlockRecords - 1) / kBlockRecords &&
                           records_at == blocks_at + block_count * kBlockEntrySize && records_at <= size &&
                           records_at + count * kRecordSize == size && withdrawn <= count;
  // The header (its CRC field as zero), the sources and the blocks are
  // checked now.
  char header[kHeaderSize];
  std::memcpy(header, data, kHeaderSize);
  Store<std::uint32_t>(header + kCrcAt, 0);
  // Format 1 used zlib's CRC-32 throughout.
  const auto crc = Load<std::uint32_t>(data + kVersionAt) == 1 ? &checksum::Crc32 : &checksum::Crc32c;
  if (!regions_fit || crc(crc(0, header, kHeaderSize), data + sources_at, records_at - sources_at) !=
                          Load<std::uint32_t>(data + kCrcAt)) {
    problem = IndexProblem::kDamaged;
    return nullptr;
  }
  std::unique_ptr<RegisterIndex> index(new RegisterIndex(std::move(file)));
  index->path_ = path;
  index->crc_ = crc;
  index->count_ = count;
  index->withdrawn_ = withdrawn;
  index->block_count_ = block_count;
  index->blocks_ = data + blocks_at;
  index->records_ = data + records_at;
  index->text_ = data + kHeaderSize;
  index->text_size_ = text_size;
  index->sources_ = ParseSources(std::string_view(data + sources_at, sources_size));
  index->checked_.assign(block_count, 0);
  problem = IndexProblem::kNone;
  return index;
}

bool RegisterIndex::BlockIntact(std::uint64_t block) const {
  if (checked_[block] == 0) {
    const std::uint64_t first = block * kBlockRecords;
    const std::uint64_t records = std::min<std::uint64_t>(kBlockRecords, count_ - first);
    const std::uint32_t crc = crc_(0, records_ + first * kRecordSize, records * kRecordSize);
    checked_[block] = crc == Load<std::uint32_t>(blocks_ + block * kBlockEntrySize + 8) ? 1 : 2;
  }
  return checked_[block] == 1;
}

bool RegisterIndex::EntryAt(std::uint64_t index, RegisterEntry& entry, bool with_text) const {
  const char* const at = records_ + index * kRecordSize;
  entry.number = Load<std::uint64_t>(at + kNumberAt);
  entry.successor = Load<std::uint64_t>(at + kSuccessorAt);
  entry.close_date = Load<std::uint32_t>(at + kCloseDateAt);
  entry.update_date = Load<std::uint32_t>(at + kUpdateDateAt);
  entry.kind = Load<std::uint16_t>(at + kKindAt);
  entry.process = Load<std::uint8_t>(at + kProcessAt);
  entry.close_cause = Load<std::uint8_t>(at + kCauseAt);
  entry.name = entry.furigana = entry.prefecture = entry.city = entry.street = entry.address_outside = {};
  entry.text_offset = LoadTextOffset(at);
  entry.text_length = Load<std::uint16_t>(at + kTextLengthAt);
  entry.text_crc = Load<std::uint32_t>(at + kTextCrcAt);
  return !with_text || ReadText(entry);
}

bool RegisterIndex::ReadText(RegisterEntry& entry) const {
  const std::uint64_t offset = entry.text_offset, length = entry.text_length;
  if (offset > text_size_ || length > text_size_ - offset || crc_(0, text_ + offset, length) != entry.text_crc) {
    return false;
  }
  const char* text = text_ + offset;
  const char* const end = text + length;
  for (std::string_view* field :
       {&entry.name, &entry.furigana, &entry.prefecture, &entry.city, &entry.street, &entry.address_outside}) {
    if (!NextText(text, end, *field)) return false;
  }
  return true;
}

RegisterIndex::Found RegisterIndex::Find(std::uint64_t number, RegisterEntry& entry, bool with_text) const {
  if (count_ == 0) return Found::kNo;
  // The last block whose first number is at most `number`.
  std::uint64_t low = 0, high = block_count_;
  while (high - low > 1) {
    const std::uint64_t middle = low + (high - low) / 2;
    if (Load<std::uint64_t>(blocks_ + middle * kBlockEntrySize) <= number) low = middle;
    else high = middle;
  }
  if (!BlockIntact(low)) return Found::kDamaged;
  std::uint64_t first = low * kBlockRecords, last = std::min<std::uint64_t>(first + kBlockRecords, count_);
  while (first < last) {
    const std::uint64_t middle = first + (last - first) / 2;
    if (Load<std::uint64_t>(records_ + middle * kRecordSize) < number) first = middle + 1;
    else last = middle;
  }
  if (first == count_ || first >= (low + 1) * kBlockRecords || Load<std::uint64_t>(records_ + first * kRecordSize) != number ||
      Load<std::uint8_t>(records_ + first * kRecordSize + kProcessAt) == kWithdrawnProcess) {
    return Found::kNo;
  }
  return EntryAt(first, entry, with_text) ? Found::kYes : Found::kDamaged;
}

bool RegisterIndex::ForEach(const std::function<void(const RegisterEntry&)>& visit, bool with_withdrawn) const {
  RegisterEntry entry;
  for (std::uint64_t i = 0; i < count_; ++i) {
    if (i % kBlockRecords == 0 && !BlockIntact(i / kBlockRecords)) return false;
    if (!EntryAt(i, entry, true)) return false;
    if (entry.process != kWithdrawnProcess || with_withdrawn) visit(entry);
  }
  return true;
}
