#pragma once

// A file read at any offset: what a zip archive needs, whose directory is
// at its end.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class RandomAccessFile {
 public:
  virtual ~RandomAccessFile() = default;
  virtual std::uint64_t Size() const = 0;
  // Exactly `size` bytes at `offset` into `buffer`; false where the file
  // ends first or cannot be read. One thread at a time: on Windows it moves
  // the file's position.
  virtual bool ReadAt(std::uint64_t offset, char* buffer, std::size_t size) const = 0;
};

// The file at `path` (UTF-8), or null with the reason in `error`.
std::unique_ptr<RandomAccessFile> OpenRandomAccessFile(const std::string& path, std::string& error);

// Bytes already in memory, for tests and small inputs.
std::unique_ptr<RandomAccessFile> MemoryFile(std::string bytes);
