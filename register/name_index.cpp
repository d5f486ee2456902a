#include "name_index.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>

#include "checksum.h"
#include "text/encoding.h"
#include "name_folding.h"
#include "register_folder.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

using register_format::Load;
using register_format::Store;
using checksum::Crc32c;

namespace name_format {

void EncodeHeader(const Header& header, char* to) {
  std::memset(to, 0, kHeaderSize);
  std::memcpy(to, kMagic, sizeof kMagic);
  Store<std::uint32_t>(to + 8, header.version);
  Store<std::uint32_t>(to + 12, header.checksum);
  Store<std::uint64_t>(to + 16, header.file_size);
  Store<std::uint32_t>(to + 24, static_cast<std::uint32_t>(header.kind));
  Store<std::uint32_t>(to + 28, header.register_checksum);
  Store<std::uint64_t>(to + 32, header.register_size);
  Store<std::uint64_t>(to + 40, header.register_count);
  Store<std::uint64_t>(to + 48, header.chunk_count);
  Store<std::uint64_t>(to + 56, header.names);
  Store<std::uint64_t>(to + 64, header.names_at);
  Store<std::uint64_t>(to + 72, header.readings);
  Store<std::uint64_t>(to + 80, header.readings_at);
  Store<std::uint64_t>(to + 88, header.grams);
  Store<std::uint64_t>(to + 96, header.grams_at);
  Store<std::uint64_t>(to + 104, header.postings_at);
  Store<std::uint64_t>(to + 112, header.postings_size);
  Store<std::uint64_t>(to + 120, header.fences_size);
}

Header DecodeHeader(const char* from) {
  Header header;
  header.version = Load<std::uint32_t>(from + 8);
  header.checksum = Load<std::uint32_t>(from + 12);
  header.file_size = Load<std::uint64_t>(from + 16);
  header.kind = static_cast<RegisterKind>(Load<std::uint32_t>(from + 24));
  header.register_checksum = Load<std::uint32_t>(from + 28);
  header.register_size = Load<std::uint64_t>(from + 32);
  header.register_count = Load<std::uint64_t>(from + 40);
  header.chunk_count = Load<std::uint64_t>(from + 48);
  header.names = Load<std::uint64_t>(from + 56);
  header.names_at = Load<std::uint64_t>(from + 64);
  header.readings = Load<std::uint64_t>(from + 72);
  header.readings_at = Load<std::uint64_t>(from + 80);
  header.grams = Load<std::uint64_t>(from + 88);
  header.grams_at = Load<std::uint64_t>(from + 96);
  header.postings_at = Load<std::uint64_t>(from + 104);
  header.postings_size = Load<std::uint64_t>(from + 112);
  header.fences_size = Load<std::uint64_t>(from + 120);
  return header;
}

bool RegionsFit(const Header& h) {
  const std::uint64_t size = h.file_size;
  // Each count is bounded by the file's size before it is multiplied.
  if (h.chunk_count > size || h.names > size || h.readings > size || h.grams > size || h.postings_size > size ||
      h.fences_size > size) {
    return false;
  }
  if (h.names_at != kHeaderSize + 4 * h.chunk_count || h.readings_at != h.names_at + kNameEntrySize * h.names ||
      h.grams_at != h.readings_at + kReadingEntrySize * h.readings || h.postings_at != h.grams_at + kGramEntrySize * h.grams ||
      h.postings_at + h.postings_size + h.fences_size != size || h.names_at > size ||
      4 * (FenceCount(h.names) + FenceCount(h.readings) + 2) > h.fences_size) {
    return false;
  }
  return h.chunk_count == (size - h.names_at + kChunkSize - 1) / kChunkSize;
}

std::uint32_t HeaderChecksum(const char* header, const char* chunk_table, std::uint64_t chunks) {
  char copy[kHeaderSize];
  std::memcpy(copy, header, kHeaderSize);
  Store<std::uint32_t>(copy + 12, 0);
  return Crc32c(Crc32c(0, copy, kHeaderSize), chunk_table, 4 * chunks);
}

}  // namespace name_format

using namespace name_format;

std::string NameKey(std::string_view name) { return NameCore(FoldName(name)); }
std::string ReadingKey(std::string_view reading) { return FoldReading(reading); }

bool NamesAt(const RegisterIndex& index, std::uint64_t position, std::string_view& name, std::string_view& reading,
             bool& listed) {
  using register_format::kBlockRecords;
  listed = false;
  if (position >= index.count() || !index.BlockIntact(position / kBlockRecords)) return false;
  const char* const record = index.RecordAt(position);
  if (index.kind() == RegisterKind::kInvoiceIssuers) {
    InvoiceEntry entry;
    invoice_format::DecodeRecord(record, entry);
    if (entry.process == invoice_format::kDeletedProcess) return true;
    // A number is listed once, by its last period.
    if (position + 1 < index.count()) {
      if ((position + 1) % kBlockRecords == 0 && !index.BlockIntact((position + 1) / kBlockRecords)) return false;
      if (invoice_format::NumberOfKey(Load<std::uint64_t>(index.RecordAt(position + 1))) == entry.number) return true;
    }
    const char* const text = index.TextAt(entry.text_offset, entry.text_length, entry.text_crc);
    if (text == nullptr || !invoice_format::DecodeText(text, text + entry.text_length, entry)) return false;
    name = entry.name;
    reading = entry.kana;
  } else {
    RegisterEntry entry;
    register_format::DecodeRecord(record, entry);
    if (entry.process == register_format::kWithdrawnProcess) return true;
    const char* const text = index.TextAt(entry.text_offset, entry.text_length, entry.text_crc);
    if (text == nullptr || !register_format::DecodeText(text, text + entry.text_length, entry)) return false;
    name = entry.name;
    reading = entry.furigana;
  }
  listed = true;
  return true;
}

namespace {

// Asks for the text of the record at `position` to be brought into the
// cache, a few records before it is read: the records' texts lie apart,
// and each would be a wait for memory otherwise.
void PrefetchText(const RegisterIndex& index, std::uint64_t position) {
  if (position >= index.count()) return;
  std::uint64_t offset = 0, length = 0;
  if (index.kind() == RegisterKind::kInvoiceIssuers) {
    InvoiceEntry entry;
    invoice_format::DecodeRecord(index.RecordAt(position), entry);
    offset = entry.text_offset;
    length = entry.text_length;
  } else {
    RegisterEntry entry;
    register_format::DecodeRecord(index.RecordAt(position), entry);
    offset = entry.text_offset;
    length = entry.text_length;
  }
  const char* const text = index.UncheckedText(offset);
  if (text == nullptr) return;
  for (std::uint64_t at = 0; at < std::min<std::uint64_t>(length, 256); at += 64) __builtin_prefetch(text + at);
}

// A chunk of an arena, on pages of 2 MiB where the system gives them: the
// keys are sorted and merged in an order far from the arena's, and small
// pages would cost a lookup of the page table at nearly every key.
constexpr std::size_t kLargePage = std::size_t{2} << 20;
struct ChunkFree {
  void operator()(char* chunk) const { ::operator delete[](chunk, std::align_val_t{kLargePage}); }
};
using Chunk = std::unique_ptr<char[], ChunkFree>;
Chunk NewChunk(std::size_t size) {
  Chunk chunk(static_cast<char*>(::operator new[](size, std::align_val_t{kLargePage})));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  madvise(chunk.get(), size, MADV_HUGEPAGE);
#endif
  return chunk;
}

// A key kept while the index is built: the record's place and where the
// key lies in its table's arena.
struct Keyed {
  std::uint64_t digit;  // of the key, at the depth the sort has reached (KeyTable::DigitAt), from its first bytes
  std::uint32_t place;
  std::uint32_t at;  // the arena's chunk (the high bits) and the offset in it of the key's length
};

// The keys of a part of the register, each the distance of its place from
// the place of the key added before it (a base-128 varint: places are
// added rising), its length (one byte below 0x80; two, the first's top bits
// 10; three, 11) and its bytes, in chunks of the arena that are never
// moved: no copy of them all is ever made while they grow.
class KeyTable {
 public:
  std::vector<Keyed> keys;

