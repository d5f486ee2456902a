#pragma once

// A new file written beside the one it will replace and renamed into place
// only when complete: a register's index, a checked list saved. Paths are
// UTF-8 on both platforms.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// A file being written, at any offset; removed again unless committed.
class NewFile {
 public:
  static std::unique_ptr<NewFile> Create(const std::string& path, std::string& error);
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // Any thread may write; false where it failed, and WriteError() says why.
  bool WriteAt(std::uint64_t offset, const char* data, std::size_t size);
  std::string WriteError() const;
  // Starts writing those bytes to the disk without waiting, so that the
  // final flush has less left to do (Linux; elsewhere nothing).
  void StartWriteBack(std::uint64_t offset, std::size_t size);
  // Flushes it to the disk, closes it and renames it to `target`, which it
  // replaces; false with the reason in `error`, the new file removed.
  bool CommitAs(const std::string& target, std::string& error);

 private:
  NewFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_;
  std::string path_;
  std::atomic<int> write_errno_{0};  // the first failed write's
};
