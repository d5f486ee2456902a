#include "register_builder.h"

#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

using namespace register_format;

namespace {

constexpr std::size_t kWriteBuffer = std::size_t{4} << 20;
// A row's text and its six lengths fit the record's 2-byte length.
static_assert(kMostRowText + 6 * 3 <= kMostRecordText);

// A row's key holds, from its lowest bit: whether the row is marked latest
// (1 bit), the row's place among all rows (40 bits) and its group (16).
// Above the first bit it grows as rows come.
constexpr std::size_t kHeldSize = kRecordSize - 8;  // the record less its number
constexpr int kRowShift = 1, kGroupShift = 41;
constexpr std::uint64_t kRowMask = (std::uint64_t{1} << 40) - 1;

std::uint32_t Crc(std::uint32_t crc, const char* data, std::size_t size) {
  return static_cast<std::uint32_t>(crc32(crc, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size)));
}

std::size_t LengthSize(std::uint64_t length) {
  std::size_t size = 1;
  while (length >= 0x80) length >>= 7, ++size;
  return size;
}

void PutLength(std::uint64_t length, std::string& out) {
  while (length >= 0x80) {
    out += static_cast<char>((length & 0x7F) | 0x80);
    length >>= 7;
  }
  out += static_cast<char>(length);
}

// Sorts keys by number, keeping the order in which they came among equal
// numbers: a least-significant-digit radix sort, 11 bits a pass over the
// 44 bits a corporate number takes.
template <class Key>
void SortByNumber(std::vector<Key>& keys) {
  constexpr int kBits = 11, kPasses = 4;
  constexpr std::size_t kBuckets = std::size_t{1} << kBits;
  std::vector<Key> other(keys.size());
  for (int pass = 0; pass < kPasses; ++pass) {
    const int shift = pass * kBits;
    std::vector<std::size_t> starts(kBuckets + 1, 0);
    for (const Key& key : keys) ++starts[((key.number >> shift) & (kBuckets - 1)) + 1];
    if (std::find(starts.begin(), starts.end(), keys.size()) != starts.end()) continue;  // all in one bucket
    for (std::size_t b = 1; b <= kBuckets; ++b) starts[b] += starts[b - 1];
    for (const Key& key : keys) other[starts[(key.number >> shift) & (kBuckets - 1)]++] = key;
    keys.swap(other);
  }
}
static_assert(std::uint64_t{1} << 44 > 9999999999999);

}  // namespace

// The text region, written sequentially. A full buffer is handed to a
// thread of its own, which takes each row's CRC-32 and writes it while the
// rows go on being read.
class RegisterBuilder::TextWriter {
 public:
  explicit TextWriter(NewFile& file) : file_(file), worker_([this] { Work(); }) {
    buffer_.reserve(kWriteBuffer + kWriteBuffer / 4);
    pending_.reserve(kWriteBuffer + kWriteBuffer / 4);
  }
  ~TextWriter() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    worker_.join();
  }
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  std::uint64_t size() const { return handed_ + buffer_.size(); }
  // A row's text is appended to the buffer, then its length noted.
  std::string& buffer() { return buffer_; }
  void RowAdded(std::uint16_t length) {
    lengths_.push_back(length);
    if (buffer_.size() >= kWriteBuffer) Hand();
  }
  // Waits for the last writes; the rows' CRC-32s in the order they came.
  bool Finish(std::vector<std::uint32_t>& crcs) {
    Hand();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !has_pending_; });
    crcs = std::move(crcs_);
    return !failed_;
  }

 private:
  // Hands the buffer to the worker, once it has written the last one.
  void Hand() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !has_pending_; });
    std::swap(buffer_, pending_);
    std::swap(lengths_, pending_lengths_);
    buffer_.clear();
    lengths_.clear();
    pending_at_ = kHeaderSize + handed_;
    handed_ += pending_.size();
    has_pending_ = true;
    lock.unlock();
    changed_.notify_all();
  }

  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return has_pending_ || stop_; });
      if (!has_pending_) return;
      lock.unlock();
      std::size_t at = 0;
      for (const std::uint16_t length : pending_lengths_) {
        crcs_.push_back(Crc(0, pending_.data() + at, length));
        at += length;
      }
      const bool written = file_.WriteAt(pending_at_, pending_.data(), pending_.size());
      file_.StartWriteBack(pending_at_, pending_.size());
      lock.lock();
      failed_ |= !written;
      has_pending_ = false;
      changed_.notify_all();
    }
  }

  NewFile& file_;
  std::string buffer_;                  // being filled
  std::vector<std::uint16_t> lengths_;  // of its rows' text
  std::uint64_t handed_ = 0;            // bytes handed to the worker so far
  // Shared with the worker, under mutex_.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string pending_;                 // being written
  std::vector<std::uint16_t> pending_lengths_;
  std::uint64_t pending_at_ = 0;
  bool has_pending_ = false, stop_ = false, failed_ = false;
  std::vector<std::uint32_t> crcs_;
  std::thread worker_;                  // last: starts once the rest is ready
};

