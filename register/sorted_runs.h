#pragma once

// Merges sorted runs lying one after another in an array into one sorted
// run, in place, by several threads and with a small buffer: the register
// builder's parts, each sorted by the thread that read it, become the
// register's order. The elements are all different under `before` (a
// row's key holds its place), so no merge needs to be stable.

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

#include "text/fast_paths.h"

namespace sorted_runs {

inline constexpr std::size_t kMostBuffered = std::size_t{1} << 18;  // elements a merge buffers
inline constexpr int kThreads = 8;

// Merges [first, middle) and [middle, last): while the smaller run is
// longer than `most_buffered`, or threads are left to share the work, split
// where the two halves of the result meet (the larger run's middle, and
// where it falls in the other), the pieces between swapped, each side
// merged on its own.
template <class T, class Before>
void MergeTwo(T* first, T* middle, T* last, Before before, std::size_t most_buffered, int threads) {
  const auto left = static_cast<std::size_t>(middle - first), right = static_cast<std::size_t>(last - middle);
  if (left == 0 || right == 0) return;
  if (std::min(left, right) <= most_buffered && threads <= 1) {
    std::inplace_merge(first, middle, last, before);
    return;
  }
  T* left_cut = first + left / 2;
  T* right_cut = std::lower_bound(middle, last, *left_cut, before);
  if (right > left) {
    right_cut = middle + right / 2;
    left_cut = std::upper_bound(first, middle, *right_cut, before);
  }
  T* const meet = std::rotate(left_cut, middle, right_cut);
  if (threads > 1) {
    std::thread other([&] { MergeTwo(meet, right_cut, last, before, most_buffered, threads / 2); });
    MergeTwo(first, left_cut, meet, before, most_buffered, threads - threads / 2);
    other.join();
  } else {
    MergeTwo(first, left_cut, meet, before, most_buffered, 1);
    MergeTwo(meet, right_cut, last, before, most_buffered, 1);
  }
}

// Merges the sorted runs of `items` that start at `starts` (the last entry
// its end) two by two, round after round, each pair by threads of its own.
// The plain path sorts them whole.
template <class T, class Before>
void Merge(std::vector<T>& items, std::vector<std::size_t> starts, Before before,
           std::size_t most_buffered = kMostBuffered, int threads = kThreads) {
  if constexpr (!kFastPaths) {
    std::sort(items.begin(), items.end(), before);
    return;
  }
  while (starts.size() > 2) {
    std::vector<std::size_t> merged{0};
    std::vector<std::thread> pairs;
    const int each = std::max(1, threads / static_cast<int>((starts.size() - 1) / 2));
    for (std::size_t i = 0; i + 2 < starts.size(); i += 2) {
      T* const base = items.data();
      pairs.emplace_back([=] { MergeTwo(base + starts[i], base + starts[i + 1], base + starts[i + 2], before, most_buffered, each); });
      merged.push_back(starts[i + 2]);
    }
    if (starts.size() % 2 == 0) merged.push_back(starts.back());  // a run left over waits for the next round
    for (std::thread& pair : pairs) pair.join();
    starts.swap(merged);
  }
}

}  // namespace sorted_runs
