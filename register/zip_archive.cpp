/*
 * Finds a zip archive's directory from the file's end, lists its entries, and streams an entry's
 * data on request. The constructor fills entries_ only when the whole directory has parsed; Open
 * then checks an entry's local header and hands back a ZipEntrySource. That source reads through
 * the archive's file and reports damage into the archive's error_, so the archive must outlive it
 * and stay where it is. Sources of one archive share that error_, and a later failure replaces an
 * earlier one.
 */
#include "zip_archive.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "checksum.h"

namespace {

// Signatures as Le reads them: the low bytes 50 4B, "PK", come first in the file.
constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint32_t kDirectoryEntry = 0x02014b50;
constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::size_t kEndRecordSize = 22;
// The comment's length is a 16-bit field.
constexpr std::size_t kLongestComment = 0xFFFF;

// Reads a little-endian number of up to 4 bytes, byte by byte, so neither alignment nor the host's
// byte order matters: 50 4B 05 06 gives 0x06054b50.
std::uint32_t Le(const unsigned char* p, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | p[i];
  return value;
}

// One entry's bytes as they are read: stored ones copied, deflated ones
// inflated, and either checked against the directory's CRC-32 and size.
class ZipEntrySource final : public ByteSource {
 public:
  ZipEntrySource(const RandomAccessFile& file, const ZipEntry& entry, std::uint64_t data_offset, ZipError& error)
      : file_(file), entry_(entry), next_(data_offset), error_(error) {
    // Negative window bits tell zlib to expect no zlib header or trailer, as zip stores none. A
    // failed start is only remembered here; the first Read reports it.
    if (entry_.method == 8) inflating_ = inflateInit2(&stream_, -MAX_WBITS) == Z_OK;  // raw deflate
  }
  ~ZipEntrySource() override {
    if (inflating_) inflateEnd(&stream_);
  }
  // A copy would share zlib's state, and both destructors would end it.
  ZipEntrySource(const ZipEntrySource&) = delete;
  ZipEntrySource& operator=(const ZipEntrySource&) = delete;

  // Returns the bytes produced, 0 after the end, or -1. A failure is final: later calls return -1
  // as well. The CRC-32 and size can be judged only at the end, so bytes already handed out are
  // confirmed only once the stream has ended without -1.
  std::ptrdiff_t Read(char* buffer, std::size_t size) override {
    if (failed_) return -1;
    if (finished_) return 0;
    // zlib counts output in a 32-bit uInt, and the result must fit in ptrdiff_t; a shorter read
    // than asked for is allowed.
    size = std::min<std::size_t>(size, 1u << 30);
    std::size_t produced = 0;
    if (entry_.method == 0) {
      const std::uint64_t left = entry_.compressed_size - taken_;
      produced = static_cast<std::size_t>(std::min<std::uint64_t>(size, left));
      if (!file_.ReadAt(next_, buffer, produced)) return Fail(ZipDamage::kEndsInsideEntry);
      next_ += produced;
      taken_ += produced;
      if (taken_ == entry_.compressed_size) finished_ = true;
    } else {
      if (!inflating_) return Fail(ZipDamage::kCannotInflate);
      stream_.next_out = reinterpret_cast<Bytef*>(buffer);
      stream_.avail_out = static_cast<uInt>(size);
      while (stream_.avail_out > 0 && !finished_) {
        // Refilled only when used up: input left over when the caller's buffer is full stays in
        // input_, with next_in pointing at it, for the next Read.
        if (stream_.avail_in == 0) {
          const std::uint64_t left = entry_.compressed_size - taken_;
          if (left == 0) return Fail(ZipDamage::kDataEndsEarly);
          const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof input_, left));
          if (!file_.ReadAt(next_, input_, chunk)) return Fail(ZipDamage::kEndsInsideEntry);
          next_ += chunk;
          taken_ += chunk;
          stream_.next_in = reinterpret_cast<Bytef*>(input_);
          stream_.avail_in = static_cast<uInt>(chunk);
        }
        const int status = inflate(&stream_, Z_NO_FLUSH);
        // Z_BUF_ERROR means only that inflate could make no progress with the input and room it
        // had, so it does not count as damage.
        if (status == Z_STREAM_END) finished_ = true;
        else if (status != Z_OK && status != Z_BUF_ERROR) return Fail(ZipDamage::kBrokenDeflate);
      }
      produced = size - stream_.avail_out;
    }
    crc_ = checksum::Crc32(crc_, buffer, produced);
    size_out_ += produced;
    // When the last piece does not match, -1 is returned in place of its length, so the caller
    // does not take it as read.
    if (finished_ && (crc_ != entry_.crc32 || size_out_ != entry_.size)) {
      return Fail(ZipDamage::kWrongCrcOrSize);
    }
    return static_cast<std::ptrdiff_t>(produced);
  }

  std::optional<std::uint64_t> Size() const override { return entry_.size; }

 private:
  std::ptrdiff_t Fail(ZipDamage damage) {
    failed_ = true;
    error_ = {damage, entry_.name};
    return -1;
  }

  const RandomAccessFile& file_;
  // A copy, so the stream does not depend on the caller's ZipEntry.
  ZipEntry entry_;
  std::uint64_t next_;
  ZipError& error_;
  z_stream stream_{};
  bool inflating_ = false;
  bool finished_ = false;
  bool failed_ = false;
  // Compressed bytes read from the file so far; size_out_ counts the bytes produced, and the two
  // differ for deflated entries.
  std::uint64_t taken_ = 0;
  std::uint64_t size_out_ = 0;
  std::uint32_t crc_ = 0;
  // 64 KiB held in the object itself, which Open therefore creates on the heap.
  char input_[1 << 16];
};

}  // namespace

