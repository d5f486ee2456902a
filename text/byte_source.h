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
