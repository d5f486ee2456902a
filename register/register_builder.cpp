#include "register_builder.h"

#include "checksum.h"
#include "sorted_runs.h"
#include "state_choice.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

using namespace register_format;

namespace {

constexpr std::size_t kWriteBuffer = std::size_t{2} << 20;
// A row's text and its lengths (six, or an invoice row's seven) fit the
// record's 2-byte length.
static_assert(kMostRowText + 7 * 3 <= kMostRecordText);
static_assert(kProcessWithdrawn == kWithdrawnProcess);

// Until the file is finished, a row's text offset holds the buffer its text
// went out in (25 bits) and its offset in that buffer (23 bits; a buffer is
// at most kWriteBuffer and one row).
constexpr int kInBufferBits = 23;
static_assert(kWriteBuffer + kMostRecordText < (std::size_t{1} << kInBufferBits));

// A row's key holds, from its lowest bit: whether the row is marked latest
// (1 bit), its row in its part (32 bits), its part (12 bits) and its group
// (16 bits). Above the first bit it grows as rows come: in a group, the main
// part's rows come before an extra part's.
constexpr std::size_t kHeldSize = kRecordSize - 8;  // the record less its number
// The keys' states are chosen, and the records written, in this many
// stretches, a thread each, where there are this many keys at least.
constexpr std::size_t kThreads = 8, kLeastStretch = 1 << 16;
constexpr int kRowShift = 1, kPartShift = 33, kGroupShift = 45;
constexpr std::uint64_t kRowMask = 0xFFFFFFFF, kPartMask = 0xFFF, kMostParts = kPartMask + 1;
static_assert(kGroupShift + 16 <= 64);


// Sorts keys by number, keeping the order in which they came among equal
// numbers: a least-significant-digit radix sort, 11 bits a pass over the
// 44 bits a corporate number takes, or the 64 of an invoice period's key.
template <class Key>
void SortByNumber(std::vector<Key>& keys, int key_bits) {
  constexpr int kBits = 11;
  const int kPasses = (key_bits + kBits - 1) / kBits;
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

// The text region, written sequentially by a thread of its own: buffers of
// text from any part are queued and written one after another, each where
// the last ended.
class RegisterBuilder::TextWriter {
 public:
  explicit TextWriter(NewFile& file) : file_(file), worker_([this] { Work(); }) {}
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

  // Queues `buffer` (taking its bytes, and, where `more` is to come,
  // giving it an empty one written before, so that its memory is used
  // again), waiting while two are queued; returns its number.
  std::uint64_t Hand(std::string& buffer, bool more) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.size() < 2; });
    const std::uint64_t number = offsets_.size();
    offsets_.push_back(size_);
    size_ += buffer.size();
    queue_.push_back({offsets_.back(), std::move(buffer)});
    buffer = std::string();
    if (more) TakeSpare(buffer);
    lock.unlock();
    changed_.notify_all();
    return number;
  }
  // An empty buffer for a part's first text: one written before, where
  // there is one.
  void Take(std::string& buffer) {
    const std::lock_guard lock(mutex_);
    TakeSpare(buffer);
  }
  // Waits for the writes; each buffer's offset in the text, and its size.
  bool Finish(std::vector<std::uint64_t>& offsets, std::uint64_t& size) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && !writing_; });
    spare_.clear();  // no more text comes: their memory goes before the keys are sorted
    offsets = offsets_;
    size = size_;
    return !failed_;
  }

 private:
  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return !queue_.empty() || stop_; });
      if (queue_.empty()) return;
      auto [offset, buffer] = std::move(queue_.front());
      queue_.pop_front();
      writing_ = true;
      lock.unlock();
      changed_.notify_all();
      const bool written = file_.WriteAt(kHeaderSize + offset, buffer.data(), buffer.size());
      file_.StartWriteBack(kHeaderSize + offset, buffer.size());
      buffer.clear();
      lock.lock();
      spare_.push_back(std::move(buffer));
      writing_ = false;
      failed_ |= !written;
      changed_.notify_all();
    }
  }

  void TakeSpare(std::string& buffer) {
    if (!spare_.empty()) {
      buffer = std::move(spare_.back());
      spare_.pop_back();
    } else {
      buffer.reserve(kWriteBuffer + kMostRecordText);
    }
  }

  NewFile& file_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::pair<std::uint64_t, std::string>> queue_;
  std::vector<std::string> spare_;      // written, to be filled again
  std::vector<std::uint64_t> offsets_;  // per buffer handed
  std::uint64_t size_ = 0;
  bool writing_ = false, stop_ = false, failed_ = false;
  std::thread worker_;  // last: starts once the rest is ready
};

