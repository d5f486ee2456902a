// The merge of sorted runs against a whole sort, on runs of random keys
// and on runs laid out to find its edges: one wholly before the other,
// alternating, single keys, empty runs, keys that differ only in their
// place, with a buffer of a few keys so that every merge is split.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "register/sorted_runs.h"

namespace {

struct Key {
  std::uint64_t number, place;
  bool operator==(const Key&) const = default;
};
const auto kBefore = [](const Key& a, const Key& b) { return a.number != b.number ? a.number < b.number : a.place < b.place; };

// Runs of the given sizes, each sorted, one after another; numbers drawn
// from `numbers` values (few values: many keys differ only in their place).
std::vector<Key> Runs(const std::vector<std::size_t>& sizes, std::uint64_t numbers, std::vector<std::size_t>& starts,
                      std::mt19937_64& random) {
  std::vector<Key> keys;
  starts = {0};
  for (std::size_t size : sizes) {
    const std::size_t from = keys.size();
    for (std::size_t i = 0; i < size; ++i) keys.push_back({random() % numbers, keys.size()});
    std::sort(keys.begin() + static_cast<std::ptrdiff_t>(from), keys.end(), kBefore);
    starts.push_back(keys.size());
  }
  return keys;
}

TEST(SortedRuns, MergeGivesTheWholeSortsOrder) {
  const struct {
    std::string what;
    std::vector<std::size_t> sizes;
    std::uint64_t numbers;
  } cases[] = {
      {"two random runs", {1000, 1000}, 1u << 30},
      {"runs of unequal sizes", {1, 700, 3, 2000, 50}, 1u << 30},
      {"eight runs as the parts of a file", {900, 910, 905, 899, 930, 870, 901, 902}, 1u << 30},
      {"an odd number of runs", {300, 300, 300}, 1u << 30},
      {"empty runs among them", {0, 500, 0, 0, 400, 0}, 1u << 30},
      {"single keys", {1, 1, 1, 1, 1, 1, 1}, 1u << 30},
      {"numbers repeated: keys differ by their place", {800, 800, 800, 800}, 3},
      {"one number only", {600, 600}, 1},
  };
  std::mt19937_64 random(29);
  for (const auto& c : cases) {
    for (const int threads : {1, 2, 8}) {
      for (const std::size_t buffered : {std::size_t{2}, sorted_runs::kMostBuffered}) {
        SCOPED_TRACE(c.what + ", threads " + std::to_string(threads) + ", buffer " + std::to_string(buffered));
        std::vector<std::size_t> starts;
        std::vector<Key> keys = Runs(c.sizes, c.numbers, starts, random);
        std::vector<Key> expected = keys;
        std::sort(expected.begin(), expected.end(), kBefore);
        sorted_runs::Merge(keys, starts, kBefore, buffered, threads);
        EXPECT_EQ(keys, expected);
      }
    }
  }
}

// The two-run merge itself, which the plain build (that sorts whole)
// otherwise never runs, on runs that meet at their ends or interleave.
TEST(SortedRuns, MergeTwoOnRunsThatMeetAtTheirEndsOrInterleave) {
  const auto keys_of = [](const std::vector<std::uint64_t>& numbers) {
    std::vector<Key> keys;
    for (std::uint64_t n : numbers) keys.push_back({n, keys.size()});
    return keys;
  };
  std::vector<std::uint64_t> low, high, even, odd;
  for (std::uint64_t i = 0; i < 500; ++i) {
    low.push_back(i);
    high.push_back(1000 + i);
    even.push_back(2 * i);
    odd.push_back(2 * i + 1);
  }
  const struct {
    std::string what;
    std::vector<std::uint64_t> left, right;
  } cases[] = {
      {"the left run wholly before the right", low, high},
      {"the right run wholly before the left", high, low},
      {"alternating", even, odd},
      {"one key against many", {700}, low},
      {"many against one key", high, {0}},
  };
  for (const auto& c : cases) {
    for (const int threads : {1, 4}) {
      SCOPED_TRACE(c.what + ", threads " + std::to_string(threads));
      std::vector<std::uint64_t> numbers = c.left;
      numbers.insert(numbers.end(), c.right.begin(), c.right.end());
      std::vector<Key> keys = keys_of(numbers);
      std::vector<Key> expected = keys;
      std::sort(expected.begin(), expected.end(), kBefore);
      sorted_runs::MergeTwo(keys.data(), keys.data() + c.left.size(), keys.data() + keys.size(), kBefore, 3, threads);
      EXPECT_EQ(keys, expected);
    }
  }
}

}  // namespace
