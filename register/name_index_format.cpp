/*
 * Turns a name index's header into its fixed 128 bytes and back, and checks that its numbers
 * agree. A writer encodes the header with its checksum still zero, takes HeaderChecksum over those
 * bytes and the chunk table, then encodes again with the result. Decoding only copies fields out,
 * so RegionsFit has to pass before the counts and offsets are relied on.
 */
#include "name_index_format.h"

#include <cstring>

#include "checksum.h"

using register_format::Load;
using register_format::Store;
using checksum::Crc32c;

namespace name_format {

// Each offset must match the one in DecodeHeader. The fields fill the header exactly, the last
// ending at 120 + 8 = 128, so a further field needs a larger kHeaderSize.
void EncodeHeader(const Header& header, char* to) {
  std::memset(to, 0, kHeaderSize);
  std::memcpy(to, kMagic, sizeof kMagic);
  Store<std::uint32_t>(to + 8, header.version);
  Store<std::uint32_t>(to + 12, header.checksum);
  Store<std::uint64_t>(to + 16, header.file_size);
  Store<std::uint32_t>(to + 24, static_cast<std::uint32_t>(header.kind));
  Store<std::uint32_t>(to + 28, header.register_checksum);
  Store<std::uint64_t>(to + 32, header.register_size);
  Store<std::uint64_t>(to + 40, header.register_count);
  Store<std::uint64_t>(to + 48, header.chunk_count);
  Store<std::uint64_t>(to + 56, header.names);
  Store<std::uint64_t>(to + 64, header.names_at);
  Store<std::uint64_t>(to + 72, header.readings);
  Store<std::uint64_t>(to + 80, header.readings_at);
  Store<std::uint64_t>(to + 88, header.grams);
  Store<std::uint64_t>(to + 96, header.grams_at);
  Store<std::uint64_t>(to + 104, header.postings_at);
  Store<std::uint64_t>(to + 112, header.postings_size);
  Store<std::uint64_t>(to + 120, header.fences_size);
}

// The magic is not compared here, and the kind is cast from whatever number is stored.
Header DecodeHeader(const char* from) {
  Header header;
  header.version = Load<std::uint32_t>(from + 8);
  header.checksum = Load<std::uint32_t>(from + 12);
  header.file_size = Load<std::uint64_t>(from + 16);
  header.kind = static_cast<RegisterKind>(Load<std::uint32_t>(from + 24));
  header.register_checksum = Load<std::uint32_t>(from + 28);
  header.register_size = Load<std::uint64_t>(from + 32);
  header.register_count = Load<std::uint64_t>(from + 40);
  header.chunk_count = Load<std::uint64_t>(from + 48);
  header.names = Load<std::uint64_t>(from + 56);
  header.names_at = Load<std::uint64_t>(from + 64);
  header.readings = Load<std::uint64_t>(from + 72);
  header.readings_at = Load<std::uint64_t>(from + 80);
  header.grams = Load<std::uint64_t>(from + 88);
  header.grams_at = Load<std::uint64_t>(from + 96);
  header.postings_at = Load<std::uint64_t>(from + 104);
  header.postings_size = Load<std::uint64_t>(from + 112);
  header.fences_size = Load<std::uint64_t>(from + 120);
  return header;
}

bool RegionsFit(const Header& h) {
  const std::uint64_t size = h.file_size;
  // Each count is bounded by the file's size before it is multiplied.
  if (h.chunk_count > size || h.names > size || h.readings > size || h.grams > size || h.postings_size > size ||
      h.fences_size > size) {
    return false;
  }
  // The fences hold a 4-byte offset for each fence and one end offset per table: 17 names and 3
  // readings need at least 4 * (2 + 1 + 2) = 20 bytes.
  if (h.names_at != kHeaderSize + 4 * h.chunk_count || h.readings_at != h.names_at + kNameEntrySize * h.names ||
      h.grams_at != h.readings_at + kReadingEntrySize * h.readings || h.postings_at != h.grams_at + kGramEntrySize * h.grams ||
      h.postings_at + h.postings_size + h.fences_size != size || h.names_at > size ||
      4 * (FenceCount(h.names) + FenceCount(h.readings) + 2) > h.fences_size) {
    return false;
  }
  // The subtraction cannot wrap, as names_at is at most size by now. A partial last chunk counts
  // as one: 4097 bytes make 2.
  return h.chunk_count == (size - h.names_at + kChunkSize - 1) / kChunkSize;
}

std::uint32_t HeaderChecksum(const char* header, const char* chunk_table, std::uint64_t chunks) {
  char copy[kHeaderSize];
  std::memcpy(copy, header, kHeaderSize);
  // The stored checksum cannot cover itself, so it counts as zero, whatever the caller's header
  // holds there.
  Store<std::uint32_t>(copy + 12, 0);
  return Crc32c(Crc32c(0, copy, kHeaderSize), chunk_table, 4 * chunks);
}

std::uint32_t RegisterHeaderChecksum(const RegisterIndex& index) { return Load<std::uint32_t>(index.file().data() + 12); }

}  // namespace name_format