RegisterBuilder::RegisterBuilder(NewFile& file, std::uint64_t expected_rows, RegisterKind kind)
    : file_(file), kind_(kind), text_(std::make_unique<TextWriter>(file)) {
  parts_.push_back(std::unique_ptr<Part>(new Part(*this, 0)));
  MainPart().keys_.reserve(expected_rows);
  MainPart().held_.reserve(expected_rows * kHeldSize);
}

RegisterBuilder::~RegisterBuilder() = default;

void RegisterBuilder::StartGroup() {
  group_ranks_.push_back(static_cast<std::uint32_t>(group_ranks_.size()));
  group_dates_.push_back(0);
}

void RegisterBuilder::SetGroupRank(std::size_t group, std::uint32_t rank) { group_ranks_.at(group) = rank; }

void RegisterBuilder::SetGroupDate(std::size_t group, std::uint32_t date) { group_dates_.at(group) = date; }

RegisterBuilder::Part* RegisterBuilder::ExtraPart(std::uint64_t expected_rows) {
  if (parts_.size() + extras_.size() == kMostParts) return nullptr;
  if (group_ranks_.empty()) StartGroup();
  extras_.push_back(std::unique_ptr<Part>(new Part(*this, parts_.size() + extras_.size())));
  extras_.back()->keys_.reserve(expected_rows);
  extras_.back()->held_.reserve(expected_rows * kHeldSize);
  return extras_.back().get();
}

void RegisterBuilder::KeepExtraParts(std::size_t count) {
  for (std::size_t i = 0; i < std::min(count, extras_.size()); ++i) {
    extras_[i]->HandText(false);  // its buffer to the next part
    parts_.push_back(std::move(extras_[i]));
  }
  extras_.clear();  // text the dropped handed stays in the file, unreferenced
}

void RegisterBuilder::Part::Sort() {
  if (!sorted_) SortByNumber(keys_, builder_.kind_ == RegisterKind::kInvoiceIssuers ? 64 : 44);
  sorted_ = true;
}

char* RegisterBuilder::Held(std::uint64_t place) {
  Part& part = *parts_[(place >> kPartShift) & kPartMask];
  return part.held_.data() + ((place >> kRowShift) & kRowMask) * kHeldSize;
}

void RegisterBuilder::Part::HandText(bool more) {
  if (text_.empty()) return;
  const std::uint64_t buffer = builder_.text_->Hand(text_, more);
  // Each row whose text went out in it learns the buffer's number.
  const std::uint64_t rows = held_.size() / kHeldSize;
  for (std::uint64_t row = handed_rows_; row < rows; ++row) {
    char* const offset = held_.data() + row * kHeldSize + (kTextOffsetAt - 8);
    Store(offset, Load<std::uint64_t>(offset, 6) | buffer << kInBufferBits, 6);
  }
  handed_rows_ = rows;
}

void RegisterBuilder::Part::AddRecord(std::uint64_t number, const char* record, bool latest,
                                      std::initializer_list<std::string_view> texts) {
  if (builder_.group_ranks_.empty()) builder_.StartGroup();
  if (text_.size() >= kWriteBuffer) HandText(true);
  if (text_.capacity() < kWriteBuffer) builder_.text_->Take(text_);
  const std::size_t from = text_.size();
  AppendText(texts, text_);
  const std::size_t text_size = text_.size() - from;
  const std::uint64_t row = held_.size() / kHeldSize;
  held_.insert(held_.end(), record + 8, record + kRecordSize);
  char* const held = held_.data() + row * kHeldSize;
  Store<std::uint64_t>(held + (kTextOffsetAt - 8), from, 6);  // the buffer's number comes when it is handed
  Store<std::uint16_t>(held + kTextLengthAt - 8, static_cast<std::uint16_t>(text_size));
  Store<std::uint32_t>(held + kTextCrcAt - 8, checksum::Crc32c(0, text_.data() + from, text_size));
  keys_.push_back({number, std::uint64_t{latest} | row << kRowShift | index_ << kPartShift |
                               std::uint64_t{builder_.group_ranks_.size() - 1} << kGroupShift});
  sorted_ = false;
}

