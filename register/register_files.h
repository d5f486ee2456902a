#pragma once

// The register's files on disk: an index mapped into memory for reading,
// a new one written beside it and renamed into place, and the folder they
// live in. Paths are UTF-8 on both platforms.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

// A whole file mapped read-only; the mapping outlives a rename or removal
// of the file, so a reader keeps its index while an import replaces it.
class MappedFile {
 public:
  // The file at `path`, or null with the reason in `error` (`missing` set
  // when there is no such file).
  static std::unique_ptr<MappedFile> Open(const std::string& path, std::string& error, bool& missing);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  const char* data() const { return data_; }
  std::uint64_t size() const { return size_; }
  // Lets this process's memory go of the whole pages within [from, to), a
  // range of data(): they stay in the system's file cache, and are read
  // again where touched. For a reader that reads a large file through once.
  void Release(const char* from, const char* to) const;
  // Reads the pages of [offset, offset + size) ahead, in one request, so
  // that touching them reads neither one at a time nor the system's whole
  // window of read-around about each (megabytes, on some disks): for what
  // a reader checks as it opens a file.
  void ReadAhead(std::uint64_t offset, std::uint64_t size) const;
  // From now on a page touched is read alone, not with its neighbours: for
  // a reader that reads a few scattered places of a large file.
  void ReadScattered() const;

 private:
  MappedFile() = default;
  const char* data_ = nullptr;
  std::uint64_t size_ = 0;
#ifdef _WIN32
  void* mapping_ = nullptr;
#endif
};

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

// Whether `path` names a regular file (not a pipe, a device or a folder),
// found without opening it.
bool IsRegularFile(const std::string& path);

// Creates the folder and its parents where missing; `in_the_way` set where
// something else stands under its name.
bool MakeFolders(const std::string& path, std::string& error, bool& in_the_way);

// A UTF-8 path as the platform's path.
std::filesystem::path PathOf(const std::string& utf8);
// A path as UTF-8.
std::string Utf8Of(const std::filesystem::path& path);

// `folder` and `name` joined with the platform's separator.
std::string JoinPath(const std::string& folder, const std::string& name);
