/*
 * Answers searches by name or reading over a register through a sorted index file mapped beside
 * it. Open refuses a file whose header, size or register does not fit, then finds where the fences
 * lie; the searches rely on those positions. A lookup narrows by the stored fence keys, then
 * compares entries by folding the register's own text again, so both files are read during a
 * search. A search for a word inside a name intersects lists of record places instead, without
 * reading the register. The parts of the index a search uses are checked chunk by chunk, with the
 * outcome remembered, and damage comes back as a result code naming which of the two files is at
 * fault.
 */
#include "name_index.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

#include "checksum.h"
#include "name_character_pairs.h"
#include "name_folding.h"
#include "register_folder.h"

using register_format::Load;
using checksum::Crc32c;
using namespace name_format;
using namespace name_index_internal;

// The tables are ordered by the bytes of these keys and searched by computing them afresh, so a
// change in folding makes index files already built sort differently from what the searches
// expect.
std::string NameKey(std::string_view name) { return NameCore(FoldName(name)); }
std::string ReadingKey(std::string_view reading) { return FoldReading(reading); }

// Three outcomes: false for damage or a position past the end, true with `listed` false for a
// record to skip, and true with `listed` true. Only the last sets `name` and `reading`; otherwise
// they keep what the caller had in them.
bool NamesAt(const RegisterIndex& index, std::uint64_t position, std::string_view& name, std::string_view& reading,
             bool& listed) {
  using register_format::kBlockRecords;
  listed = false;
  // The block is checked before RecordAt's bytes are decoded, so a damaged record is never taken
  // for a deleted or withdrawn one.
  if (position >= index.count() || !index.BlockIntact(position / kBlockRecords)) return false;
  const char* const record = index.RecordAt(position);
  if (index.kind() == RegisterKind::kInvoiceIssuers) {
    InvoiceEntry entry;
    invoice_format::DecodeRecord(record, entry);
    if (entry.process == invoice_format::kDeletedProcess) return true;
    // A number is listed once, by its last period.
    if (position + 1 < index.count()) {
      // The next record may be the first of the following block, which the check above did not
      // cover. Were kBlockRecords 64, position 63 would need block 1 checked as well, while
      // position 62 would not.
      if ((position + 1) % kBlockRecords == 0 && !index.BlockIntact((position + 1) / kBlockRecords)) return false;
      // Relies on the periods of one number standing next to each other, the last one last: a
      // record is replaced exactly when its successor has the same number.
      if (invoice_format::NumberOfKey(Load<std::uint64_t>(index.RecordAt(position + 1))) == entry.number) return true;
    }
    const char* const text = index.TextAt(entry.text_offset, entry.text_length, entry.text_crc);
    if (text == nullptr || !invoice_format::DecodeText(text, text + entry.text_length, entry)) return false;
    name = entry.name;
    reading = entry.kana;
  } else {
    RegisterEntry entry;
    register_format::DecodeRecord(record, entry);
    // Decided from the record alone, so a withdrawn entry is passed over without its text being
    // fetched or checked.
    if (entry.process == register_format::kWithdrawnProcess) return true;
    const char* const text = index.TextAt(entry.text_offset, entry.text_length, entry.text_crc);
    if (text == nullptr || !register_format::DecodeText(text, text + entry.text_length, entry)) return false;
    name = entry.name;
    reading = entry.furigana;
  }
  listed = true;
  return true;
}