namespace {
// An entry of an index brings the date of the file its row came from, where
// its format kept it (a row of a file gets its file's at the end).
template <class Row>
void StoreFileDate(const Row& row, char* record) {
  if constexpr (requires { row.file_date; }) Store<std::uint32_t>(record + kFileDateAt, row.file_date);
}
// An entry of an index of format 2 or before holds no mark: it counts as
// marked latest, as it always did.
template <class Entry>
bool StoredLatest(const Entry& entry) { return entry.file_date == 0 || entry.latest; }
}  // namespace

// A row of a file and an entry of an index have the same fields.
template <class Row>
void RegisterBuilder::Part::AddFields(const Row& row, bool latest) {
  char record[kRecordSize] = {};
  EncodeCodes(row, record);
  StoreFileDate(row, record);
  AddRecord(row.number, record, latest,
            {row.name, row.furigana, row.prefecture, row.city, row.street, row.address_outside});
}

void RegisterBuilder::Part::Add(const NtaRow& row) { AddFields(row, row.latest); }

void RegisterBuilder::Part::Add(const RegisterEntry& entry) { AddFields(entry, StoredLatest(entry)); }

template <class Row>
void RegisterBuilder::Part::AddPeriod(const Row& row, bool latest) {
  char record[kRecordSize] = {};
  invoice_format::EncodeCodes(row, record);
  StoreFileDate(row, record);
  AddRecord(invoice_format::PeriodKey(row.number, row.registration_date), record, latest,
            {row.name, row.kana, row.trade_name, row.popular_name, row.address, row.address_request, row.address_inside});
}

void RegisterBuilder::Part::Add(const InvoiceRow& row) { AddPeriod(row, row.latest); }

void RegisterBuilder::Part::Add(const InvoiceEntry& entry) { AddPeriod(entry, StoredLatest(entry)); }

bool RegisterBuilder::WriteRecords(const std::vector<Part::Key>& keys, const std::vector<std::uint64_t>& buffer_offsets,
                                   std::uint64_t first_block, std::uint64_t last_block, std::uint64_t records_at,
                                   char* blocks) {
  std::string records;
  records.reserve(kWriteBuffer + kBlockRecords * kRecordSize);
  std::uint64_t written_from = first_block * kBlockRecords;  // the first record not yet written
  for (std::uint64_t block = first_block; block < last_block; ++block) {
    const std::size_t start = records.size();
    const std::size_t last = std::min<std::size_t>((block + 1) * kBlockRecords, keys.size());
    for (std::size_t i = block * kBlockRecords; i < last; ++i) {
      if (i + 16 < keys.size()) __builtin_prefetch(Held(keys[i + 16].place));  // rows are read in another order than they came
      const std::size_t at = records.size();
      records.resize(at + kRecordSize);
      char* const record = records.data() + at;
      Store<std::uint64_t>(record + kNumberAt, keys[i].number);
      std::memcpy(record + 8, Held(keys[i].place), kHeldSize);
      // The text's buffer and place in it become its place in the text.
      const std::uint64_t place = LoadTextOffset(record);
      StoreTextOffset(record, buffer_offsets[place >> kInBufferBits] + (place & ((std::uint64_t{1} << kInBufferBits) - 1)));
    }
    EncodeBlock(blocks + block * kBlockEntrySize, keys[block * kBlockRecords].number,
                checksum::Crc32c(0, records.data() + start, records.size() - start));
    if (records.size() >= kWriteBuffer || block + 1 == last_block) {
      const std::uint64_t offset = records_at + written_from * kRecordSize;
      if (!file_.WriteAt(offset, records.data(), records.size())) return false;
      file_.StartWriteBack(offset, records.size());
      written_from += records.size() / kRecordSize;
      records.clear();
    }
  }
  return true;
}

void RegisterBuilder::MarkStoredGroup() {
  if (group_ranks_.empty()) StartGroup();
  stored_group_ = group_ranks_.size() - 1;
}