RegisterBuilder::RegisterBuilder(NewFile& file, std::uint64_t expected_rows)
    : file_(file), text_(std::make_unique<TextWriter>(file)) {
  keys_.reserve(expected_rows);
  held_.reserve(expected_rows * kHeldSize);
}

RegisterBuilder::~RegisterBuilder() = default;

void RegisterBuilder::StartGroup() { group_ranks_.push_back(static_cast<std::uint32_t>(group_ranks_.size())); }

void RegisterBuilder::SetGroupRank(std::size_t group, std::uint32_t rank) { group_ranks_.at(group) = rank; }

void RegisterBuilder::AddRecord(std::uint64_t number, const char* record, bool latest,
                                std::initializer_list<std::string_view> texts) {
  if (group_ranks_.empty()) StartGroup();
  std::uint64_t text_size = 0;
  for (const std::string_view field : texts) text_size += LengthSize(field.size()) + field.size();
  const std::uint64_t row = held_.size() / kHeldSize;
  held_.insert(held_.end(), record + 8, record + kRecordSize);
  char* const held = held_.data() + row * kHeldSize;
  StoreTextOffset(held - 8, text_->size());
  Store<std::uint16_t>(held + kTextLengthAt - 8, static_cast<std::uint16_t>(text_size));
  std::string& buffer = text_->buffer();
  for (const std::string_view field : texts) {
    PutLength(field.size(), buffer);
    buffer += field;
  }
  text_->RowAdded(static_cast<std::uint16_t>(text_size));
  keys_.push_back({number, std::uint64_t{latest} | (row & kRowMask) << kRowShift |
                               std::uint64_t{group_ranks_.size() - 1} << kGroupShift});
}

void RegisterBuilder::Add(const NtaRow& row) {
  char record[kRecordSize] = {};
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
  Store<std::uint64_t>(record + kSuccessorAt, entry.successor);
  Store<std::uint32_t>(record + kCloseDateAt, entry.close_date);
  Store<std::uint32_t>(record + kUpdateDateAt, entry.update_date);
  Store<std::uint16_t>(record + kKindAt, entry.kind);
  Store<std::uint8_t>(record + kProcessAt, entry.process);
  Store<std::uint8_t>(record + kCauseAt, entry.close_cause);
  AddRecord(entry.number, record, true,
            {entry.name, entry.furigana, entry.prefecture, entry.city, entry.street, entry.address_outside});
}