// The checks go from what identifies the file to what ties it to this register, so the problem
// reported is the most basic one. Fields read before the checksum has been compared are used only
// for comparisons and for a bounded read-ahead.
std::unique_ptr<NameIndex> NameIndex::Open(const RegisterIndex& index, NameIndexProblem& problem, std::string& detail,
                                           Searches searches) {
  const std::string path = NameIndexPathFor(index.path());
  bool missing = false;
  std::unique_ptr<MappedFile> file = MappedFile::Open(path, detail, missing);
  if (!file) {
    problem = missing ? NameIndexProblem::kMissing : NameIndexProblem::kUnreadable;
    return nullptr;
  }
  const char* const data = file->data();
  const std::uint64_t size = file->size();
  // The header and the chunk table, checked now, are read ahead in one
  // request; a few searches read each page they touch alone after that,
  // many (a list's) in large pages, which they touch most of.
  if (searches == Searches::kFew) {
    // The register gets the same advice as the index, because comparing a key with an entry reads
    // that entry's record and text from the register.
    file->ReadScattered();
    index.file().ReadScattered();
  } else {
    file->ReadInLargePages();
    index.file().ReadInLargePages();
  }
  file->ReadAhead(0, kHeaderSize);
  // chunk_count is not verified yet, so it is capped by what the file could hold: for a file of
  // 4096 bytes, a count of a million becomes 1024 and the request 4096 bytes.
  if (size >= kHeaderSize) file->ReadAhead(kHeaderSize, 4 * std::min(DecodeHeader(data).chunk_count, size / 4));
  if (size < kHeaderSize || std::memcmp(data, kMagic, sizeof kMagic) != 0) {
    problem = size < sizeof kMagic ? NameIndexProblem::kTruncated : NameIndexProblem::kNotAnIndex;
    return nullptr;
  }
  const Header header = DecodeHeader(data);
  if (header.version != kVersion) {
    problem = NameIndexProblem::kOtherVersion;
    detail = std::to_string(header.version);
    return nullptr;
  }
  if (header.kind != index.kind()) {
    problem = NameIndexProblem::kNotAnIndex;
    return nullptr;
  }
  // A header that states 8192 bytes gives kTrailingBytes for a file of 8200 and kTruncated for one
  // of 8000.
  if (header.file_size != size) {
    problem = header.file_size < size ? NameIndexProblem::kTrailingBytes : NameIndexProblem::kTruncated;
    return nullptr;
  }
  // RegionsFit comes first because the checksum also runs over the chunk table, whose length is
  // taken from the header.
  if (!RegionsFit(header) || HeaderChecksum(data, data + kHeaderSize, header.chunk_count) != header.checksum) {
    problem = NameIndexProblem::kDamaged;
    return nullptr;
  }
  // The index holds record positions, which mean nothing in another register. Size, count and
  // header checksum are compared, so the register need not be read through.
  if (header.register_size != index.file_size() || header.register_count != index.count() ||
      RegisterHeaderChecksum(index) != header.register_checksum) {
    problem = NameIndexProblem::kOtherRegister;
    return nullptr;
  }
  std::unique_ptr<NameIndex> names(new NameIndex(index, std::move(file)));
  names->path_ = path;
  names->header_ = header;
  // Must stand before the first call of Intact below, which looks up its chunk's state here.
  names->checked_.assign(header.chunk_count, 0);
  // Where each table's fences lie: the names' after the postings, the
  // readings' after the names' (their end offset is their text's size).
  const std::uint64_t names_fences = header.postings_at + header.postings_size;
  const std::uint64_t names_end = names_fences + 4 * FenceCount(header.names);
  // A table has one offset per fence and an end offset, then the text. With 3 fences at 1000, the
  // offsets take 1000 to 1011, the end offset 1012 to 1015 and the text starts at 1016; if the end
  // offset is 50, the readings' fences start at 1066.
  if (!names->Intact(names_end, 4)) {
    problem = NameIndexProblem::kDamaged;
    return nullptr;
  }
  const std::uint64_t readings_fences = names_end + 4 + Load<std::uint32_t>(data + names_end);
  // Only the room for the offsets is checked here; FenceKey checks each key's text when it is
  // asked for.
  if (readings_fences + 4 * (FenceCount(header.readings) + 1) > size) {
    problem = NameIndexProblem::kDamaged;
    return nullptr;
  }
  names->fences_at_[0] = names_fences;
  names->fences_at_[1] = readings_fences;
  problem = NameIndexProblem::kNone;
  return names;
}

