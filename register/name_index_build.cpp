#include "name_index_build.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>

#include "checksum.h"
#include "freed_memory.h"
#include "name_index_format.h"
#include "name_index_part.h"
#include "name_key_table.h"
#include "name_pair_places.h"
#include "register_folder.h"

using register_format::Load;
using register_format::Store;
using checksum::Crc32c;
using namespace name_format;
using namespace name_index_internal;

namespace {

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
  for (const auto& part : parts) total += ((*part).*table).sorted.size();
  const std::uint64_t step = std::max<std::uint64_t>(1, total / (64 * stretches));
  std::vector<Sample> samples;
  for (const auto& part : parts) {
    const KeyTable& keys = (*part).*table;
    for (std::uint64_t k = 0; k < keys.sorted.size(); k += step) {
      samples.push_back({keys.KeyOf(keys.sorted[k]), keys.sorted[k].place, std::min<std::uint64_t>(step, keys.sorted.size() - k)});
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
        ends[p][r] = keys.sorted.size();
        continue;
      }
      const Sample& splitter = splitters[r];
      ends[p][r] = static_cast<std::size_t>(
          std::partition_point(keys.sorted.begin(), keys.sorted.end(), [&](const SortedKey& a) {
            const std::string_view key = keys.KeyOf(a);
            return key != splitter.key ? key < splitter.key : a.place < splitter.place;
          }) - keys.sorted.begin());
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
      const SortedKey& keyed = keys.sorted[next[p]++];
      if (next[p] + kAhead < ends[p][r]) keys.Prefetch(keys.sorted[next[p] + kAhead]);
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
