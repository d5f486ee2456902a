#pragma once

// A share of the register read by one of the name index's build threads:
// its keys and its pairs of characters, taken a batch at a time, and
// stolen from by threads with nothing left to read.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

#include "name_character_pairs.h"
#include "name_folding.h"
#include "name_index.h"
#include "name_key_table.h"
#include "name_pair_places.h"
#include "freed_memory.h"
#include "register_index.h"

namespace name_index_internal {

// Asks for the text of the record at `position` to be brought into the
// cache, a few records before it is read: the records' texts lie apart,
// and each would be a wait for memory otherwise.
inline void PrefetchText(const RegisterIndex& index, std::uint64_t position) {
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
    names.ReleaseUnused();
    readings.ReleaseUnused();
    pairs.Sort();
    names.Sort();
    readings.Sort();
    // The keys' tables as sorted go back to the system while the other
    // parts are still sorting: glibc keeps them in this thread's heap
    // otherwise, below the tables of sorted keys, until the build trims.
    ReturnFreedMemory();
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

}  // namespace name_index_internal
