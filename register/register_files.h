#pragma once

// The register's files on disk: an index mapped into memory for reading
// (a new one is a NewFile, text/new_file.h), and the folder they live in.
// Paths are UTF-8 on both platforms (text/utf8_path.h).

#include <cstddef>
#include <cstdint>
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
  // From now on pages are read, cached and mapped in the system's large
  // pages (2 MiB) where it has them: for a reader that touches most of a
  // large file in many scattered places, whose every touch would otherwise
  // map a small page of its own.
  void ReadInLargePages() const;

 private:
  MappedFile() = default;
  const char* data_ = nullptr;
  std::uint64_t size_ = 0;
#ifdef _WIN32
  void* mapping_ = nullptr;
#endif
};

// Whether `path` names a regular file (not a pipe, a device or a folder),
// found without opening it.
bool IsRegularFile(const std::string& path);

// Creates the folder and its parents where missing; `in_the_way` set where
// something else stands under its name.
bool MakeFolders(const std::string& path, std::string& error, bool& in_the_way);