  // False where the key is too long to keep (no name is), or its place is
  // not above the last one added.
  bool Add(std::uint32_t place, std::string_view key) {
    if (key.empty()) return true;
    if (key.size() >= kLongest || chunks_.size() >= kMostChunks || (count_ > 0 && place <= last_place_)) return false;
    const std::size_t need = key.size() + 3 + 5 + kSlack;
    if (chunks_.empty() || used_ + need > kChunkBytes) {
      if (!chunks_.empty()) chunk_used_.push_back(used_);
      chunks_.push_back(NewChunk(kChunkBytes));
      used_ = 0;
    }
    char* at = chunks_.back().get() + used_;
    for (std::uint32_t gap = place - last_place_; ; gap >>= 7) {
      *at++ = static_cast<char>(gap < 0x80 ? gap : (gap & 0x7F) | 0x80);
      ++used_;
      if (gap < 0x80) break;
    }
    last_place_ = place;
    ++count_;
    const auto key_at = static_cast<std::uint32_t>((chunks_.size() - 1) << kOffsetBits | used_);
    std::size_t head = 1;
    if (key.size() < 0x80) {
      at[0] = static_cast<char>(key.size());
    } else if (key.size() < 0x4000) {
      at[0] = static_cast<char>(0x80 | key.size() >> 8);
      at[1] = static_cast<char>(key.size() & 0xFF);
      head = 2;
    } else {
      at[0] = static_cast<char>(0xC0 | key.size() >> 16);
      at[1] = static_cast<char>(key.size() >> 8 & 0xFF);
      at[2] = static_cast<char>(key.size() & 0xFF);
      head = 3;
    }
    std::memcpy(at + head, key.data(), key.size());
    used_ += head + key.size();
    keys.push_back({DigitOf({at + head, key.size()}, 0), place, key_at});  // from the arena, which has room after the key
    return true;
  }
  // Asks for the key's bytes (from 7 × `depth` on) to be brought into the
  // cache: the keys are read in their sorted order, far from one another
  // in the arena.
  void Prefetch(const Keyed& keyed, std::size_t depth = 0) const {
    __builtin_prefetch(chunks_[keyed.at >> kOffsetBits].get() + (keyed.at & kOffsetMask) + 7 * depth);
  }
  std::string_view KeyOf(const Keyed& keyed) const {
    return KeyAt(reinterpret_cast<const unsigned char*>(chunks_[keyed.at >> kOffsetBits].get()) + (keyed.at & kOffsetMask));
  }
  // Each key as it was added, with its place and its number among them:
  // the arena read straight through, which the sorted keys are not needed
  // for (DropSorted).
  template <class Visit>
  void EachAdded(Visit visit) const {
    std::size_t k = 0;
    std::uint32_t place = 0;
    for (std::size_t c = 0; c < chunks_.size(); ++c) {
      const auto* at = reinterpret_cast<const unsigned char*>(chunks_[c].get());
      const auto* const end = at + (c < chunk_used_.size() ? chunk_used_[c] : used_);
      while (at < end) {
        std::uint32_t gap = 0;
        for (int shift = 0;; shift += 7) {
          const unsigned byte = *at++;
          gap |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
          if (byte < 0x80) break;
        }
        place += gap;
        const std::string_view key = KeyAt(at);
        visit(k, place, key);
        ++k;
        at = reinterpret_cast<const unsigned char*>(key.data() + key.size());
      }
    }
  }
  std::size_t size() const { return count_; }
  // The keys in their sorted order are let go of, once merged.
  void DropSorted() { std::vector<Keyed>().swap(keys); }
  // By key, then place, where both keys are known to share their first
  // `shared` bytes.
  bool Less(const Keyed& a, const Keyed& b, std::size_t shared = 0) const {
    const std::string_view ka = KeyOf(a).substr(shared), kb = KeyOf(b).substr(shared);
    const int order = ka.compare(kb);
    return order != 0 ? order < 0 : a.place < b.place;
  }
  // By key, then place: a three-way radix quicksort, which compares the
  // characters of a shared beginning once, not at every comparison (the
  // plain path: std::sort by Less).
  void Sort() {
#if defined(PELINOR_PLAIN_PATHS)
    std::sort(keys.begin(), keys.end(), [&](const Keyed& a, const Keyed& b) { return Less(a, b); });
#else
    SortFrom(keys.data(), keys.size(), 0);
#endif
  }
  void Clear() {
    std::vector<Keyed>().swap(keys);
    std::vector<Chunk>().swap(chunks_);
    std::vector<std::size_t>().swap(chunk_used_);
    used_ = count_ = 0;
    last_place_ = 0;
  }

 private:
  static constexpr int kOffsetBits = 22;
  static constexpr std::size_t kChunkBytes = std::size_t{1} << kOffsetBits;
  static constexpr std::uint32_t kOffsetMask = (std::uint32_t{1} << kOffsetBits) - 1;
  static constexpr std::size_t kMostChunks = std::size_t{1} << (32 - kOffsetBits);
  static constexpr std::size_t kSlack = 8;  // bytes after every key in its chunk, for DigitAt
  static constexpr std::size_t kLongest = kChunkBytes - 3 - 5 - kSlack;  // a chunk: far beyond any name a row can hold
  std::vector<Chunk> chunks_;
  std::vector<std::size_t> chunk_used_;  // of each chunk but the last, which has used_
  std::size_t used_ = 0, count_ = 0;
  std::uint32_t last_place_ = 0;

  static std::string_view KeyAt(const unsigned char* at) {
    if (at[0] < 0x80) return {reinterpret_cast<const char*>(at + 1), at[0]};
    if (at[0] < 0xC0) return {reinterpret_cast<const char*>(at + 2), static_cast<std::size_t>((at[0] & 0x3F) << 8 | at[1])};
    return {reinterpret_cast<const char*>(at + 3), static_cast<std::size_t>((at[0] & 0x3F) << 16 | at[1] << 8 | at[2])};
  }

