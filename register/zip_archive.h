#pragma once

// Reads the zip archives the National Tax Agency publishes its register in:
// the central directory, and each entry streamed through zlib's inflate
// (or stored), checked against its CRC-32 and size as it ends. Our own small
// reader, since no zip library is packaged for the Windows build.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "text/byte_source.h"
#include "random_access_file.h"

// What makes an archive, or one of its entries, unreadable.
enum class ZipDamage {
  kNone,
  kTooShort,            // shorter than the directory's end record: not a zip archive
  kNoEndOfDirectory,    // no end record: not a zip archive, or one cut off
  kZip64,               // ZIP64 fields (past 4 GiB or 65,534 entries), which this reader does not read
  kDirectoryOutside,    // the directory lies outside the archive
  kDirectoryUnreadable,
  kDirectoryBroken,
  // In one entry:
  kNoLocalHeader,
  kOtherMethod,         // compressed otherwise than stored or deflated
  kEncrypted,
  kDataOutside,         // its data lies outside the archive
  kEndsInsideEntry,     // the archive ends inside its data
  kCannotInflate,       // zlib could not start (no memory)
  kDataEndsEarly,       // its compressed data ends before the deflate stream does
  kBrokenDeflate,
  kWrongCrcOrSize,
};

struct ZipError {
  ZipDamage damage = ZipDamage::kNone;
  std::string entry;  // the entry it is in; empty where the damage is the archive's
};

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
  // Reads the directory; on failure entries() is empty and error() says what
  // is wrong.
  explicit ZipArchive(std::unique_ptr<RandomAccessFile> file);

  const std::vector<ZipEntry>& entries() const { return entries_; }
  const ZipError& error() const { return error_; }

  // A stream of the entry's bytes. Its Read returns -1 (and error() of the
  // archive says why) when the data is damaged: a CRC-32 or size that does
  // not match, a broken deflate stream, data past the archive's end.
  std::unique_ptr<ByteSource> Open(const ZipEntry& entry);

 private:
  std::unique_ptr<RandomAccessFile> file_;
  std::vector<ZipEntry> entries_;
  ZipError error_;
};