bool RegisterBuilder::Finish(const std::vector<RegisterSource>& sources, Written& written) {
  written = {};
  for (const auto& part : parts_) part->HandText(false);
  std::vector<std::uint64_t> buffer_offsets;
  std::uint64_t text_size = 0;
  if (!text_->Finish(buffer_offsets, text_size)) return false;
  std::vector<Part::Key> keys = SortedKeys();
  KeepCurrentStates(keys, written);
  return WriteIndex(keys, sources, buffer_offsets, text_size, written.withdrawn);
}

std::vector<RegisterBuilder::Part::Key> RegisterBuilder::SortedKeys() {
  using Key = Part::Key;
  // By number, then by rank of group, then as they came: each part sorted
  // (most by their own threads) and merged, then the few numbers with rows
  // of several groups put in order of rank.
  std::vector<Key> keys;
  const auto before = [](const Key& a, const Key& b) { return a.number != b.number ? a.number < b.number : a.place < b.place; };
  std::vector<std::size_t> runs{0};  // where each part's keys start, and the end
  for (const auto& part : parts_) {
    part->Sort();
    if (keys.empty()) keys.swap(part->keys_);
    else keys.insert(keys.end(), part->keys_.begin(), part->keys_.end());
    part->keys_ = std::vector<Key>();  // its memory freed (= {} would keep it)
    runs.push_back(keys.size());
  }
  sorted_runs::Merge(keys, runs, before);
  const bool ranked = std::any_of(group_ranks_.begin(), group_ranks_.end(),
                                  [i = std::uint32_t{0}](std::uint32_t r) mutable { return r != i++; });
  if (ranked) {
    const auto rank = [&](const Key& key) { return group_ranks_[key.place >> kGroupShift]; };
    for (std::size_t i = 0; i < keys.size();) {
      std::size_t end = i + 1;
      while (end < keys.size() && keys[end].number == keys[i].number) ++end;
      if (end - i > 1) {
        std::sort(keys.begin() + static_cast<std::ptrdiff_t>(i), keys.begin() + static_cast<std::ptrdiff_t>(end),
                  [&](const Key& a, const Key& b) {
                    const std::uint32_t rank_a = rank(a), rank_b = rank(b);
                    return rank_a != rank_b ? rank_a < rank_b : a.place < b.place;
                  });
      }
      i = end;
    }
  }
  for (const auto& part : parts_) part->keys_ = std::vector<Key>();
  return keys;
}

void RegisterBuilder::KeepCurrentStates(std::vector<Part::Key>& keys, Written& written) {
  // Each stretch of keys by a thread, the stretches ending where a number's
  // keys do; each kept in place at its stretch's start, then the stretches
  // moved together.
  const std::size_t stretches = keys.size() < kLeastStretch ? 1 : kThreads;
  std::vector<std::size_t> bounds{0};
  for (std::size_t i = 1; i < stretches; ++i) {
    std::size_t at = std::max(bounds.back(), keys.size() * i / stretches);
    while (at > 0 && at < keys.size() && keys[at].number == keys[at - 1].number) ++at;
    bounds.push_back(at);
  }
  bounds.push_back(keys.size());
  std::vector<std::size_t> kept(stretches);
  std::vector<Written> counted(stretches);
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < stretches; ++i) {
    threads.emplace_back([&, i] { kept[i] = KeepCurrentStates(keys, bounds[i], bounds[i + 1], counted[i]); });
  }
  kept[0] = KeepCurrentStates(keys, bounds[0], bounds[1], counted[0]);
  for (std::thread& thread : threads) thread.join();
  std::size_t end = kept[0];
  for (std::size_t i = 1; i < stretches; ++i) {
    if (bounds[i] != end) std::memmove(keys.data() + end, keys.data() + bounds[i], kept[i] * sizeof(Part::Key));
    end += kept[i];
  }
  keys.resize(end);
  for (const Written& stretch : counted) {
    written.withdrawn += stretch.withdrawn;
    written.skipped_older += stretch.skipped_older;
  }
  written.entries = end - written.withdrawn;
}