  // The key's seven bytes from 7 × `depth` on (zeros past its end) above a
  // byte that says how many of its bytes are left there (8: more than
  // seven): integers that order as the keys do, a shorter key before a
  // longer one it begins, and equal with fewer than 8 left only where the
  // keys are. Eight bytes are read at once: the arena keeps room after each
  // key (kSlack).
  std::uint64_t DigitAt(const Keyed& keyed, std::size_t depth) const { return DigitOf(KeyOf(keyed), depth); }
  static std::uint64_t DigitOf(std::string_view key, std::size_t depth) {
    const std::size_t from = 7 * depth;
    if (from >= key.size()) return 0;
    const std::size_t left = key.size() - from;
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, key.data() + from, 8);
    if constexpr (std::endian::native == std::endian::little) bytes = __builtin_bswap64(bytes);
    if (left < 7) bytes &= ~(~std::uint64_t{0} >> (8 * left));
    return (bytes & ~std::uint64_t{0xFF}) | std::min<std::size_t>(left, 8);
  }
  // A three-way radix quicksort on seven bytes at a time, each key's
  // digit at the depth sorted on kept beside its place (from the first
  // bytes, as the key was added): a partition reads only the table, one
  // entry after the other, and a key's bytes in the arena are read once a
  // depth it reaches beyond the first, not once a partition.
  static constexpr std::size_t kAhead = 16;
  // The keys' digits at `depth`, read from the arena.
  void Digits(Keyed* first, std::size_t count, std::size_t depth) const {
    for (std::size_t i = 0; i < count; ++i) {
      if (i + kAhead < count) Prefetch(first[i + kAhead], depth);
      first[i].digit = DigitAt(first[i], depth);
    }
  }
  void SortFrom(Keyed* first, std::size_t count, std::size_t depth) const {
    while (count > 16) {
      const std::uint64_t pivot = first[count / 2].digit;
      // [0, lt) below the pivot, [lt, i) equal to it, [gt, count) above.
      std::size_t lt = 0, gt = count, i = 0;
      while (i < gt) {
        const std::uint64_t digit = first[i].digit;
        if (digit < pivot) std::swap(first[lt++], first[i++]);
        else if (digit > pivot) std::swap(first[i], first[--gt]);
        else ++i;
      }
      SortFrom(first, lt, depth);
      SortFrom(first + gt, count - gt, depth);
      if ((pivot & 0xFF) < 8) {  // equal keys: by place
        std::sort(first + lt, first + gt, [](const Keyed& a, const Keyed& b) { return a.place < b.place; });
        return;
      }
      first += lt;
      count = gt - lt;
      ++depth;
      Digits(first, count, depth);
    }
    // A few keys left, which share their first 7 × `depth` bytes: by their
    // digits there, then by the rest where those are equal and go on.
    std::sort(first, first + count, [&](const Keyed& a, const Keyed& b) {
      if (a.digit != b.digit) return a.digit < b.digit;
      if ((a.digit & 0xFF) < 8) return a.place < b.place;
      return Less(a, b, 7 * (depth + 1));
    });
  }
};

// Gives the memory freed by the threads back to the system, where the C
// library keeps it for them otherwise (glibc's arenas), so that each step
// of the build adds only what it holds to the process's memory.
void ReturnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

// Two characters of a name as one key.
std::uint64_t Gram(char32_t first, char32_t second) { return std::uint64_t{first} << 21 | second; }

// The characters of `key`, each invalid sequence as U+FFFD, as Decode
// gives them. A key is decoded on every pass over the pairs, so the
// sequences of nearly every name (ASCII, two bytes, three bytes from E1 on,
// but ED) are decoded here, and the rest of a key from any other sequence
// on by Decode (a sequence's reading depends on no earlier one).
void CharactersOf(std::string_view key, std::vector<char32_t>& characters) {
  characters.resize(key.size());  // a character takes a byte at least
  const auto* const bytes = reinterpret_cast<const unsigned char*>(key.data());
  const std::size_t size = key.size();
  std::size_t i = 0, n = 0;
  const auto continues = [&](std::size_t at) { return at < size && (bytes[at] & 0xC0) == 0x80; };
  while (i < size) {
    const unsigned lead = bytes[i];
    if (lead < 0x80) {
      characters[n++] = lead;
      i += 1;
    } else if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && continues(i + 1) && continues(i + 2)) {
      characters[n++] = (lead & 0x0F) << 12 | (bytes[i + 1] & 0x3F) << 6 | (bytes[i + 2] & 0x3F);
      i += 3;
    } else if (lead >= 0xC2 && lead <= 0xDF && continues(i + 1)) {
      characters[n++] = (lead & 0x1F) << 6 | (bytes[i + 1] & 0x3F);
      i += 2;
    } else {
      Decode(Encoding::kUtf8, key.substr(i), [&](char32_t cp) { characters[n++] = cp == kInvalid ? 0xFFFD : cp; });
      break;
    }
  }
  characters.resize(n);
}

// The distinct pairs of neighbouring characters in `key`, sorted.
void GramsOf(std::string_view key, std::vector<char32_t>& characters, std::vector<std::uint64_t>& grams) {
  grams.clear();
  CharactersOf(key, characters);
  for (std::size_t i = 1; i < characters.size(); ++i) grams.push_back(Gram(characters[i - 1], characters[i]));
  std::sort(grams.begin(), grams.end());
  grams.erase(std::unique(grams.begin(), grams.end()), grams.end());
}

// The register's header checksum, from its file as opened.
std::uint32_t RegisterHeaderChecksum(const RegisterIndex& index) { return Load<std::uint32_t>(index.file().data() + 12); }

std::size_t VarintLength(std::uint64_t value) {
  std::size_t length = 1;
  for (; value >= 0x80; value >>= 7) ++length;
  return length;
}

char* PutVarintAt(std::uint64_t value, char* at) {
  for (; value >= 0x80; value >>= 7) *at++ = static_cast<char>((value & 0x7F) | 0x80);
  *at++ = static_cast<char>(value);
  return at;
}

constexpr std::uint32_t kNoPlace = UINT32_MAX;

// A part's pairs of characters and the places of the names that hold each:
// counted as the names' keys are added (how many, and the bytes the gaps
// between them take), so that their gaps can then be written, a stretch
// of pairs at a time, each pair's where its count put it in one buffer:
// the keys are read once more, and nothing is sorted but the pairs.
class PairPlaces {
 public:
  // A pair's counts, kept in its slot of the table of pairs: counting a
  // pair reads one place in memory.
  struct Pair {
    std::uint64_t gram = kNoGram;
    std::uint32_t count = 0;
    std::uint32_t first = 0, last = kNoPlace;  // the first place and the last one counted
    std::uint64_t bytes = 0;                   // of the gaps after the first
  };

