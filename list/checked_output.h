#pragma once

// The checked file a run writes: kept in a temporary file of the system's,
// none of the user's, until it is saved where the user says, and removed
// with this object.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "text/byte_source.h"
#include "text/new_file.h"

// Bytes of the kept file replaced as it is saved: `size` bytes at `offset`
// by `bytes`.
struct OutputPatch {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  std::string bytes;
};

class CheckedOutput : public ByteSink {
 public:
  // A new, empty one in the system's temporary folder; null with the
  // message in `error`.
  static std::unique_ptr<CheckedOutput> Create(std::string& error);
  ~CheckedOutput() override;
  CheckedOutput(const CheckedOutput&) = delete;
  CheckedOutput& operator=(const CheckedOutput&) = delete;

  bool Write(const char* data, std::size_t size) override;
  // Why a write failed.
  std::string WriteError() const { return file_->WriteError(); }

  const std::string& path() const { return path_; }
  std::uint64_t size() const { return size_; }

  // Writes the bytes to `target` whole or not at all: into a new file
  // beside it, renamed over it; each of `patches` (in the order of their
  // offsets, none overlapping another) in place of the bytes it covers.
  // False with the system's reason in `error`.
  bool CopyTo(const std::string& target, std::string& error, std::span<const OutputPatch> patches = {}) const;

 private:
  CheckedOutput(std::unique_ptr<NewFile> file, std::string path) : file_(std::move(file)), path_(std::move(path)) {}

  std::unique_ptr<NewFile> file_;
  std::string path_;
  std::uint64_t size_ = 0;
};

// A name no file is likely to have: `stem` and a random part.
std::string UnusedName(const std::string& stem, const std::string& suffix);