std::size_t RegisterBuilder::KeepCurrentStates(std::vector<Part::Key>& keys, std::size_t from, std::size_t to,
                                               Written& written) {
  using Key = Part::Key;
  // One key per number (per registration period), its current state, in
  // place from `from`.
  const auto update_date = [&](const Key& key) { return Load<std::uint32_t>(Held(key.place) + kUpdateDateAt - 8); };
  const auto stored = [&](const Key& key) { return stored_group_ && key.place >> kGroupShift == *stored_group_; };
  // A stored record brings its file's date; a row of a file has its group's.
  const auto file_date = [&](const Key& key) {
    return stored(key) ? Load<std::uint32_t>(Held(key.place) + kFileDateAt - 8) : group_dates_[key.place >> kGroupShift];
  };
  std::vector<StateCandidate> rows;
  std::size_t kept = from;
  for (std::size_t i = from; i < to;) {
    if (i + 16 < to) __builtin_prefetch(Held(keys[i + 16].place));  // rows are read in another order than they came
    std::size_t end = i + 1;
    while (end < to && keys[end].number == keys[i].number) ++end;
    std::size_t winner = i;
    if (end - i > 1) {
      rows.clear();
      for (std::size_t j = i; j < end; ++j) {
        rows.push_back({update_date(keys[j]), file_date(keys[j]), (keys[j].place & 1) != 0, stored(keys[j])});
      }
      const NumberState state = ChooseNumberState(rows);
      winner = i + state.chosen;
      written.skipped_older += state.skipped_older;
    }
    // The record keeps what a later run's choice needs.
    char* const held = Held(keys[winner].place);
    Store<std::uint32_t>(held + kFileDateAt - 8, file_date(keys[winner]));
    if (kind_ == RegisterKind::kCorporations) {
      Store<std::uint8_t>(held + kMarksAt - 8, (keys[winner].place & 1) != 0 ? kMarkedLatest : 0);
    }
    if (Load<std::uint8_t>(held + kProcessAt - 8) == kProcessWithdrawn) ++written.withdrawn;
    keys[kept++] = keys[winner];
    i = end;
  }
  return kept - from;
}

bool RegisterBuilder::WriteIndex(const std::vector<Part::Key>& keys, const std::vector<RegisterSource>& sources,
                                 const std::vector<std::uint64_t>& buffer_offsets, std::uint64_t text_size,
                                 std::uint64_t withdrawn) {
  // After the text: the sources, the blocks, the records; the records in
  // stretches of blocks, a thread each.
  const std::string sources_text = EncodeSources(sources);
  const std::uint64_t block_count = (keys.size() + kBlockRecords - 1) / kBlockRecords;
  const std::uint64_t sources_at = kHeaderSize + text_size;
  const std::uint64_t blocks_at = sources_at + sources_text.size();
  const std::uint64_t records_at = blocks_at + block_count * kBlockEntrySize;
  std::string middle(records_at - sources_at, '\0');
  std::memcpy(middle.data(), sources_text.data(), sources_text.size());
  char* const blocks = middle.data() + (blocks_at - sources_at);
  const std::size_t stretches = keys.size() < kLeastStretch ? 1 : kThreads;
  std::vector<char> stretch_written(stretches, 1);
  std::vector<std::thread> threads;
  const auto write_stretch = [&](std::size_t i) {
    stretch_written[i] = WriteRecords(keys, buffer_offsets, block_count * i / stretches, block_count * (i + 1) / stretches,
                                      records_at, blocks);
  };
  for (std::size_t i = 1; i < stretches; ++i) threads.emplace_back(write_stretch, i);
  write_stretch(0);
  for (std::thread& thread : threads) thread.join();
  if (std::find(stretch_written.begin(), stretch_written.end(), 0) != stretch_written.end()) return false;

  IndexHeader fields;
  fields.count = keys.size();
  fields.file_size = records_at + keys.size() * kRecordSize;
  fields.text_size = text_size;
  fields.sources_at = sources_at;
  fields.sources_size = sources_text.size();
  fields.blocks_at = blocks_at;
  fields.block_count = block_count;
  fields.records_at = records_at;
  fields.withdrawn = withdrawn;
  fields.kind = kind_;
  char header[kHeaderSize];
  EncodeHeader(fields, header);
  fields.checksum = HeaderChecksum(header, middle.data(), middle.size(), &checksum::Crc32c);
  EncodeHeader(fields, header);
  return file_.WriteAt(sources_at, middle.data(), middle.size()) && file_.WriteAt(0, header, kHeaderSize);
}