  // The pairs of a name's characters, at `place` (places added rising).
  void Count(std::uint32_t place, const std::vector<char32_t>& characters) {
    for (std::size_t i = 1; i < characters.size(); ++i) {
      Pair& pair = slots_[Find(Gram(characters[i - 1], characters[i]))];
      if (pair.last == place) continue;  // the pair again in the same name
      if (pair.count++ == 0) pair.first = place;
      else pair.bytes += VarintLength(place - pair.last);
      pair.last = place;
    }
  }
  // The pairs in order, once all are counted.
  void Sort() {
    order_.clear();
    for (std::uint32_t s = 0; s < slots_.size(); ++s) {
      if (slots_[s].gram != kNoGram) order_.push_back(s);
    }
    std::sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) { return slots_[a].gram < slots_[b].gram; });
  }
  std::size_t size() const { return order_.size(); }
  const Pair& operator[](std::size_t k) const { return slots_[order_[k]]; }  // in order
  // The gaps of the pair `k` in order, once written.
  const char* GapsOf(std::size_t k) const { return buffer_.get() + writes_[order_[k]].at; }
  // The first pair in order not below `gram`.
  std::size_t LowerBound(std::uint64_t gram) const {
    return static_cast<std::size_t>(
        std::partition_point(order_.begin(), order_.end(), [&](std::uint32_t i) { return slots_[i].gram < gram; }) -
        order_.begin());
  }
  std::uint64_t Bytes() const {
    std::uint64_t bytes = 0;
    for (const std::uint32_t s : order_) bytes += slots_[s].bytes;
    return bytes;
  }
  // The gaps of the pairs in [low, high), from the keys as they were added.
  template <class EachKey>
  void Write(std::uint64_t low, std::uint64_t high, EachKey each_key) {
    const std::size_t from = LowerBound(low), to = LowerBound(high);
    writes_.resize(slots_.size());
    std::uint64_t size = 0;
    for (std::size_t k = from; k < to; ++k) {
      writes_[order_[k]] = {size, slots_[order_[k]].first};  // the first place is not a gap
      size += slots_[order_[k]].bytes;
    }
    buffer_ = std::make_unique_for_overwrite<char[]>(size);
    if (from == to) return;
    std::vector<char32_t> characters;
    each_key([&](std::uint32_t place, std::string_view key) {
      CharactersOf(key, characters);
      for (std::size_t i = 1; i < characters.size(); ++i) {
        const std::uint64_t gram = Gram(characters[i - 1], characters[i]);
        if (gram < low || gram >= high) continue;
        Written& written = writes_[Counted(gram)];
        if (written.place == place) continue;
        char* const at = buffer_.get() + written.at;
        written.at = static_cast<std::uint64_t>(PutVarintAt(place - written.place, at) - buffer_.get());
        written.place = place;
      }
    });
    // Each pair's gaps start where the one before it in order ends.
    for (std::size_t k = to; k-- > from;) writes_[order_[k]].at -= slots_[order_[k]].bytes;
  }
  const char* buffer() const { return buffer_.get(); }
  void Clear() {
    std::vector<Pair>().swap(slots_);
    std::vector<std::uint32_t>().swap(order_);
    std::vector<Written>().swap(writes_);
    buffer_.reset();
    used_ = 0;
  }

 private:
  static constexpr std::uint64_t kNoGram = UINT64_MAX;  // an empty slot: a pair is 42 bits
  // While a stretch's gaps are written: where the pair's next gap goes in
  // the buffer, and the last place written.
  struct Written {
    std::uint64_t at = 0;
    std::uint32_t place = 0;
  };
  // The pair's slot, a new one where it was not counted before.
  std::size_t Find(std::uint64_t gram) {
    if (2 * (used_ + 1) > slots_.size()) Grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = Hash(gram) & mask;; s = (s + 1) & mask) {
      Pair& slot = slots_[s];
      if (slot.gram == gram) return s;
      if (slot.gram == kNoGram) {
        slot.gram = gram;
        ++used_;
        return s;
      }
    }
  }
  // The slot of a pair counted before: the table is not grown.
  std::size_t Counted(std::uint64_t gram) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t s = Hash(gram) & mask;
    while (slots_[s].gram != gram) s = (s + 1) & mask;
    return s;
  }
  static std::size_t Hash(std::uint64_t gram) { return static_cast<std::size_t>((gram * 0x9E3779B97F4A7C15u) >> 32); }
  void Grow() {
    std::vector<Pair> old(std::max<std::size_t>(64, 2 * slots_.size()));
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Pair& pair : old) {
      if (pair.gram == kNoGram) continue;
      std::size_t s = Hash(pair.gram) & mask;
      while (slots_[s].gram != kNoGram) s = (s + 1) & mask;
      slots_[s] = pair;
    }
  }

  std::vector<Pair> slots_;  // a power of two, at most half full
  std::size_t used_ = 0;
  std::vector<std::uint32_t> order_;  // the slots of the pairs, in order
  std::vector<Written> writes_;       // by slot
  std::unique_ptr<char[]> buffer_;
};

// A share of the register: a range of places, their keys sorted, and their
// pairs of characters with the places that hold each. Its thread takes its
// records a batch at a time from the front of the range, and a thread with
// nothing left to read may take the back half of what is left of it as a
// part of its own (Steal): a part's places stay one range, rising, however
// the range was cut, so the parts, in the order of their places, give the
// index whatever their number.
struct Part {
  std::uint64_t first = 0;
  KeyTable names, readings;
  PairPlaces pairs;
  bool damaged = false;
  bool given = false;  // a range, which a part stolen into may never be

  // The next place not yet taken (the low 32 bits) and the range's end (the
  // high ones), changed together: a batch taken and a back half stolen never
  // overlap.
  std::atomic<std::uint64_t> claim{0};
  static std::uint64_t Claim(std::uint64_t next, std::uint64_t end) { return end << 32 | next; }
  void Assign(std::uint64_t from, std::uint64_t to) {
    first = from;
    given = true;
    claim.store(Claim(from, to));
  }
  // How many places are not yet taken.
  std::uint64_t Left() const {
    const std::uint64_t state = claim.load(std::memory_order_relaxed);
    return (state >> 32) - std::min(state >> 32, state & 0xFFFFFFFF);
  }
  // The next batch of at most `most` places, [from, to); false where none
  // is left.
  bool Take(std::uint64_t most, std::uint64_t& from, std::uint64_t& to) {
    std::uint64_t state = claim.load();
    while (true) {
      const std::uint64_t next = state & 0xFFFFFFFF, end = state >> 32;
      if (next >= end) return false;
      const std::uint64_t upto = std::min(end, next + most);
      if (claim.compare_exchange_weak(state, Claim(upto, end))) {
        from = next;
        to = upto;
        return true;
      }
    }
  }
  // The back half of the places not yet taken, where at least `least` are
  // left: [from, to), no longer this part's.
  bool Steal(std::uint64_t least, std::uint64_t& from, std::uint64_t& to) {
    std::uint64_t state = claim.load();
    while (true) {
      const std::uint64_t next = state & 0xFFFFFFFF, end = state >> 32;
      if (next >= end || end - next < least) return false;
      const std::uint64_t middle = next + (end - next) / 2;
      if (claim.compare_exchange_weak(state, Claim(next, middle))) {
        from = middle;
        to = end;
        return true;
      }
    }
  }

  // The part's records, taken `batch` at a time until none is left, then
  // its keys and pairs sorted.
  void Read(const RegisterIndex& index, std::uint64_t batch) {
    // Room for a key of each record at once: a table that grew by copying
    // would leave its earlier copies free but held, in each thread's heap.
    names.keys.reserve(Left());
    readings.keys.reserve(Left());
    std::vector<char32_t> characters;
    // The register is read through once: its pages are let go behind the
    // reading, so that they do not add up in this process's memory.
    constexpr std::uint64_t kReleaseEvery = 4096;
    const MappedFile& file = index.file();
    std::uint64_t released = first;
    const char* text_low = nullptr;
    const char* text_high = nullptr;
    const auto release = [&](std::uint64_t position) {
      if (position > released) file.Release(index.RecordAt(released), index.RecordAt(position));
      if (text_low != nullptr) file.Release(text_low, text_high);
      released = position;
      text_low = text_high = nullptr;
    };
    KeyFolder folder;
    constexpr std::uint64_t kAhead = 16;  // records whose text is asked for ahead
    std::uint64_t from = 0, to = first;
    while (Take(batch, from, to)) {
      for (std::uint64_t position = from; position < to; ++position) {
        if (position - released >= kReleaseEvery) release(position);
        // Ahead within the batch: the records after it may be another part's.
        if (position + kAhead < to) PrefetchText(index, position + kAhead);
        std::string_view name, reading;
        bool listed = false;
        if (!NamesAt(index, position, name, reading, listed)) {
          damaged = true;
          return;
        }
        if (!listed) continue;
        for (const std::string_view text : {name, reading}) {
          if (text.empty()) continue;
          if (text_low == nullptr || text.data() < text_low) text_low = text.data();
          if (text_high == nullptr || text.data() + text.size() > text_high) text_high = text.data() + text.size();
        }
        const std::string_view key = folder.NameKey(name);
        if (!names.Add(static_cast<std::uint32_t>(position), key) ||
            !readings.Add(static_cast<std::uint32_t>(position), folder.ReadingKey(reading))) {
          damaged = true;
          return;
        }
        if (!key.empty()) {
          CharactersOf(key, characters);
          pairs.Count(static_cast<std::uint32_t>(position), characters);
        }
      }
    }
    release(to);
    pairs.Sort();
    names.Sort();
    readings.Sort();
  }

