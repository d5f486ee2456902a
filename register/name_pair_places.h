#pragma once

// A part's pairs of characters and the places of the names that hold each,
// while the name index is built: counted in a table of pairs, then written
// as the gaps between places, a stretch of pairs at a time.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "name_character_pairs.h"

namespace name_index_internal {

inline std::size_t VarintLength(std::uint64_t value) {
  std::size_t length = 1;
  for (; value >= 0x80; value >>= 7) ++length;
  return length;
}

inline char* PutVarintAt(std::uint64_t value, char* at) {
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

}  // namespace name_index_internal
