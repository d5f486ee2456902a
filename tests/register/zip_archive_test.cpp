// The zip reader on archives made here: stored and deflated entries read
// back exactly, every kind of damage reported, and thousands of mangled
// archives read without a crash or a hang.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "nta_rows.h"
#include "register/zip_archive.h"

namespace {

std::string Le(std::uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
  return out;
}

std::string RawDeflate(const std::string& data) {
  z_stream stream{};
  deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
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

struct Item {
  std::string name;
  std::string data;
  bool deflated;
};

// A zip archive as archivers write it: local headers with the data, then
// the directory and its end record.
std::string MakeZip(const std::vector<Item>& items) {
  std::string archive, directory;
  for (const Item& item : items) {
    const std::string stored = item.deflated ? RawDeflate(item.data) : item.data;
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(item.data.data()), static_cast<uInt>(item.data.size())));
    const std::string sizes = Le(crc, 4) + Le(static_cast<std::uint32_t>(stored.size()), 4) +
                              Le(static_cast<std::uint32_t>(item.data.size()), 4);
    const std::string method = Le(item.deflated ? 8 : 0, 2);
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

// The entry's bytes, read a few at a time; false where the reader refused.
bool ReadAll(ZipArchive& zip, const ZipEntry& entry, std::string& out) {
  const std::unique_ptr<ByteSource> source = zip.Open(entry);
  if (!source) return false;
  out.clear();
  char buffer[777];
  for (;;) {
    const std::ptrdiff_t got = source->Read(buffer, sizeof buffer);
    if (got < 0) return false;
    if (got == 0) return true;
    out.append(buffer, static_cast<std::size_t>(got));
  }
}

std::string Register(int rows) {
  std::string csv;
  NtaRowText row;
  row.number = "7123456789012";
  for (int i = 0; i < rows; ++i) {
    row.sequence = static_cast<std::uint64_t>(i) + 1;
    row.name = "株式会社テスト" + std::to_string(i);
    csv += row.Csv();
  }
  return csv;
}

TEST(ZipArchive, ReadsStoredAndDeflatedEntriesExactly) {
  const std::string csv = Register(3000);
  ZipArchive zip(MemoryFile(MakeZip({{"00_zenkoku_all_20261130.csv", csv, true}, {"00_zenkoku_all_20261130.csv.asc", "signature", false}, {"empty.csv", "", true}})));
  ASSERT_EQ(zip.error(), "");
  ASSERT_EQ(zip.entries().size(), 3u);
  EXPECT_EQ(zip.entries()[0].name, "00_zenkoku_all_20261130.csv");
  EXPECT_EQ(zip.entries()[0].size, csv.size());
  EXPECT_LT(zip.entries()[0].compressed_size, csv.size() / 5);
  std::string out;
  ASSERT_TRUE(ReadAll(zip, zip.entries()[0], out)) << zip.error();
  EXPECT_EQ(out, csv);
  ASSERT_TRUE(ReadAll(zip, zip.entries()[1], out)) << zip.error();
  EXPECT_EQ(out, "signature");
  ASSERT_TRUE(ReadAll(zip, zip.entries()[2], out)) << zip.error();
  EXPECT_EQ(out, "");

  // An archive of nothing: its end record alone (found by the fuzzer, an
  // empty directory read into no buffer).
  ZipArchive nothing(MemoryFile(MakeZip({})));
  EXPECT_EQ(nothing.error(), "");
  EXPECT_TRUE(nothing.entries().empty());
}

TEST(ZipArchive, SaysWhatIsDamaged) {
  const std::string good = MakeZip({{"a.csv", Register(200), true}});
  struct Case {
    const char* damage;
    std::string archive;
    const char* error;  // a piece of what the reader says
  };
  std::string flipped = good;
  flipped[60] = static_cast<char>(flipped[60] ^ 0x55);  // inside the deflated data
  std::string wrong_crc = good;
  wrong_crc[14] = static_cast<char>(wrong_crc[14] ^ 1);  // the local header's copy is not read; the directory's is
  const std::size_t directory = good.size() - 22 - (46 + 5);
  wrong_crc[directory + 16] = static_cast<char>(wrong_crc[directory + 16] ^ 1);
  const std::vector<Case> cases = {
      {"not a zip at all", Register(3), "no end of its directory"},
      {"too short", "PK", "too short"},
      {"cut before its end", good.substr(0, good.size() - 30), "no end of its directory"},
      {"broken deflate data", flipped, "damaged"},
      {"a wrong CRC-32", wrong_crc, "CRC-32"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    ZipArchive zip(MemoryFile(c.archive));
    std::string out;
    std::string said = zip.error();
    if (said.empty()) {
      ASSERT_FALSE(zip.entries().empty());
      EXPECT_FALSE(ReadAll(zip, zip.entries()[0], out));
      said = zip.error();
    }
    EXPECT_NE(said.find(c.error), std::string::npos) << said;
  }
}

// Thousands of mangled archives: bytes changed, cut at any length. Each is
// refused or read; none crashes, hangs or reads outside the archive (the
// sanitizer build watches).
TEST(ZipArchive, MangledArchivesNeverCrash) {
  const std::string good = MakeZip({{"a.csv", Register(50), true}, {"b.txt", "stored text", false}});
  std::mt19937 random(1215);
  int read_whole = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string archive = good;
    const int changes = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < changes; ++i) archive[random() % archive.size()] = static_cast<char>(random());
    if (round % 5 == 0) archive.resize(random() % archive.size());
    ZipArchive zip(MemoryFile(archive));
    for (const ZipEntry& entry : zip.entries()) {
      std::string out;
      if (ReadAll(zip, entry, out)) {
        ++read_whole;
        EXPECT_EQ(out.size(), entry.size);
      }
    }
  }
  EXPECT_GT(read_whole, 0) << "some changes miss everything that matters";
}

}  // namespace