bool RegisterBuilder::Finish(const std::vector<RegisterSource>& sources, std::uint64_t& written) {
  std::vector<std::uint32_t> text_crcs;  // per row
  const std::uint64_t text_size = text_->size();
  if (!text_->Finish(text_crcs)) return false;

  // By number, then by rank of group, then as they came.
  const bool ranked = std::any_of(group_ranks_.begin(), group_ranks_.end(),
                                  [i = std::uint32_t{0}](std::uint32_t r) mutable { return r != i++; });
  if (ranked) {
    const auto rank = [&](const Key& key) { return group_ranks_[key.place >> kGroupShift]; };
    std::sort(keys_.begin(), keys_.end(), [&](const Key& a, const Key& b) {
      if (a.number != b.number) return a.number < b.number;
      const std::uint32_t rank_a = rank(a), rank_b = rank(b);
      return rank_a != rank_b ? rank_a < rank_b : a.place < b.place;
    });
  } else {
    SortByNumber(keys_);
  }
  const auto row = [](const Key& key) { return (key.place >> kRowShift) & kRowMask; };
  const auto held = [&](const Key& key) { return held_.data() + row(key) * kHeldSize; };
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
    if (Load<std::uint8_t>(held(keys_[winner]) + kProcessAt - 8) != kProcessWithdrawn) keys_[kept++] = keys_[winner];
    i = end;
  }
  keys_.resize(kept);
  written = kept;

  // After the text: the sources, the blocks, the records.
  const std::string sources_text = SourcesText(sources);
  const std::uint64_t block_count = (kept + kBlockRecords - 1) / kBlockRecords;
  const std::uint64_t sources_at = kHeaderSize + text_size;
  const std::uint64_t blocks_at = sources_at + sources_text.size();
  const std::uint64_t records_at = blocks_at + block_count * kBlockEntrySize;
  std::string middle(records_at - sources_at, '\0');
  std::memcpy(middle.data(), sources_text.data(), sources_text.size());
  char* const blocks = middle.data() + (blocks_at - sources_at);
  std::string records;
  records.reserve(kWriteBuffer);
  std::uint64_t records_written = 0;
  for (std::uint64_t block = 0; block < block_count; ++block) {
    const std::size_t start = records.size();
    const std::size_t last = std::min<std::size_t>((block + 1) * kBlockRecords, kept);
    for (std::size_t i = block * kBlockRecords; i < last; ++i) {
      if (i + 16 < kept) __builtin_prefetch(held(keys_[i + 16]));  // rows are read in another order than they came
      const std::size_t at = records.size();
      records.resize(at + kRecordSize);
      Store<std::uint64_t>(records.data() + at + kNumberAt, keys_[i].number);
      std::memcpy(records.data() + at + 8, held(keys_[i]), kHeldSize);
      Store<std::uint32_t>(records.data() + at + kTextCrcAt, text_crcs[row(keys_[i])]);
    }
    Store<std::uint64_t>(blocks + block * kBlockEntrySize, keys_[block * kBlockRecords].number);
    Store<std::uint32_t>(blocks + block * kBlockEntrySize + 8, Crc(0, records.data() + start, records.size() - start));
    if (records.size() >= kWriteBuffer || block + 1 == block_count) {
      if (!file_.WriteAt(records_at + records_written, records.data(), records.size())) return false;
      records_written += records.size();
      records.clear();
    }
  }

  char header[kHeaderSize] = {};
  std::memcpy(header, kMagic, sizeof kMagic);
  Store<std::uint32_t>(header + kVersionAt, kVersion);
  Store<std::uint64_t>(header + kCountAt, kept);
  Store<std::uint64_t>(header + kFileSizeAt, records_at + kept * kRecordSize);
  Store<std::uint64_t>(header + kTextSizeAt, text_size);
  Store<std::uint64_t>(header + kSourcesAt, sources_at);
  Store<std::uint64_t>(header + kSourcesSizeAt, sources_text.size());
  Store<std::uint64_t>(header + kBlocksAt, blocks_at);
  Store<std::uint64_t>(header + kBlockCountAt, block_count);
  Store<std::uint64_t>(header + kRecordsAt, records_at);
  // The header's CRC covers itself (its CRC field as zero), the sources and
  // the blocks.
  Store<std::uint32_t>(header + kCrcAt, Crc(Crc(0, header, kHeaderSize), middle.data(), middle.size()));
  return file_.WriteAt(sources_at, middle.data(), middle.size()) && file_.WriteAt(0, header, kHeaderSize);
}