  // The gaps of the pairs in [low, high), from the names' keys as they
  // were added (in the order of their places): their arena read straight
  // through.
  void WritePairs(std::uint64_t low, std::uint64_t high) {
    pairs.Write(low, high, [&](auto visit) {
      names.EachAdded([&](std::size_t, std::uint32_t place, std::string_view key) { visit(place, key); });
    });
  }
};

// The part with the most names, whose keys and pairs stand for all parts'
// where the merges share their work.
const Part* Largest(const std::vector<std::unique_ptr<Part>>& parts) {
  return std::max_element(parts.begin(), parts.end(), [](const auto& a, const auto& b) {
           return a->names.size() < b->names.size();
         })->get();
}

// The stretches of pairs that the pairs' places are gathered in, one after
// the other, each within about `gram_memory` bytes of gaps: their first
// pairs, rising, and the end (above every pair). The largest part's pairs,
// by the bytes of their gaps, stand for all parts'.
std::vector<std::uint64_t> GramStretches(const std::vector<std::unique_ptr<Part>>& parts, std::uint64_t gram_memory) {
  std::uint64_t total = 0;
  for (const auto& part : parts) total += part->pairs.Bytes();
  const std::uint64_t stretches = total / std::max<std::uint64_t>(gram_memory, 1) + 1;
  std::vector<std::uint64_t> firsts{0};
  const PairPlaces& sample = Largest(parts)->pairs;
  const std::uint64_t sample_bytes = sample.Bytes();
  std::uint64_t sum = 0;
  std::uint64_t r = 1;
  for (std::size_t k = 0; k < sample.size() && r < stretches; ++k) {
    sum += sample[k].bytes;
    if (sum * stretches < r * sample_bytes) continue;
    while (r < stretches && sum * stretches >= r * sample_bytes) ++r;
    if (k + 1 < sample.size() && sample[k + 1].gram > firsts.back()) firsts.push_back(sample[k + 1].gram);
  }
  firsts.push_back(UINT64_MAX);
  return firsts;
}

// A region of the file, made in memory.
struct Region {
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;
  std::string_view view() const { return {bytes.get(), size}; }
};

// The table of the parts' places in the order of their keys, as the file
// holds it (each entry the place, then with `with_sums` its key's
// CRC-32C): a merge of their sorted keys, in as many stretches of keys as
// `stretches`, each by a thread. Appends the table's fences to
// `fences`: the offsets of its every kFenceEvery-th key (and of their
// end), then those keys.
Region Merged(const std::vector<std::unique_ptr<Part>>& parts, KeyTable Part::*table, std::string& fences,
              bool with_sums, std::size_t stretches) {
  // The stretches' splitters: keys taken at one step from every part, each
  // standing for the step's keys, sorted, and split where as many keys
  // lie before as each stretch should hold. Keys of one text are split by
  // place too, as every part's are among the samples: a name many share
  // is merged by several threads.
  struct Sample {
    std::string_view key;
    std::uint32_t place;
    std::uint64_t weight;
  };
  std::uint64_t total = 0;
  for (const auto& part : parts) total += ((*part).*table).keys.size();
  const std::uint64_t step = std::max<std::uint64_t>(1, total / (64 * stretches));
  std::vector<Sample> samples;
  for (const auto& part : parts) {
    const KeyTable& keys = (*part).*table;
    for (std::uint64_t k = 0; k < keys.keys.size(); k += step) {
      samples.push_back({keys.KeyOf(keys.keys[k]), keys.keys[k].place, std::min<std::uint64_t>(step, keys.keys.size() - k)});
    }
  }
  std::sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) {
    return a.key != b.key ? a.key < b.key : a.place < b.place;
  });
  std::vector<Sample> splitters;
  std::uint64_t before = 0;
  for (std::size_t k = 0, r = 1; k < samples.size() && r < stretches; before += samples[k++].weight) {
    for (; r < stretches && before >= total * r / stretches; ++r) splitters.push_back(samples[k]);
  }
  // Where each stretch ends in each part: at the first key not less than
  // its splitter (the last stretch, and those without one, at the end).
  std::vector<std::vector<std::size_t>> ends(parts.size(), std::vector<std::size_t>(stretches));
  for (std::size_t p = 0; p < parts.size(); ++p) {
    const KeyTable& keys = (*parts[p]).*table;
    for (std::size_t r = 0; r < stretches; ++r) {
      if (r >= splitters.size()) {
        ends[p][r] = keys.keys.size();
        continue;
      }
      const Sample& splitter = splitters[r];
      ends[p][r] = static_cast<std::size_t>(
          std::partition_point(keys.keys.begin(), keys.keys.end(), [&](const Keyed& a) {
            const std::string_view key = keys.KeyOf(a);
            return key != splitter.key ? key < splitter.key : a.place < splitter.place;
          }) - keys.keys.begin());
    }
  }
  // Where each stretch starts in the whole table: its thread writes its
  // places there, and takes the fence keys that lie in it.
  std::vector<std::uint64_t> stretch_first(stretches + 1, 0);
  for (std::size_t r = 1; r <= stretches; ++r) {
    stretch_first[r] = stretch_first[r - 1];
    for (std::size_t p = 0; p < parts.size(); ++p) stretch_first[r] += ends[p][r - 1] - (r == 1 ? 0 : ends[p][r - 2]);
  }
  const std::size_t entry_size = with_sums ? kNameEntrySize : kReadingEntrySize;
  Region entries{std::make_unique_for_overwrite<char[]>(entry_size * stretch_first[stretches]),
                 entry_size * stretch_first[stretches]};
  // The fence keys as they lie in the parts' arenas, copied once all are
  // known, into text of their exact size.
  std::vector<std::vector<std::string_view>> fence_keys(stretches);
  const auto merge = [&](std::size_t r) {
    // A tree of losers over the parts' next keys: each key taken costs one
    // comparison a level, up from its part's leaf.
    struct Head {
      std::string_view key;
      std::uint32_t place = 0;
      bool done = true;  // the part's stretch is used up
    };
    std::size_t leaves = 1;
    while (leaves < parts.size()) leaves *= 2;
    std::vector<Head> heads(leaves);
    std::vector<std::size_t> next(parts.size());
    constexpr std::size_t kAhead = 8;  // keys asked for ahead of their turn, in each part
    const auto advance = [&](std::size_t p) {
      const KeyTable& keys = (*parts[p]).*table;
      if (next[p] >= ends[p][r]) {
        heads[p].done = true;
        return;
      }
      const Keyed& keyed = keys.keys[next[p]++];
      if (next[p] + kAhead < ends[p][r]) keys.Prefetch(keys.keys[next[p] + kAhead]);
      heads[p] = {keys.KeyOf(keyed), keyed.place, false};
    };
    const auto before = [&](std::size_t a, std::size_t b) {
      const Head& x = heads[a];
      const Head& y = heads[b];
      if (x.done || y.done) return !x.done;
      const int order = x.key.compare(y.key);
      return order != 0 ? order < 0 : x.place < y.place;
    };
    for (std::size_t p = 0; p < parts.size(); ++p) {
      next[p] = r == 0 ? 0 : ends[p][r - 1];
      advance(p);
    }
    std::vector<std::size_t> losers(leaves);  // losers[n] for the inner nodes 1 … leaves − 1; losers[0] the winner
    const auto play = [&](auto& self, std::size_t node) -> std::size_t {
      if (node >= leaves) return node - leaves;
      const std::size_t left = self(self, 2 * node), right = self(self, 2 * node + 1);
      const bool left_wins = before(left, right);
      losers[node] = left_wins ? right : left;
      return left_wins ? left : right;
    };
    losers[0] = play(play, 1);
    std::uint64_t at = stretch_first[r];
    while (!heads[losers[0]].done) {
      std::size_t winner = losers[0];
      const Head& head = heads[winner];
      if (at % kFenceEvery == 0) fence_keys[r].push_back(head.key);
      char* const entry = entries.bytes.get() + entry_size * at++;
      Store<std::uint32_t>(entry, head.place);
      if (with_sums) Store<std::uint32_t>(entry + 4, Crc32c(0, head.key.data(), head.key.size()));
      advance(winner);
      for (std::size_t node = (winner + leaves) / 2; node >= 1; node /= 2) {
        if (before(losers[node], winner)) std::swap(losers[node], winner);
      }
      losers[0] = winner;
    }
  };
  {
    std::vector<std::jthread> threads;
    for (std::size_t r = 0; r < stretches; ++r) threads.emplace_back(merge, r);
  }
  std::size_t fence_count = 0, text_size = 0;
  for (const auto& keys : fence_keys) {
    fence_count += keys.size();
    for (const std::string_view key : keys) text_size += key.size();
  }
  fences.reserve(fences.size() + 4 * (fence_count + 1) + text_size);
  std::uint32_t at = 0;
  const auto put = [&](std::uint32_t offset) {
    fences.resize(fences.size() + 4);
    Store<std::uint32_t>(fences.data() + fences.size() - 4, offset);
  };
  for (const auto& keys : fence_keys) {
    for (const std::string_view key : keys) {
      put(at);
      at += static_cast<std::uint32_t>(key.size());
    }
  }
  put(at);
  for (const auto& keys : fence_keys) {
    for (const std::string_view key : keys) fences += key;
  }
  return entries;
}

