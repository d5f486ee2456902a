#pragma once

// The progress line on a terminal: "12.0 of 800.0 MB, 450 MB/s", redrawn at
// most four times a second after the first second, and cleared before any
// other text goes to the same stream.

#include <cstdint>
#include <functional>
#include <optional>

#include "text/byte_source.h"
#include "messages.h"

class ProgressLine {
 public:
  // Shows nothing unless `terminal` and `seconds` (a steady clock) is set.
  ProgressLine(ByteSink& err, bool terminal, std::function<double()> seconds, const Messages& messages);

  // Whether it is time to draw again; cheap enough to call per record.
  bool Due();
  void Show(std::uint64_t bytes_done, std::optional<std::uint64_t> bytes_total);
  void Clear();

 private:
  ByteSink& err_;
  bool terminal_;
  std::function<double()> seconds_;
  const Messages& messages_;
  double started_ = 0, last_ = 0;
  bool shown_ = false;
};
