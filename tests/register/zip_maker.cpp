/*
 * Builds a zip archive in one string. Each item is deflated or kept as it is, then its local
 * header and bytes go to the archive and its directory entry to a second string. The directory and
 * the end record are joined on last, when their sizes and offset are known; an empty list gives
 * the end record alone, 22 bytes.
 */
#include "zip_maker.h"

#include <zlib.h>

#include <cstdint>

namespace {

// Takes the low bytes of the value, lowest first: Le(20, 2) gives 14 00 in hex.
std::string Le(std::uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
  return out;
}

std::string RawDeflate(const std::string& data) {
  z_stream stream{};
  // Negative window bits give raw deflate, without zlib's own header and checksum, as zip entries
  // hold it.
  deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // The bound leaves room for the whole output, so one deflate call with Z_FINISH is enough.
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

}  // namespace

std::string MakeZip(const std::vector<ZipItem>& items) {
  std::string archive, directory;
  for (const ZipItem& item : items) {
    const std::string stored = item.deflated ? RawDeflate(item.data) : item.data;
    // The checksum covers the data before compression, whichever way it is stored.
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(item.data.data()), static_cast<uInt>(item.data.size())));
    const std::string sizes = Le(crc, 4) + Le(static_cast<std::uint32_t>(stored.size()), 4) +
                              Le(static_cast<std::uint32_t>(item.data.size()), 4);
    const std::string method = Le(item.deflated ? 8 : 0, 2);
    // Taken before the header is appended, so it is where this local header starts.
    const auto offset = static_cast<std::uint32_t>(archive.size());
    archive += Le(0x04034b50, 4) + Le(20, 2) + Le(0, 2) + method + Le(0, 4) + sizes +
               Le(static_cast<std::uint32_t>(item.name.size()), 2) + Le(0, 2) + item.name + stored;
    directory += Le(0x02014b50, 4) + Le(20, 2) + Le(20, 2) + Le(0, 2) + method + Le(0, 4) + sizes +
                 Le(static_cast<std::uint32_t>(item.name.size()), 2) + Le(0, 2) + Le(0, 2) + Le(0, 2) + Le(0, 2) +
                 Le(0, 4) + Le(offset, 4) + item.name;
  }
  const auto count = static_cast<std::uint32_t>(items.size());
  return archive + directory + Le(0x06054b50, 4) + Le(0, 4) + Le(count, 2) + Le(count, 2) +
         Le(static_cast<std::uint32_t>(directory.size()), 4) + Le(static_cast<std::uint32_t>(archive.size()), 4) +
         Le(0, 2);
}
