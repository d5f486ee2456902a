#pragma once

// Bytes from memory, handed out in reads of at most `read_size`, so that
// tests can make records cross the reader's block boundaries; with
// `fail_at`, a read failing there, as from a file deleted or a drive gone
// while it is read.

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "text/byte_source.h"

class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string bytes, std::size_t read_size = std::numeric_limits<std::size_t>::max(),
                        std::size_t fail_at = std::numeric_limits<std::size_t>::max())
      : bytes_(std::move(bytes)), read_size_(read_size), fail_at_(fail_at) {}
  std::ptrdiff_t Read(char* buffer, std::size_t size) override {
    if (at_ >= fail_at_) return -1;
    const std::size_t n = std::min({size, read_size_, bytes_.size() - at_, fail_at_ - at_});
    std::memcpy(buffer, bytes_.data() + at_, n);
    at_ += n;
    return static_cast<std::ptrdiff_t>(n);
  }
  std::optional<std::uint64_t> Size() const override { return bytes_.size(); }

 private:
  std::string bytes_;
  std::size_t read_size_, fail_at_;
  std::size_t at_ = 0;
};
