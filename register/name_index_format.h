#pragma once

// The name index's file format: its header, its regions' entries and the
// checks of its header. The format is in docs/register-format.md.

#include <cstddef>
#include <cstdint>

#include "register_files.h"
#include "register_index.h"

namespace name_format {
inline constexpr char kMagic[8] = {'P', 'E', 'L', 'I', 'N', 'A', 'M', 'E'};
inline constexpr std::uint32_t kVersion = 2;
inline constexpr std::size_t kHeaderSize = 128;
inline constexpr std::size_t kChunkSize = 4096;  // bytes after the chunk table checked by one checksum: a page
inline constexpr std::size_t kGramEntrySize = 16;
// A names table's entry: the record's place and its key's CRC-32C, so that
// a search for a name reads the register only for the entries whose key
// may be it; a readings table's entry: the place alone.
inline constexpr std::size_t kNameEntrySize = 8;
inline constexpr std::size_t kReadingEntrySize = 4;

struct Header {
  std::uint32_t version = kVersion;
  std::uint32_t checksum = 0;  // of the header (this field zero) and the chunk table
  std::uint64_t file_size = 0;
  RegisterKind kind = RegisterKind::kCorporations;
  // The register it was made from: its size, record count and header checksum.
  std::uint64_t register_size = 0, register_count = 0;
  std::uint32_t register_checksum = 0;
  std::uint64_t chunk_count = 0;
  std::uint64_t names = 0, names_at = 0, readings = 0, readings_at = 0;
  std::uint64_t grams = 0, grams_at = 0, postings_at = 0, postings_size = 0;
  std::uint64_t fences_size = 0;  // the fences, after the postings, to the end of the file
};
// A table's every kFenceEvery-th key is kept in the file (its fences), so
// that a binary search reads the register only in its last steps.
inline constexpr std::size_t kFenceEvery = 16;
inline std::uint64_t FenceCount(std::uint64_t entries) { return (entries + kFenceEvery - 1) / kFenceEvery; }
void EncodeHeader(const Header& header, char* to);  // kHeaderSize bytes
Header DecodeHeader(const char* from);
// Whether the regions lie in order after the chunk table, sized by their
// counts, and end where the file does.
bool RegionsFit(const Header& header);
// The header's checksum, over the header with its checksum field zero and
// the chunk table.
std::uint32_t HeaderChecksum(const char* header, const char* chunk_table, std::uint64_t chunks);
// The register's header checksum, from its file as opened: the header
// records it, so that an index made from another register is refused.
std::uint32_t RegisterHeaderChecksum(const RegisterIndex& index);
}  // namespace name_format
