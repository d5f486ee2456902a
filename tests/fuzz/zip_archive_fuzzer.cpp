// libFuzzer's entry for the zip reader: any bytes as an archive, each
// entry opened and read to its end. Built and run by scripts/fuzz-zip.
#include <cstddef>
#include <cstdint>
#include <string>

#include "register/zip_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ZipArchive archive(MemoryFile(std::string(reinterpret_cast<const char*>(data), size)));
  char buffer[4096];
  for (const ZipEntry& entry : archive.entries()) {
    const auto source = archive.Open(entry);
    if (!source) continue;
    // An entry may claim any size; what it really holds is read, up to 16 MiB.
    std::size_t total = 0;
    for (std::ptrdiff_t got; (got = source->Read(buffer, sizeof buffer)) > 0 && total < (std::size_t{16} << 20);) {
      total += static_cast<std::size_t>(got);
    }
  }
  return 0;
}
