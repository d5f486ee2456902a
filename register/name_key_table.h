#pragma once

// The keys of a part of the register while its name index is built: kept
// in an arena of large chunks and sorted by a radix quicksort.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace name_index_internal {

// A chunk of an arena, on pages of 2 MiB where the system gives them: the
// keys are sorted and merged in an order far from the arena's, and small
// pages would cost a lookup of the page table at nearly every key.
constexpr std::size_t kLargePage = std::size_t{2} << 20;
struct ChunkFree {
  void operator()(char* chunk) const { ::operator delete[](chunk, std::align_val_t{kLargePage}); }
};
using Chunk = std::unique_ptr<char[], ChunkFree>;
inline Chunk NewChunk(std::size_t size) {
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
// A key once sorted, which the merges read: its digit, needed only by the
// sort, no longer takes half of the table's memory while all parts wait
// for them.
struct SortedKey {
  std::uint32_t place;
  std::uint32_t at;
};

// The keys of a part of the register, each the distance of its place from
// the place of the key added before it (a base-128 varint: places are
// added rising), its length (one byte below 0x80; two, the first's top bits
// 10; three, 11) and its bytes, in chunks of the arena that are never
// moved: no copy of them all is ever made while they grow.
class KeyTable {
 public:
  std::vector<Keyed> keys;        // as added, then sorted (Sort)
  std::vector<SortedKey> sorted;  // once sorted, in their order; `keys` let go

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
  template <class Key>
  void Prefetch(const Key& keyed, std::size_t depth = 0) const {
    __builtin_prefetch(chunks_[keyed.at >> kOffsetBits].get() + (keyed.at & kOffsetMask) + 7 * depth);
  }
  template <class Key>
  std::string_view KeyOf(const Key& keyed) const {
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
  // Once every key is added: the pages of the last chunk that no key
  // reached are given back. On pages of 2 MiB, touching a chunk's first
  // bytes made a whole one resident, up to 2 MiB a table held for nothing.
  void ReleaseUnused() {
#if defined(__linux__) && defined(MADV_DONTNEED)
    if (chunks_.empty()) return;
    constexpr std::size_t kPage = 4096;
    const std::size_t from = (used_ + kSlack + kPage - 1) & ~(kPage - 1);  // DigitAt reads up to kSlack past a key
    if (from < kChunkBytes) madvise(chunks_.back().get() + from, kChunkBytes - from, MADV_DONTNEED);
#endif
  }
  // The keys in their sorted order are let go of, once merged.
  void DropSorted() { std::vector<SortedKey>().swap(sorted); }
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
    sorted.resize(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k) sorted[k] = {keys[k].place, keys[k].at};
    std::vector<Keyed>().swap(keys);
  }
  void Clear() {
    std::vector<Keyed>().swap(keys);
    std::vector<SortedKey>().swap(sorted);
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

}  // namespace name_index_internal
