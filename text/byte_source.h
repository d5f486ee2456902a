#pragma once

// Where input bytes come from: a file, standard input, or (in tests) memory.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "encoding.h"

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `size` bytes into `buffer`; 0 at the end, -1 on a read error.
  virtual std::ptrdiff_t Read(char* buffer, std::size_t size) = 0;
  // The whole size where it is known in advance (a regular file).
  virtual std::optional<std::uint64_t> Size() const { return std::nullopt; }
};

// Opens a named input (a file, or - for standard input); null with the
// reason in `error` where it cannot.
using FileOpener = std::function<std::unique_ptr<ByteSource>(const std::string& name, std::string& error)>;

// Where output bytes go: standard output or error, or (in tests) memory.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // False when the bytes could not be written (a full disk, a closed pipe).
  virtual bool Write(const char* data, std::size_t size) = 0;
  // The encoding of the records written from here on, for sinks that show
  // text (a console) rather than store bytes.
  virtual void SetEncoding(Encoding) {}
};

// Output kept in a string: what a run wrote, for a caller to say later or
// a test to read.
class StringSink final : public ByteSink {
 public:
  explicit StringSink(std::string& to) : to_(to) {}
  bool Write(const char* data, std::size_t size) override {
    to_.append(data, size);
    return true;
  }

 private:
  std::string& to_;
};