// Each pair's places as their count, then the gaps between them: each
// part's gaps of the pair after the first place, which is written as its
// distance from the last place of the part before; in as many stretches of
// pairs as `stretches`, each by a thread.
void MergeGrams(const std::vector<std::unique_ptr<Part>>& parts, std::uint64_t low, std::uint64_t high,
                Region& postings, std::vector<std::pair<std::uint64_t, std::uint64_t>>& gram_table,
                std::size_t stretches) {
  // Stretch r holds the pairs in [splits[r], splits[r + 1]), taken from
  // the largest part's.
  std::vector<std::uint64_t> splits(stretches + 1, low);
  const PairPlaces& sample = Largest(parts)->pairs;
  const std::size_t sample_from = sample.LowerBound(low), sample_to = sample.LowerBound(high);
  for (std::size_t r = 1; r < stretches; ++r) {
    const std::size_t k = sample_from + (sample_to - sample_from) * r / stretches;
    splits[r] = std::max(splits[r - 1], k < sample_to ? sample[k].gram : low);
  }
  splits[stretches] = high;
  std::vector<std::vector<std::pair<std::uint64_t, std::uint64_t>>> stretch_tables(stretches);
  // A stretch's pairs in order, walked once for the bytes they take, then
  // again to write them at `out` (where the bytes of the stretches before
  // put them, from `offset` in the postings).
  const auto walk = [&](std::size_t r, char* out, std::uint64_t offset) {
    std::vector<std::size_t> next(parts.size()), end(parts.size());
    for (std::size_t p = 0; p < parts.size(); ++p) {
      next[p] = parts[p]->pairs.LowerBound(splits[r]);
      end[p] = std::max(next[p], parts[p]->pairs.LowerBound(splits[r + 1]));
    }
    std::uint64_t size = 0;
    while (true) {
      std::uint64_t gram = UINT64_MAX;
      std::uint64_t count = 0;
      for (std::size_t p = 0; p < parts.size(); ++p) {
        if (next[p] < end[p]) gram = std::min(gram, parts[p]->pairs[next[p]].gram);
      }
      if (gram == UINT64_MAX) break;
      for (std::size_t p = 0; p < parts.size(); ++p) {
        if (next[p] < end[p] && parts[p]->pairs[next[p]].gram == gram) count += parts[p]->pairs[next[p]].count;
      }
      if (out != nullptr) {
        stretch_tables[r].emplace_back(gram, offset + size);
        PutVarintAt(count, out + size);
      }
      size += VarintLength(count);
      std::uint32_t previous = 0;
      for (std::size_t p = 0; p < parts.size(); ++p) {
        if (next[p] >= end[p] || parts[p]->pairs[next[p]].gram != gram) continue;
        const PairPlaces::Pair& pair = parts[p]->pairs[next[p]++];
        if (out != nullptr) {
          char* const at = PutVarintAt(pair.first - previous, out + size);
          std::memcpy(at, parts[p]->pairs.GapsOf(next[p] - 1), pair.bytes);
        }
        size += VarintLength(pair.first - previous) + pair.bytes;
        previous = pair.last;
      }
    }
    return size;
  };
  const auto each_stretch = [&](auto work) {
    std::vector<std::jthread> threads;
    for (std::size_t r = 0; r < stretches; ++r) {
      if (splits[r] < splits[r + 1]) threads.emplace_back(work, r);
    }
  };
  std::vector<std::uint64_t> sizes(stretches + 1, 0);
  each_stretch([&](std::size_t r) { sizes[r] = walk(r, nullptr, 0); });
  std::vector<std::uint64_t> offsets(stretches + 1, postings.size);
  for (std::size_t r = 0; r < stretches; ++r) offsets[r + 1] = offsets[r] + sizes[r];
  each_stretch([&](std::size_t r) { walk(r, postings.bytes.get() + offsets[r], offsets[r]); });
  postings.size = offsets[stretches];
  for (const auto& table : stretch_tables) gram_table.insert(gram_table.end(), table.begin(), table.end());
}

