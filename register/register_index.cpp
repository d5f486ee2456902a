/*
 * Opens a register index over a memory mapping and answers lookups, key ranges and full walks from
 * it. Opening verifies the header, the sources and the block table, leaving records and texts
 * until something reads them. A lookup then runs LowerBound over the table and one block, goes
 * through BlockIntact before trusting a record, and decodes the text last. The verdicts on blocks
 * are kept in checked_, which the const methods fill as they go.
 */
#include "register_index.h"

#include <algorithm>
#include <cstring>

using namespace register_format;

// The checks run from cheap to costly, each relying on those before it: the version must be known
// before its checksum function and record size can be chosen. Every early return drops `file`, the
// mapping's only owner.
std::unique_ptr<RegisterIndex> RegisterIndex::Open(const std::string& path, IndexProblem& problem, std::string& detail,
                                                   RegisterKind kind) {
  bool missing = false;
  std::unique_ptr<MappedFile> file = MappedFile::Open(path, detail, missing);
  if (!file) {
    problem = missing ? IndexProblem::kMissing : IndexProblem::kUnreadable;
    return nullptr;
  }
  const char* const data = file->data();
  const std::uint64_t size = file->size();
  // What is checked now is read ahead, each region in one request, rather
  // than with the read-around of every page touched.
  file->ReadAhead(0, kHeaderSize);
  // The size is tested first, so that memcmp stays within the mapping.
  if (size < kHeaderSize || std::memcmp(data, kMagic, sizeof kMagic) != 0) {
    problem = size < sizeof kMagic ? IndexProblem::kTruncated : IndexProblem::kNotAnIndex;
    return nullptr;
  }
  const IndexHeader header = DecodeHeader(data);
  if (header.version < kOldestVersion || header.version > kVersion) {
    problem = IndexProblem::kOtherVersion;
    detail = std::to_string(header.version);
    return nullptr;
  }
  if (header.kind != kind) {
    problem = IndexProblem::kNotAnIndex;
    return nullptr;
  }
  // A header giving 1000 bytes for a file of 900 means truncated; for one of 1100, trailing bytes.
  if (header.file_size != size) {
    problem = header.file_size < size ? IndexProblem::kTrailingBytes : IndexProblem::kTruncated;
    return nullptr;
  }
  // The header, the sources and the blocks are checked now.
  const ChecksumFunction checksum = ChecksumOf(header.version);
  if (RegionsFit(header, size)) file->ReadAhead(header.sources_at, header.records_at - header.sources_at);
  // RegionsFit has to pass before the header's offsets are used, as the checksum would otherwise
  // read outside the mapping.
  if (!RegionsFit(header, size) ||
      HeaderChecksum(data, data + header.sources_at, header.records_at - header.sources_at, checksum) != header.checksum) {
    problem = IndexProblem::kDamaged;
    return nullptr;
  }
  // The block table's keys, which the searches rely on, rise from block to
  // block; each block's own records are checked against them when the
  // block is first read (BlockIntact).
  const char* const blocks = data + header.blocks_at;
  // Equal neighbours are refused too. An index of no blocks or one skips the loop.
  for (std::uint64_t block = 1; block < header.block_count; ++block) {
    if (BlockFirstNumber(blocks + block * kBlockEntrySize) <= BlockFirstNumber(blocks + (block - 1) * kBlockEntrySize)) {
      problem = IndexProblem::kDamaged;
      return nullptr;
    }
  }
  // Moving the pointer leaves the mapping where it is, so `data` stays valid for the pointers set
  // below, which live as long as file_.
  std::unique_ptr<RegisterIndex> index(new RegisterIndex(std::move(file)));
  index->path_ = path;
  index->kind_ = kind;
  index->checksum_ = checksum;
  index->count_ = header.count;
  index->record_size_ = RecordSizeOf(header.version);
  index->withdrawn_ = header.withdrawn;
  index->block_count_ = header.block_count;
  index->blocks_ = data + header.blocks_at;
  index->records_ = data + header.records_at;
  index->text_ = data + kHeaderSize;
  index->text_size_ = header.text_size;
  index->sources_ = DecodeSources(std::string_view(data + header.sources_at, header.sources_size));
  // make_unique zeroes the array, so every block starts as not yet checked.
  index->checked_ = std::make_unique<std::atomic<std::uint8_t>[]>(header.block_count);
  problem = IndexProblem::kNone;
  return index;
}

bool RegisterIndex::BlockIntact(std::uint64_t block) const {
  // Relaxed order is enough: the state publishes no other data, and threads that race here work
  // out the same verdict from the same bytes.
  std::uint8_t state = checked_[block].load(std::memory_order_relaxed);
  if (state == 0) {
    const std::uint64_t first = block * kBlockRecords;
    // The last block may be short: with count_ at kBlockRecords + 3, block 1 has 3 records.
    const std::uint64_t records = std::min<std::uint64_t>(kBlockRecords, count_ - first);
    const std::uint32_t sum = checksum_(0, RecordAt(first), records * record_size_);
    state = sum == BlockChecksum(blocks_ + block * kBlockEntrySize) && KeysFitTable(block) ? 1 : 2;
    checked_[block].store(state, std::memory_order_relaxed);
  }
  return state == 1;
}

