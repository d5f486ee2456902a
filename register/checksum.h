#pragma once

// The register index's checksums. From format 2 on, CRC-32C (Castagnoli),
// which x86-64 processors compute in one instruction per 8 bytes: on a
// register's text it is about ten times as fast as zlib's CRC-32, which
// format 1 used and which is still read. Each function continues from the
// `crc` of what came before (0 to start), as zlib's crc32 does.

#include <cstddef>
#include <cstdint>

namespace checksum {

std::uint32_t Crc32c(std::uint32_t crc, const void* data, std::size_t size);
// The same by table, for processors without the instruction; and the two
// paths on their own, so that tests can hold one against the other.
std::uint32_t Crc32cPortable(std::uint32_t crc, const void* data, std::size_t size);
bool HasCrc32cInstruction();
std::uint32_t Crc32cInstruction(std::uint32_t crc, const void* data, std::size_t size);  // only where it has it

// zlib's CRC-32, of any size.
std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t size);

}  // namespace checksum
