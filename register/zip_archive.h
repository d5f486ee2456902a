#pragma once

// Reads the zip archives the National Tax Agency publishes its register in:
// the central directory, and each entry streamed through zlib's inflate
// (or stored), checked against its CRC-32 and size as it ends. Our own small
// reader, since no zip library is packaged for the Windows build.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "byte_source.h"
#include "random_access_file.h"

struct ZipEntry {
  std::string name;  // as stored: UTF-8, or code page 932 in older archives
  std::uint16_t method = 0;  // 0 stored, 8 deflated
  std::uint32_t crc32 = 0;
  std::uint64_t compressed_size = 0;
  std::uint64_t size = 0;
  std::uint64_t local_header_offset = 0;
};

class ZipArchive {
 public:
  // Reads the directory; on failure entries() is empty and error() says why.
  explicit ZipArchive(std::unique_ptr<RandomAccessFile> file);

  const std::vector<ZipEntry>& entries() const { return entries_; }
  const std::string& error() const { return error_; }

  // A stream of the entry's bytes. Its Read returns -1 (and error() of the
  // archive says why) when the data is damaged: a CRC-32 or size that does
  // not match, a broken deflate stream, data past the archive's end.
  std::unique_ptr<ByteSource> Open(const ZipEntry& entry);

 private:
  std::unique_ptr<RandomAccessFile> file_;
  std::vector<ZipEntry> entries_;
  std::string error_;
};