ZipArchive::ZipArchive(std::unique_ptr<RandomAccessFile> file) : file_(std::move(file)) {
  const std::uint64_t size = file_->Size();
  // The end record is in the last 22 bytes plus a comment of up to 64 KiB.
  const std::size_t tail_size = static_cast<std::size_t>(std::min<std::uint64_t>(size, kEndRecordSize + kLongestComment));
  std::vector<unsigned char> tail(tail_size);
  if (tail_size < kEndRecordSize || !file_->ReadAt(size - tail_size, reinterpret_cast<char*>(tail.data()), tail_size)) {
    error_.damage = ZipDamage::kTooShort;
    return;
  }
  // One past the last place a whole end record fits, as the loop decrements before testing: with a
  // tail of 100 bytes, the first place tried is 78. Searching backwards finds the signature
  // nearest the end.
  std::size_t end = tail_size - kEndRecordSize + 1;
  while (end-- > 0) {
    if (Le(&tail[end], 4) == kEndOfDirectory) break;
    if (end == 0) {
      error_.damage = ZipDamage::kNoEndOfDirectory;
      return;
    }
  }
  const unsigned char* record = &tail[end];
  const std::uint32_t count = Le(record + 10, 2);
  const std::uint64_t directory_size = Le(record + 12, 4);
  const std::uint64_t directory_offset = Le(record + 16, 4);
  // All ones in these fields marks a value kept in ZIP64 records instead.
  if (count == 0xFFFF || directory_offset == 0xFFFFFFFF) {
    error_.damage = ZipDamage::kZip64;
    return;
  }
  // The first test keeps the subtraction from wrapping. Together they also bound the buffer
  // allocated next by the file's own size.
  if (directory_offset > size || directory_size > size - directory_offset) {
    error_.damage = ZipDamage::kDirectoryOutside;
    return;
  }
  std::vector<unsigned char> directory(static_cast<std::size_t>(directory_size));
  if (!file_->ReadAt(directory_offset, reinterpret_cast<char*>(directory.data()), directory.size())) {
    error_.damage = ZipDamage::kDirectoryUnreadable;
    return;
  }
  // Filled locally, so that a broken entry further on leaves entries() empty rather than half
  // filled.
  std::vector<ZipEntry> entries;
  std::size_t at = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    // The fixed part of an entry is 46 bytes; its presence is checked before the signature or any
    // field is read.
    if (at + 46 > directory.size() || Le(&directory[at], 4) != kDirectoryEntry) {
      error_.damage = ZipDamage::kDirectoryBroken;
      return;
    }
    const unsigned char* e = &directory[at];
    ZipEntry entry;
    entry.method = static_cast<std::uint16_t>(Le(e + 10, 2));
    entry.crc32 = Le(e + 16, 4);
    entry.compressed_size = Le(e + 20, 4);
    entry.size = Le(e + 24, 4);
    const std::size_t name_length = Le(e + 28, 2), extra_length = Le(e + 30, 2), comment_length = Le(e + 32, 2);
    entry.local_header_offset = Le(e + 42, 4);
    // The three variable parts must also lie within the directory before the name is copied out of
    // it.
    if (at + 46 + name_length + extra_length + comment_length > directory.size()) {
      error_.damage = ZipDamage::kDirectoryBroken;
      return;
    }
    entry.name.assign(reinterpret_cast<const char*>(e + 46), name_length);
    if (entry.compressed_size == 0xFFFFFFFF || entry.size == 0xFFFFFFFF || entry.local_header_offset == 0xFFFFFFFF) {
      error_.damage = ZipDamage::kZip64;
      return;
    }
    entries.push_back(std::move(entry));
    // The extra field and comment are not kept but must be stepped over: with a 10-byte name and
    // neither of them, the next entry starts 56 bytes on.
    at += 46 + name_length + extra_length + comment_length;
  }
  entries_ = std::move(entries);
}

std::unique_ptr<ByteSource> ZipArchive::Open(const ZipEntry& entry) {
  unsigned char header[30];
  if (!file_->ReadAt(entry.local_header_offset, reinterpret_cast<char*>(header), sizeof header) ||
      Le(header, 4) != kLocalHeader) {
    error_ = {ZipDamage::kNoLocalHeader, entry.name};
    return nullptr;
  }
  if (entry.method != 0 && entry.method != 8) {
    error_ = {ZipDamage::kOtherMethod, entry.name};
    return nullptr;
  }
  // Bit 0 of the header's flags marks an encrypted entry.
  if (Le(header + 6, 2) & 1) {
    error_ = {ZipDamage::kEncrypted, entry.name};
    return nullptr;
  }
  // The lengths come from the local header, as its extra field may differ from the directory's: a
  // header at 0 with a 10-byte name and 4 extra bytes puts the data at 44. Sizes and CRC-32 come
  // from the directory, since a local header may leave them zero when the archive was written as a
  // stream.
  const std::uint64_t data = entry.local_header_offset + 30 + Le(header + 26, 2) + Le(header + 28, 2);
  if (data > file_->Size() || entry.compressed_size > file_->Size() - data) {
    error_ = {ZipDamage::kDataOutside, entry.name};
    return nullptr;
  }
  return std::make_unique<ZipEntrySource>(*file_, entry, data, error_);
}