// Chunks are counted from names_at, so `offset` must not lie before it, and the range must end
// within the file. Were kChunkSize 4096, 8 bytes at 4092 past names_at would touch chunks 0 and 1.
// Although const, this writes checked_ without a lock, so threads sharing one NameIndex must take
// turns.
bool NameIndex::Intact(std::uint64_t offset, std::uint64_t size) const {
  // An empty range, such as an empty fence key, has no last byte, and the subtraction of 1 below
  // would point before its start.
  if (size == 0) return true;
  const char* const data = file_->data();
  const std::uint64_t first = (offset - header_.names_at) / kChunkSize;
  const std::uint64_t last = (offset + size - 1 - header_.names_at) / kChunkSize;
  for (std::uint64_t c = first; c <= last; ++c) {
    if (checked_[c] == 0) {
      const std::uint64_t at = header_.names_at + c * kChunkSize;
      // The last chunk ends with the file and may be shorter than the others.
      const std::uint64_t length = std::min<std::uint64_t>(kChunkSize, header_.file_size - at);
      checked_[c] = Crc32c(0, data + at, length) == Load<std::uint32_t>(data + kHeaderSize + 4 * c) ? 1 : 2;
    }
    if (checked_[c] != 1) return false;
  }
  return true;
}

// Callers compare `place` with the register's count first and report kIndexDamaged themselves,
// because a place out of range would give nullopt here and be blamed on the register.
std::optional<std::string> NameIndex::KeyAt(Table table, std::uint32_t place) const {
  std::string_view name, reading;
  bool listed = false;
  if (!NamesAt(index_, place, name, reading, listed)) return std::nullopt;
  return table == Table::kNames ? NameKey(name) : ReadingKey(reading);
}

// Reads two neighbouring offsets, hence the 8 bytes: with offsets 0, 6, 15, fence 1 is the 9 bytes
// from 6 to 15. The last fence uses the end offset. The key is a view into the mapped file, valid
// while this object lives.
bool NameIndex::FenceKey(Table table, std::uint64_t fence, std::string_view& key) const {
  const std::uint64_t count = FenceCount(table == Table::kNames ? header_.names : header_.readings);
  const std::uint64_t offsets = fences_at_[table == Table::kNames ? 0 : 1];
  const std::uint64_t text = offsets + 4 * (count + 1);
  if (fence >= count || !Intact(offsets + 4 * fence, 8)) return false;
  const std::uint32_t from = Load<std::uint32_t>(file_->data() + offsets + 4 * fence);
  const std::uint32_t to = Load<std::uint32_t>(file_->data() + offsets + 4 * fence + 4);
  // The order matters: `from > to` is excluded before `to - from` is computed unsigned, and the
  // end is held against the file's size before Intact reads up to it.
  if (from > to || text + to > header_.file_size || !Intact(text + from, to - from)) return false;
  key = std::string_view(file_->data() + text + from, to - from);
  return true;
}

// Gives the fence count when every fence is below the key, which callers take to mean the entries
// after the last fence.
NameIndex::Result NameIndex::FenceBound(Table table, std::string_view key, std::uint64_t& fence) const {
  std::uint64_t low = 0, high = FenceCount(table == Table::kNames ? header_.names : header_.readings);
  while (low < high) {
    const std::uint64_t middle = low + (high - low) / 2;
    std::string_view fence_key;
    if (!FenceKey(table, middle, fence_key)) return Result::kIndexDamaged;
    if (fence_key < key) low = middle + 1;
    else high = middle;
  }
  fence = low;
  return Result::kOk;
}

NameIndex::Result NameIndex::Bound(Table table, std::string_view key, std::uint64_t& at) const {
  const std::uint64_t table_at = table == Table::kNames ? header_.names_at : header_.readings_at;
  const std::uint64_t entry_size = table == Table::kNames ? kNameEntrySize : kReadingEntrySize;
  const std::uint64_t entries = table == Table::kNames ? header_.names : header_.readings;
  // The first fence not less than the key; the entry sought lies after the
  // fence before it, up to that one.
  std::uint64_t low = 0, high = 0;
  if (const Result result = FenceBound(table, key, low); result != Result::kOk) return result;
  // Fence 0 is the key of entry 0, so nothing precedes the key. An empty table ends here too.
  if (low == 0) {
    at = 0;
    return Result::kOk;
  }
  // Fence k is the key of entry k * kFenceEvery. With kFenceEvery at 16 and fence 3 found, entry
  // 32 is below the key and entry 48 is not, so 33 to 47 are searched and 48 is the answer if all
  // of them are below. In a table of 40 entries the upper end is 40, one past the last.
  high = std::min<std::uint64_t>(low * kFenceEvery, entries);
  low = (low - 1) * kFenceEvery + 1;
  while (low < high) {
    const std::uint64_t middle = low + (high - low) / 2;
    const std::uint64_t entry = table_at + entry_size * middle;
    if (!Intact(entry, 4)) return Result::kIndexDamaged;
    const std::uint32_t place = Load<std::uint32_t>(file_->data() + entry);
    if (place >= index_.count()) return Result::kIndexDamaged;
    const std::optional<std::string> found = KeyAt(table, place);
    if (!found) return Result::kRegisterDamaged;
    if (*found < key) low = middle + 1;
    else high = middle;
  }
  at = low;
  return Result::kOk;
}