// The file's bytes from `at` on, the regions one after the other, written
// by `threads` threads at once, a slice of a few megabytes (whole chunks)
// each time, with the CRC-32C of each kChunkSize bytes (the last chunk
// shorter) in `sums`; false where a write failed.
bool WriteRegions(NewFile& file, std::uint64_t at, const std::vector<std::string_view>& regions,
                  std::vector<std::uint32_t>& sums, std::size_t threads) {
  std::vector<std::uint64_t> starts{0};  // each region's offset, and the end
  for (const std::string_view region : regions) starts.push_back(starts.back() + region.size());
  const std::uint64_t size = starts.back();
  sums.assign((size + kChunkSize - 1) / kChunkSize, 0);
  // Calls `visit` with each piece of the regions that lies in [from, to).
  const auto each_piece = [&](std::uint64_t from, std::uint64_t to, auto visit) {
    for (std::size_t r = 0; r < regions.size(); ++r) {
      const std::uint64_t low = std::max(from, starts[r]), high = std::min(to, starts[r + 1]);
      if (low < high) visit(low, regions[r].substr(low - starts[r], high - low));
    }
  };
  constexpr std::uint64_t kSlice = std::uint64_t{4} << 20;
  static_assert(kSlice % kChunkSize == 0);
  std::atomic<std::uint64_t> next{0};
  std::atomic<bool> written{true};
  const auto write = [&] {
    for (std::uint64_t from = next.fetch_add(kSlice); from < size && written; from = next.fetch_add(kSlice)) {
      const std::uint64_t to = std::min(size, from + kSlice);
      for (std::uint64_t chunk = from; chunk < to; chunk += kChunkSize) {
        std::uint32_t sum = 0;
        each_piece(chunk, std::min(to, chunk + kChunkSize),
                   [&](std::uint64_t, std::string_view piece) { sum = Crc32c(sum, piece.data(), piece.size()); });
        sums[chunk / kChunkSize] = sum;
      }
      each_piece(from, to, [&](std::uint64_t offset, std::string_view piece) {
        if (!file.WriteAt(at + offset, piece.data(), piece.size())) written = false;
      });
      file.StartWriteBack(at + from, to - from);
    }
  };
  {
    std::vector<std::jthread> writers;
    for (std::size_t t = 0; t < std::max<std::size_t>(threads, 1); ++t) writers.emplace_back(write);
  }
  return written;
}

// Threads for building: one a core, as the import has let go of its own
// threads by then (up to 16, where the parts' merges stop gaining). The
// memory a stretch of pairs takes is shared among them, not had by each.
std::size_t PartCount() {
  std::size_t count = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 16);
  return count;
}

}  // namespace

bool WriteNameIndex(const RegisterIndex& index, NewFile& file, std::string& error, std::uint64_t gram_memory) {
  return WriteNameIndex(index, file, error, gram_memory, NameIndexBuild{});
}

bool WriteNameIndex(const RegisterIndex& index, NewFile& file, std::string& error, std::uint64_t gram_memory,
                    const NameIndexBuild& build) {
  Header header;
  header.kind = index.kind();
  header.register_size = index.file_size();
  header.register_count = index.count();
  header.register_checksum = RegisterHeaderChecksum(index);
  if (index.count() > UINT32_MAX) {
    error = "too many records";
    return false;
  }
  const std::size_t threads = build.threads != 0 ? build.threads : PartCount();
  const std::size_t shared = std::clamp<std::size_t>(build.first_parts != 0 ? build.first_parts : threads, 1, threads);
  // The register shared among the first parts, one a thread; each thread
  // that has read its part through takes the back half of what is left of
  // the part with most left, as a part of its own (a thread slowed by
  // others on the machine, or by a stretch of longer names, is helped),
  // up to four parts a thread, which the merges then take as any.
  std::vector<std::unique_ptr<Part>> parts(build.least_stolen == 0 ? shared : 4 * threads);
  for (auto& part : parts) part = std::make_unique<Part>();
  for (std::size_t p = 0; p < shared; ++p) parts[p]->Assign(index.count() * p / shared, index.count() * (p + 1) / shared);
  std::atomic<std::size_t> used{shared};
  const auto work = [&](std::size_t t) {
    if (t < shared) parts[t]->Read(index, build.batch);
    while (build.least_stolen != 0) {
      const std::size_t slot = used.fetch_add(1);
      if (slot >= parts.size()) return;
      Part& stolen = *parts[slot];
      while (true) {
        Part* most = nullptr;
        for (std::size_t p = 0; p < std::min(parts.size(), used.load()); ++p) {
          if (p != slot && (most == nullptr || parts[p]->Left() > most->Left())) most = parts[p].get();
        }
        std::uint64_t from = 0, to = 0;
        if (most == nullptr || most->Left() < build.least_stolen) return;
        if (most->Steal(build.least_stolen, from, to)) {
          stolen.Assign(from, to);
          break;
        }
      }
      stolen.Read(index, build.batch);
    }
  };
  {
    std::vector<std::jthread> readers;
    for (std::size_t t = 0; t < threads; ++t) readers.emplace_back(work, t);
  }
  // The parts in the order of their places, those never given a range left out.
  std::erase_if(parts, [](const std::unique_ptr<Part>& part) { return !part->given; });
  std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a->first < b->first; });
  ReturnFreedMemory();  // what the threads' folding left free, before the merges take more
  for (const auto& part : parts) {
    if (part->damaged) {
      error = "the register is damaged";
      return false;
    }
  }
  // Each table merged, and let go as soon as it is not needed; the pairs'
  // places, from the names' keys, one stretch of pairs at a time. The
  // fences: the names', then the readings'.
  std::string fences, reading_fences;
  const Region readings_table = Merged(parts, &Part::readings, reading_fences, false, threads);
  for (const auto& part : parts) part->readings.Clear();
  ReturnFreedMemory();
  // The names' keys' sorted order goes once merged, the pairs reading the
  // keys as they were added.
  const Region names_table = Merged(parts, &Part::names, fences, true, threads);
  for (const auto& part : parts) part->names.DropSorted();
  ReturnFreedMemory();
  fences += reading_fences;
  std::string().swap(reading_fences);
  std::vector<std::pair<std::uint64_t, std::uint64_t>> gram_table;  // the pair, where its places start
  const std::vector<std::uint64_t> stretches = GramStretches(parts, gram_memory);
  // Room for the places as the gaps between them, and a count and a first
  // place for each pair: the pages it does not fill take no memory.
  std::uint64_t postings_bytes = 0;
  for (const auto& part : parts) postings_bytes += part->pairs.Bytes() + 10 * part->pairs.size();
  Region postings{std::make_unique_for_overwrite<char[]>(postings_bytes), 0};
  for (std::size_t r = 0; r + 1 < stretches.size(); ++r) {
    {
      std::atomic<std::size_t> next{0};
      std::vector<std::jthread> pair_writers;
      for (std::size_t t = 0; t < std::min(threads, parts.size()); ++t) {
        pair_writers.emplace_back([&, r] {
          for (std::size_t p = next++; p < parts.size(); p = next++) parts[p]->WritePairs(stretches[r], stretches[r + 1]);
        });
      }
    }
    MergeGrams(parts, stretches[r], stretches[r + 1], postings, gram_table, threads);
  }
  const std::size_t writers = threads;
  parts.clear();
  Region grams_table{std::make_unique_for_overwrite<char[]>(kGramEntrySize * gram_table.size()),
                     kGramEntrySize * gram_table.size()};
  for (std::size_t g = 0; g < gram_table.size(); ++g) {
    Store<std::uint64_t>(grams_table.bytes.get() + kGramEntrySize * g, gram_table[g].first);
    Store<std::uint64_t>(grams_table.bytes.get() + kGramEntrySize * g + 8, gram_table[g].second);
  }
  std::vector<std::pair<std::uint64_t, std::uint64_t>>().swap(gram_table);

  header.names = names_table.size / kNameEntrySize;
  header.readings = readings_table.size / kReadingEntrySize;
  header.grams = grams_table.size / kGramEntrySize;
  header.postings_size = postings.size;
  const std::uint64_t data_size = names_table.size + readings_table.size + grams_table.size + postings.size + fences.size();
  header.chunk_count = (data_size + kChunkSize - 1) / kChunkSize;
  header.names_at = kHeaderSize + 4 * header.chunk_count;
  header.readings_at = header.names_at + kNameEntrySize * header.names;
  header.grams_at = header.readings_at + kReadingEntrySize * header.readings;
  header.postings_at = header.grams_at + kGramEntrySize * header.grams;
  header.fences_size = fences.size();
  header.file_size = header.postings_at + header.postings_size + header.fences_size;

  // The regions, made in memory, are written by several threads at once,
  // a few megabytes at a time, the disk taking each slice while the rest
  // are copied; the header and the chunk table come last.
  std::vector<std::uint32_t> chunk_sums;
  if (!WriteRegions(file, header.names_at,
                    {names_table.view(), readings_table.view(), grams_table.view(), postings.view(), fences}, chunk_sums,
                    std::min<std::size_t>(writers, 4))) {
    error = file.WriteError();
    return false;
  }
  if (chunk_sums.size() != header.chunk_count) {
    error = "the name index's regions came out another size than counted";
    return false;
  }
  std::string head(header.names_at, '\0');
  for (std::uint64_t c = 0; c < header.chunk_count; ++c) Store<std::uint32_t>(head.data() + kHeaderSize + 4 * c, chunk_sums[c]);
  EncodeHeader(header, head.data());
  header.checksum = HeaderChecksum(head.data(), head.data() + kHeaderSize, header.chunk_count);
  EncodeHeader(header, head.data());
  if (!file.WriteAt(0, head.data(), head.size())) {
    error = file.WriteError();
    return false;
  }
  return true;
}