bool RegisterIndex::KeysFitTable(std::uint64_t block) const {
  const std::uint64_t first = block * kBlockRecords;
  const std::uint64_t last = std::min<std::uint64_t>(first + kBlockRecords, count_);
  if (Load<std::uint64_t>(RecordAt(first)) != BlockFirstNumber(blocks_ + block * kBlockEntrySize)) return false;
  for (std::uint64_t i = first + 1; i < last; ++i) {
    if (Load<std::uint64_t>(RecordAt(i)) <= Load<std::uint64_t>(RecordAt(i - 1))) return false;
  }
  // The last block has no successor to compare with, and the test on its number keeps the table
  // from being read past its end.
  return block + 1 == block_count_ ||
         Load<std::uint64_t>(RecordAt(last - 1)) < BlockFirstNumber(blocks_ + (block + 1) * kBlockEntrySize);
}

bool RegisterIndex::KeyAt(std::uint64_t index, std::uint64_t& key) const {
  if (!BlockIntact(index / kBlockRecords)) return false;
  key = Load<std::uint64_t>(RecordAt(index));
  return true;
}

// Does not check the record's block; Find and ForEach do so before calling.
bool RegisterIndex::EntryAt(std::uint64_t index, RegisterEntry& entry, bool with_text) const {
  DecodeRecord(RecordAt(index), entry, record_size_);
  return !with_text || ReadText(entry);
}

const char* RegisterIndex::TextAt(std::uint64_t offset, std::uint64_t length, std::uint32_t crc) const {
  // Subtracting avoids the overflow that offset + length could have. With text_size_ 100, offset
  // 90 and length 20, 20 > 10 refuses the text before its bytes are touched.
  if (offset > text_size_ || length > text_size_ - offset || checksum_(0, text_ + offset, length) != crc) return nullptr;
  return text_ + offset;
}

bool RegisterIndex::ReadText(RegisterEntry& entry) const {
  const char* const text = TextAt(entry.text_offset, entry.text_length, entry.text_crc);
  return text != nullptr && DecodeText(text, text + entry.text_length, entry);
}

// kYes says only that the search ran: `index` may be count_, or a record with a larger key, so
// callers compare for themselves.
RegisterIndex::Found RegisterIndex::LowerBound(std::uint64_t key, std::uint64_t& index) const {
  index = count_;
  if (count_ == 0) return Found::kNo;
  // The last block whose first key is at most `key`.
  std::uint64_t low = 0, high = block_count_;
  // With first keys 10, 50 and 90 and key 60, low goes to 1, then high to 2, leaving block 1. A
  // key below 10 leaves block 0, whose first record is then the answer.
  while (high - low > 1) {
    const std::uint64_t middle = low + (high - low) / 2;
    if (BlockFirstNumber(blocks_ + middle * kBlockEntrySize) <= key) low = middle;
    else high = middle;
  }
  if (!BlockIntact(low)) return Found::kDamaged;
  std::uint64_t first = low * kBlockRecords, last = std::min<std::uint64_t>(first + kBlockRecords, count_);
  while (first < last) {
    const std::uint64_t middle = first + (last - first) / 2;
    if (Load<std::uint64_t>(RecordAt(middle)) < key) first = middle + 1;
    else last = middle;
  }
  index = first;
  return Found::kYes;
}

RegisterIndex::Found RegisterIndex::Find(std::uint64_t number, RegisterEntry& entry, bool with_text) const {
  std::uint64_t first = 0;
  if (const Found found = LowerBound(number, first); found != Found::kYes) return found;
  if (first == count_) return Found::kNo;
  // Past the searched block, the record is the next block's first, checked
  // before it is read.
  std::uint64_t key = 0;
  if (!KeyAt(first, key)) return Found::kDamaged;
  // A withdrawn record counts as not found; its process byte is read in place, before anything is
  // decoded.
  if (key != number || Load<std::uint8_t>(RecordAt(first) + kProcessAt) == kWithdrawnProcess) return Found::kNo;
  return EntryAt(first, entry, with_text) ? Found::kYes : Found::kDamaged;
}

// `from` and `to` are to be used only on kYes: an early return leaves `to` unset.
RegisterIndex::Found RegisterIndex::FindRange(std::uint64_t first, std::uint64_t end, std::uint64_t& from,
                                              std::uint64_t& to) const {
  if (const Found found = LowerBound(first, from); found != Found::kYes) return found;
  // The range may run on into the blocks after, each checked before its
  // first key is read.
  for (to = from; to < count_; ++to) {
    std::uint64_t key = 0;
    if (!KeyAt(to, key)) return Found::kDamaged;
    if (key >= end) break;
  }
  return from == to ? Found::kNo : Found::kYes;
}

// One entry is reused for all visits, so `visit` must copy what it keeps. Entries before a damaged
// one have already been visited when false is returned.
bool RegisterIndex::ForEach(const std::function<void(const RegisterEntry&)>& visit, bool with_withdrawn) const {
  RegisterEntry entry;
  for (std::uint64_t i = 0; i < count_; ++i) {
    if (i % kBlockRecords == 0 && !BlockIntact(i / kBlockRecords)) return false;
    if (!EntryAt(i, entry, true)) return false;
    if (entry.process != kWithdrawnProcess || with_withdrawn) visit(entry);
  }
  return true;
}