// Each step folds a record's text again, so the cost grows with the entries visited. A stop asked
// for by `visit` still gives kOk.
NameIndex::Result NameIndex::EachFrom(Table table, std::string_view key,
                                      const std::function<bool(std::uint32_t, const std::string&)>& visit) const {
  std::uint64_t first = 0;
  if (const Result result = Bound(table, key, first); result != Result::kOk) return result;
  const std::uint64_t table_at = table == Table::kNames ? header_.names_at : header_.readings_at;
  const std::uint64_t entry_size = table == Table::kNames ? kNameEntrySize : kReadingEntrySize;
  const std::uint64_t count = table == Table::kNames ? header_.names : header_.readings;
  for (std::uint64_t i = first; i < count; ++i) {
    if (!Intact(table_at + entry_size * i, 4)) return Result::kIndexDamaged;
    const std::uint32_t place = Load<std::uint32_t>(file_->data() + table_at + entry_size * i);
    if (place >= index_.count()) return Result::kIndexDamaged;
    const std::optional<std::string> found = KeyAt(table, place);
    if (!found) return Result::kRegisterDamaged;
    if (!visit(place, *found)) break;
  }
  return Result::kOk;
}

// Equal keys are neighbours in the sorted table, so for readings the first different key ends the
// walk. Names take another way because their entries also carry a checksum of the key.
NameIndex::Result NameIndex::Equal(Table table, std::string_view key, std::vector<std::uint32_t>& places) const {
  if (table == Table::kNames) return EqualNames(key, places);
  return EachFrom(table, key, [&](std::uint32_t place, const std::string& found) {
    if (found != key) return false;
    places.push_back(place);
    return true;
  });
}

NameIndex::Result NameIndex::EqualNames(std::string_view key, std::vector<std::uint32_t>& places) const {
  // The entries equal to the key lie after the last fence below it, up to
  // the first fence above it: among them, only those whose checksum is the
  // key's are read from the register.
  std::uint64_t fence = 0;
  if (const Result result = FenceBound(Table::kNames, key, fence); result != Result::kOk) return result;
  const std::uint32_t sum = Crc32c(0, key.data(), key.size());
  const char* const data = file_->data();
  // The fence before the one found is below the key, so the scan starts just after it: fence 2
  // gives entry 17. With fence 0 it starts at entry 0, which may itself be equal.
  for (std::uint64_t i = fence == 0 ? 0 : (fence - 1) * kFenceEvery + 1; i < header_.names; ++i) {
    if (i % kFenceEvery == 0) {
      std::string_view fence_key;
      if (!FenceKey(Table::kNames, i / kFenceEvery, fence_key)) return Result::kIndexDamaged;
      // A fence equal to the key does not end the scan, since entries equal to it may follow.
      if (fence_key > key) break;
    }
    const std::uint64_t entry = header_.names_at + kNameEntrySize * i;
    if (!Intact(entry, kNameEntrySize)) return Result::kIndexDamaged;
    if (Load<std::uint32_t>(data + entry + 4) != sum) continue;
    const std::uint32_t place = Load<std::uint32_t>(data + entry);
    if (place >= index_.count()) return Result::kIndexDamaged;
    const std::optional<std::string> found = KeyAt(Table::kNames, place);
    if (!found) return Result::kRegisterDamaged;
    // Different names can share a checksum, so the key itself decides.
    if (*found == key) places.push_back(place);
  }
  return Result::kOk;
}

