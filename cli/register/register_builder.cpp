#include "register_builder.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

using namespace register_format;

namespace {

constexpr std::size_t kChunkBits = 23, kChunkSize = std::size_t{1} << kChunkBits;
constexpr std::size_t kWriteBuffer = std::size_t{4} << 20;

// A held row is its record as the index stores it, less the number (which
// is in its key) and with its text offset not yet set, then its text. Its
// key's second word holds, from the lowest bit: whether the row is marked
// latest (1 bit), its offset in its chunk (23), its chunk (20) and its group
// (16); above the first bit it grows as rows come.
constexpr std::size_t kHeldSize = register_format::kRecordSize - 8;
constexpr int kOffsetShift = 1, kChunkShift = 1 + kChunkBits, kGroupShift = kChunkShift + 20;

std::size_t LengthSize(std::uint64_t length) {
  std::size_t size = 1;
  while (length >= 0x80) length >>= 7, ++size;
  return size;
}

char* PutLength(std::uint64_t length, char* at) {
  while (length >= 0x80) {
    *at++ = static_cast<char>((length & 0x7F) | 0x80);
    length >>= 7;
  }
  *at++ = static_cast<char>(length);
  return at;
}

// Writes one region of the file sequentially through a buffer.
class RegionWriter {
 public:
  RegionWriter(NewFile& file, std::uint64_t offset) : file_(file), offset_(offset) { buffer_.reserve(kWriteBuffer); }
  bool Append(const char* data, std::size_t size) {
    buffer_.append(data, size);
    return buffer_.size() < kWriteBuffer || Flush();
  }
  bool Flush() {
    const bool ok = file_.WriteAt(offset_, buffer_.data(), buffer_.size());
    offset_ += buffer_.size();
    buffer_.clear();
    return ok;
  }

 private:
  NewFile& file_;
  std::uint64_t offset_;
  std::string buffer_;
};

}  // namespace

RegisterBuilder::RegisterBuilder(std::uint64_t expected_rows) { keys_.reserve(expected_rows); }

RegisterBuilder::~RegisterBuilder() = default;

void RegisterBuilder::StartGroup() { group_ranks_.push_back(static_cast<std::uint32_t>(group_ranks_.size())); }

void RegisterBuilder::SetGroupRank(std::size_t group, std::uint32_t rank) { group_ranks_.at(group) = rank; }

char* RegisterBuilder::Reserve(std::size_t size) {
  if (chunks_.empty() || chunk_used_ + size > kChunkSize) {
    // A row is far smaller than a chunk: its text is at most three fields
    // of a record of at most 1 MiB.
    chunks_.push_back(std::make_unique_for_overwrite<char[]>(kChunkSize));
    chunk_used_ = 0;
  }
  char* const at = chunks_.back().get() + chunk_used_;
  chunk_used_ += size;
  return at;
}

const char* RegisterBuilder::At(std::uint64_t place) const {
  return chunks_[(place >> kChunkShift) & 0xFFFFF].get() + ((place >> kOffsetShift) & (kChunkSize - 1));
}


void RegisterBuilder::AddRecord(std::uint64_t number, const char* record, bool latest,
                                std::initializer_list<std::string_view> texts) {
  if (group_ranks_.empty()) StartGroup();
  std::size_t text_size = 0;
  for (const std::string_view field : texts) text_size += LengthSize(field.size()) + field.size();
  char* const held = Reserve(kHeldSize + text_size);
  const std::uint64_t place = std::uint64_t{latest} | static_cast<std::uint64_t>(held - chunks_.back().get()) << kOffsetShift |
                              std::uint64_t{chunks_.size() - 1} << kChunkShift |
                              std::uint64_t{group_ranks_.size() - 1} << kGroupShift;
  std::memcpy(held, record + 8, kHeldSize);
  Store<std::uint32_t>(held + kTextLengthAt - 8, static_cast<std::uint32_t>(text_size));
  char* at = held + kHeldSize;
  for (const std::string_view field : texts) {
    at = PutLength(field.size(), at);
    if (!field.empty()) std::memcpy(at, field.data(), field.size());
    at += field.size();
  }
  keys_.push_back({number, place});
}

void RegisterBuilder::Add(const NtaRow& row) {
  char record[kRecordSize] = {};
  Store<std::uint64_t>(record + kNumberAt, row.number);
  Store<std::uint64_t>(record + kSuccessorAt, row.successor);
  Store<std::uint32_t>(record + kCloseDateAt, row.close_date);
  Store<std::uint32_t>(record + kUpdateDateAt, row.update_date);
  Store<std::uint16_t>(record + kKindAt, row.kind);
  Store<std::uint8_t>(record + kProcessAt, row.process);
  Store<std::uint8_t>(record + kCauseAt, row.close_cause);
  AddRecord(row.number, record, row.latest,
            {row.name, row.furigana, row.prefecture, row.city, row.street, row.address_outside});
}

void RegisterBuilder::Add(const RegisterEntry& entry) {
  char record[kRecordSize] = {};
  Store<std::uint64_t>(record + kNumberAt, entry.number);
  Store<std::uint64_t>(record + kSuccessorAt, entry.successor);
  Store<std::uint32_t>(record + kCloseDateAt, entry.close_date);
  Store<std::uint32_t>(record + kUpdateDateAt, entry.update_date);
  Store<std::uint16_t>(record + kKindAt, entry.kind);
  Store<std::uint8_t>(record + kProcessAt, entry.process);
  Store<std::uint8_t>(record + kCauseAt, entry.close_cause);
  AddRecord(entry.number, record, true,
            {entry.name, entry.furigana, entry.prefecture, entry.city, entry.street, entry.address_outside});
}