bool NameIndexWrites::Build(const std::string& unfinished, const std::string& target, RegisterKind kind,
                            std::string& error) {
  IndexProblem problem = IndexProblem::kNone;
  std::string detail;
  const std::unique_ptr<RegisterIndex> index = RegisterIndex::Open(unfinished, problem, detail, kind);
  if (!index) {
    error = detail.empty() ? "the register just written cannot be read" : detail;
    return false;
  }
  Pending pending;
  pending.path = NameIndexPathFor(target);
  pending.file = NewFile::Create(UnfinishedPath(pending.path), error);
  if (!pending.file || !WriteNameIndex(*index, *pending.file, error)) return false;
  pending_.push_back(std::move(pending));
  return true;
}

bool NameIndexWrites::Commit(std::string& error) {
  for (Pending& pending : pending_) {
    if (!pending.file->CommitAs(pending.path, error)) return false;
    PassWriterStep();
  }
  return true;
}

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
  // request; a few searches read each page they touch alone after that.
  if (searches == Searches::kFew) {
    file->ReadScattered();
    index.file().ReadScattered();
  }
  file->ReadAhead(0, kHeaderSize);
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
  if (header.file_size != size) {
    problem = header.file_size < size ? NameIndexProblem::kTrailingBytes : NameIndexProblem::kTruncated;
    return nullptr;
  }
  if (!RegionsFit(header) || HeaderChecksum(data, data + kHeaderSize, header.chunk_count) != header.checksum) {
    problem = NameIndexProblem::kDamaged;
    return nullptr;
  }
  if (header.register_size != index.file_size() || header.register_count != index.count() ||
      RegisterHeaderChecksum(index) != header.register_checksum) {
    problem = NameIndexProblem::kOtherRegister;
    return nullptr;
  }
  std::unique_ptr<NameIndex> names(new NameIndex(index, std::move(file)));
  names->path_ = path;
  names->header_ = header;
  names->checked_.assign(header.chunk_count, 0);
  // Where each table's fences lie: the names' after the postings, the
  // readings' after the names' (their end offset is their text's size).
  const std::uint64_t names_fences = header.postings_at + header.postings_size;
  const std::uint64_t names_end = names_fences + 4 * FenceCount(header.names);
  if (!names->Intact(names_end, 4)) {
    problem = NameIndexProblem::kDamaged;
    return nullptr;
  }
  const std::uint64_t readings_fences = names_end + 4 + Load<std::uint32_t>(data + names_end);
  if (readings_fences + 4 * (FenceCount(header.readings) + 1) > size) {
    problem = NameIndexProblem::kDamaged;
    return nullptr;
  }
  names->fences_at_[0] = names_fences;
  names->fences_at_[1] = readings_fences;
  problem = NameIndexProblem::kNone;
  return names;
}

bool NameIndex::Intact(std::uint64_t offset, std::uint64_t size) const {
  if (size == 0) return true;
  const char* const data = file_->data();
  const std::uint64_t first = (offset - header_.names_at) / kChunkSize;
  const std::uint64_t last = (offset + size - 1 - header_.names_at) / kChunkSize;
  for (std::uint64_t c = first; c <= last; ++c) {
    if (checked_[c] == 0) {
      const std::uint64_t at = header_.names_at + c * kChunkSize;
      const std::uint64_t length = std::min<std::uint64_t>(kChunkSize, header_.file_size - at);
      checked_[c] = Crc32c(0, data + at, length) == Load<std::uint32_t>(data + kHeaderSize + 4 * c) ? 1 : 2;
    }
    if (checked_[c] != 1) return false;
  }
  return true;
}

std::optional<std::string> NameIndex::KeyAt(Table table, std::uint32_t place) const {
  std::string_view name, reading;
  bool listed = false;
  if (!NamesAt(index_, place, name, reading, listed)) return std::nullopt;
  return table == Table::kNames ? NameKey(name) : ReadingKey(reading);
}

bool NameIndex::FenceKey(Table table, std::uint64_t fence, std::string_view& key) const {
  const std::uint64_t count = FenceCount(table == Table::kNames ? header_.names : header_.readings);
  const std::uint64_t offsets = fences_at_[table == Table::kNames ? 0 : 1];
  const std::uint64_t text = offsets + 4 * (count + 1);
  if (fence >= count || !Intact(offsets + 4 * fence, 8)) return false;
  const std::uint32_t from = Load<std::uint32_t>(file_->data() + offsets + 4 * fence);
  const std::uint32_t to = Load<std::uint32_t>(file_->data() + offsets + 4 * fence + 4);
  if (from > to || text + to > header_.file_size || !Intact(text + from, to - from)) return false;
  key = std::string_view(file_->data() + text + from, to - from);
  return true;
}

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
  if (low == 0) {
    at = 0;
    return Result::kOk;
  }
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
  for (std::uint64_t i = fence == 0 ? 0 : (fence - 1) * kFenceEvery + 1; i < header_.names; ++i) {
    if (i % kFenceEvery == 0) {
      std::string_view fence_key;
      if (!FenceKey(Table::kNames, i / kFenceEvery, fence_key)) return Result::kIndexDamaged;
      if (fence_key > key) break;
    }
    const std::uint64_t entry = header_.names_at + kNameEntrySize * i;
    if (!Intact(entry, kNameEntrySize)) return Result::kIndexDamaged;
    if (Load<std::uint32_t>(data + entry + 4) != sum) continue;
    const std::uint32_t place = Load<std::uint32_t>(data + entry);
    if (place >= index_.count()) return Result::kIndexDamaged;
    const std::optional<std::string> found = KeyAt(Table::kNames, place);
    if (!found) return Result::kRegisterDamaged;
    if (*found == key) places.push_back(place);
  }
  return Result::kOk;
}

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
      place += gap;
      if (l == 0) {
        next.push_back(static_cast<std::uint32_t>(place));
        continue;
      }
      while (r < result.size() && result[r] < place) ++r;
      if (r < result.size() && result[r] == place) next.push_back(static_cast<std::uint32_t>(place));
    }
    result.swap(next);
    if (result.empty()) return Result::kOk;
  }
  if (result.size() > most) {
    more = true;
    result.resize(most);
  }
  places.insert(places.end(), result.begin(), result.end());
  return Result::kOk;
}