// Keys that begin with `key` sort together, right from the first one not below it. `most` is held
// against the whole size of `places`, so the vector must not already hold more than that; earlier
// contents count towards the limit.
NameIndex::Result NameIndex::Prefixed(Table table, std::string_view key, std::size_t most,
                                      std::vector<std::uint32_t>& places, bool& more) const {
  more = false;
  return EachFrom(table, key, [&](std::uint32_t place, const std::string& found) {
    if (!found.starts_with(key)) return false;
    if (found.size() == key.size()) return true;  // the name itself, which Equal finds
    if (places.size() == most) {
      more = true;
      return false;
    }
    places.push_back(place);
    return true;
  });
}

// Holding every pair does not mean holding the word: "bcab" has both pairs of "abc" but not "abc".
// That is why the places are only candidates.
NameIndex::Result NameIndex::Containing(std::string_view core, std::size_t most, std::vector<std::uint32_t>& places,
                                        bool& more) const {
  more = false;
  std::vector<char32_t> characters;
  std::vector<std::uint64_t> grams;
  GramsOf(core, characters, grams);
  if (grams.empty()) return Result::kOk;
  const char* const data = file_->data();
  // Each pair's places; the shortest list first, the others intersected with it.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> lists;  // where its postings start and end
  for (const std::uint64_t gram : grams) {
    std::uint64_t low = 0, high = header_.grams;
    while (low < high) {
      const std::uint64_t middle = low + (high - low) / 2;
      if (!Intact(header_.grams_at + kGramEntrySize * middle, 8)) return Result::kIndexDamaged;
      if (Load<std::uint64_t>(data + header_.grams_at + kGramEntrySize * middle) < gram) low = middle + 1;
      else high = middle;
    }
    const std::uint64_t entry = header_.grams_at + kGramEntrySize * low;
    if (low == header_.grams) return Result::kOk;
    // The next entry is checked too, because its start is where this pair's postings end; the last
    // pair's end at postings_size.
    if (!Intact(entry, kGramEntrySize) || (low + 1 < header_.grams && !Intact(entry + kGramEntrySize, kGramEntrySize))) {
      return Result::kIndexDamaged;
    }
    if (Load<std::uint64_t>(data + entry) != gram) return Result::kOk;  // no name holds this pair
    const std::uint64_t from = Load<std::uint64_t>(data + entry + 8);
    const std::uint64_t to = low + 1 < header_.grams ? Load<std::uint64_t>(data + entry + kGramEntrySize + 8)
                                                     : header_.postings_size;
    if (from > to || to > header_.postings_size) return Result::kIndexDamaged;
    lists.emplace_back(from, to);
  }
  // The result can only shrink, so starting from the shortest list keeps it small and may empty it
  // before the longer lists are checked and decoded.
  std::sort(lists.begin(), lists.end(), [](const auto& a, const auto& b) { return a.second - a.first < b.second - b.first; });
  std::vector<std::uint32_t> result, next;
  for (std::size_t l = 0; l < lists.size(); ++l) {
    const auto [from, to] = lists[l];
    if (!Intact(header_.postings_at + from, to - from)) return Result::kIndexDamaged;
    const char* at = data + header_.postings_at + from;
    const char* const end = data + header_.postings_at + to;
    std::uint64_t count = 0, place = 0;
    if (!register_format::GetVarint(at, end, count)) return Result::kIndexDamaged;
    next.clear();
    std::size_t r = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
      std::uint64_t gap = 0;
      if (!register_format::GetVarint(at, end, gap)) return Result::kIndexDamaged;
      // Postings are stored as gaps from the place before: 5, 3, 10 stand for places 5, 8, 18.
      place += gap;
      if (l == 0) {
        next.push_back(static_cast<std::uint32_t>(place));
        continue;
      }
      while (r < result.size() && result[r] < place) ++r;
      // Both sides ascend, so `r` never goes back: 5, 8, 18 met with 8, 9, 18 leaves 8, 18.
      if (r < result.size() && result[r] == place) next.push_back(static_cast<std::uint32_t>(place));
    }
    result.swap(next);
    if (result.empty()) return Result::kOk;
  }
  // Cut only after the last list, since a place dropped earlier might have been one that all lists
  // share. Here `most` limits this search's own places, whatever `places` held before.
  if (result.size() > most) {
    more = true;
    result.resize(most);
  }
  places.insert(places.end(), result.begin(), result.end());
  return Result::kOk;
}
