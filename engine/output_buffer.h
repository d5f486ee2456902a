#pragma once

// A growable byte buffer for output, without std::string's zero-filling or
// per-append bookkeeping: the scanning loop reserves room once per line and
// writes into it.

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

class OutputBuffer {
 public:
  // Room for `count` more bytes; returns where they go, and counts them.
  char* Extend(std::size_t count) {
    if (size_ + count > capacity_) Grow(size_ + count);
    char* at = data_.get() + size_;
    size_ += count;
    return at;
  }
  // Gives back the last `count` bytes that Extend counted.
  void Trim(std::size_t count) { size_ -= count; }
  void append(const char* bytes, std::size_t count) {
    if (count > 0) std::memcpy(Extend(count), bytes, count);
  }
  void append(const char* first, const char* last) { append(first, static_cast<std::size_t>(last - first)); }
  OutputBuffer& operator+=(std::string_view bytes) {
    append(bytes.data(), bytes.size());
    return *this;
  }
  OutputBuffer& operator+=(char byte) {
    *Extend(1) = byte;
    return *this;
  }

  const char* data() const { return data_.get(); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() { size_ = 0; }

 private:
  void Grow(std::size_t needed) {
    std::size_t capacity = capacity_ == 0 ? 64 * 1024 : capacity_;
    while (capacity < needed) capacity *= 2;
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ > 0) std::memcpy(grown.get(), data_.get(), size_);
    data_ = std::move(grown);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};