bool RegisterBuilder::Write(NewFile& file, const std::vector<RegisterSource>& sources, std::uint64_t& written) {
  // By number, then by rank of group, then as they came.
  const auto rank = [&](const Key& key) { return group_ranks_[key.place >> kGroupShift]; };
  const bool ranked = std::any_of(group_ranks_.begin(), group_ranks_.end(),
                                  [&, i = std::uint32_t{0}](std::uint32_t r) mutable { return r != i++; });
  if (ranked) {
    std::sort(keys_.begin(), keys_.end(), [&](const Key& a, const Key& b) {
      if (a.number != b.number) return a.number < b.number;
      const std::uint32_t rank_a = rank(a), rank_b = rank(b);
      return rank_a != rank_b ? rank_a < rank_b : a.place < b.place;
    });
  } else {
    std::sort(keys_.begin(), keys_.end(),
              [](const Key& a, const Key& b) { return a.number != b.number ? a.number < b.number : a.place < b.place; });
  }
  // One key per number, its current state, in place.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < keys_.size();) {
    std::size_t end = i + 1;
    while (end < keys_.size() && keys_[end].number == keys_[i].number) ++end;
    std::size_t winner = end - 1;
    for (std::size_t j = end; j-- > i;) {
      if ((keys_[j].place & 1) != 0) {
        winner = j;
        break;
      }
    }
    if (Load<std::uint8_t>(At(keys_[winner].place) + kProcessAt - 8) != kProcessWithdrawn) {
      keys_[kept++] = keys_[winner];
    }
    i = end;
  }
  keys_.resize(kept);
  written = kept;

  const std::string sources_text = SourcesText(sources);
  const std::uint64_t block_count = (kept + kBlockRecords - 1) / kBlockRecords;
  const std::uint64_t blocks_at = kHeaderSize + sources_text.size();
  const std::uint64_t records_at = blocks_at + block_count * kBlockEntrySize;
  const std::uint64_t text_at = records_at + kept * kRecordSize;
  RegionWriter records(file, records_at), texts(file, text_at);
  std::string blocks(block_count * kBlockEntrySize, '\0');
  std::string block_records, block_text;
  std::uint64_t text_size = 0;
  for (std::uint64_t block = 0; block < block_count; ++block) {
    block_records.clear();
    block_text.clear();
    const std::size_t last = std::min<std::size_t>((block + 1) * kBlockRecords, kept);
    for (std::size_t i = block * kBlockRecords; i < last; ++i) {
      const char* const held = At(keys_[i].place);
      const std::size_t at = block_records.size();
      block_records.resize(at + kRecordSize);
      Store<std::uint64_t>(block_records.data() + at + kNumberAt, keys_[i].number);
      std::memcpy(block_records.data() + at + 8, held, kHeldSize);
      Store<std::uint64_t>(block_records.data() + at + kTextOffsetAt, text_size + block_text.size());
      block_text.append(held + kHeldSize, Load<std::uint32_t>(held + kTextLengthAt - 8));
    }
    auto crc = crc32(0, reinterpret_cast<const Bytef*>(block_records.data()), static_cast<uInt>(block_records.size()));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(block_text.data()), static_cast<uInt>(block_text.size()));
    Store<std::uint64_t>(blocks.data() + block * kBlockEntrySize, keys_[block * kBlockRecords].number);
    Store<std::uint32_t>(blocks.data() + block * kBlockEntrySize + 8, static_cast<std::uint32_t>(crc));
    text_size += block_text.size();
    if (!records.Append(block_records.data(), block_records.size()) || !texts.Append(block_text.data(), block_text.size())) {
      return false;
    }
  }
  if (!records.Flush() || !texts.Flush()) return false;

  char header[kHeaderSize] = {};
  std::memcpy(header, kMagic, sizeof kMagic);
  Store<std::uint32_t>(header + kVersionAt, kVersion);
  Store<std::uint64_t>(header + kCountAt, kept);
  Store<std::uint64_t>(header + kFileSizeAt, text_at + text_size);
  Store<std::uint64_t>(header + kSourcesAt, kHeaderSize);
  Store<std::uint64_t>(header + kSourcesSizeAt, sources_text.size());
  Store<std::uint64_t>(header + kBlocksAt, blocks_at);
  Store<std::uint64_t>(header + kBlockCountAt, block_count);
  Store<std::uint64_t>(header + kRecordsAt, records_at);
  Store<std::uint64_t>(header + kTextAt, text_at);
  Store<std::uint64_t>(header + kTextSizeAt, text_size);
  std::string front(header, kHeaderSize);
  front += sources_text;
  front += blocks;
  const auto crc = crc32(0, reinterpret_cast<const Bytef*>(front.data()), static_cast<uInt>(front.size()));
  Store<std::uint32_t>(front.data() + kCrcAt, static_cast<std::uint32_t>(crc));
  return file.WriteAt(0, front.data(), front.size());
}
