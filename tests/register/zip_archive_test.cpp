// The zip reader on archives made here: stored and deflated entries read
// back exactly, every kind of damage reported, and thousands of mangled
// archives read without a crash or a hang.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "nta_rows.h"
#include "register/zip_archive.h"
#include "zip_maker.h"

namespace {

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
  ASSERT_EQ(zip.error().damage, ZipDamage::kNone);
  ASSERT_EQ(zip.entries().size(), 3u);
  EXPECT_EQ(zip.entries()[0].name, "00_zenkoku_all_20261130.csv");
  EXPECT_EQ(zip.entries()[0].size, csv.size());
  EXPECT_LT(zip.entries()[0].compressed_size, csv.size() / 5);
  std::string out;
  ASSERT_TRUE(ReadAll(zip, zip.entries()[0], out));
  EXPECT_EQ(out, csv);
  ASSERT_TRUE(ReadAll(zip, zip.entries()[1], out));
  EXPECT_EQ(out, "signature");
  ASSERT_TRUE(ReadAll(zip, zip.entries()[2], out));
  EXPECT_EQ(out, "");

  // An archive of nothing: its end record alone (found by the fuzzer, an
  // empty directory read into no buffer).
  ZipArchive nothing(MemoryFile(MakeZip({})));
  EXPECT_EQ(nothing.error().damage, ZipDamage::kNone);
  EXPECT_TRUE(nothing.entries().empty());
}

TEST(ZipArchive, SaysWhatIsDamaged) {
  const std::string good = MakeZip({{"a.csv", Register(200), true}});
  const std::size_t directory = good.size() - 22 - (46 + 5), end = good.size() - 22;
  // `good` with `bytes` written at `at`, or with the byte there XORed.
  const auto patch = [&](std::size_t at, std::string_view bytes) {
    std::string archive = good;
    for (const char byte : bytes) archive[at++] = byte;
    return archive;
  };
  const auto flip = [&](std::size_t at, char bits) { return patch(at, std::string(1, static_cast<char>(good[at] ^ bits))); };
  std::string wrong_crc = flip(14, 1);  // the local header's copy is not read; the directory's is
  wrong_crc[directory + 16] = static_cast<char>(wrong_crc[directory + 16] ^ 1);
  struct Case {
    const char* damage;
    std::string archive;
    ZipDamage said;
    const char* entry;  // where the damage is one entry's
  };
  const std::vector<Case> cases = {
      {"not a zip at all", Register(3), ZipDamage::kNoEndOfDirectory, ""},
      {"too short", "PK", ZipDamage::kTooShort, ""},
      {"cut before its end", good.substr(0, good.size() - 30), ZipDamage::kNoEndOfDirectory, ""},
      {"ZIP64's entry count", patch(end + 10, "\xFF\xFF"), ZipDamage::kZip64, ""},
      {"the directory past the end", patch(end + 19, "\x7F"), ZipDamage::kDirectoryOutside, ""},
      {"the directory's signature", flip(directory, 1), ZipDamage::kDirectoryBroken, ""},
      {"the local header's signature", flip(0, 1), ZipDamage::kNoLocalHeader, "a.csv"},
      {"encrypted", flip(6, 1), ZipDamage::kEncrypted, "a.csv"},
      {"bzip2", patch(directory + 10, "\x0C"), ZipDamage::kOtherMethod, "a.csv"},
      {"broken deflate data", flip(60, 0x55), ZipDamage::kBrokenDeflate, "a.csv"},
      {"a wrong CRC-32", wrong_crc, ZipDamage::kWrongCrcOrSize, "a.csv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    ZipArchive zip(MemoryFile(c.archive));
    std::string out;
    if (zip.error().damage == ZipDamage::kNone) {
      ASSERT_FALSE(zip.entries().empty());
      EXPECT_FALSE(ReadAll(zip, zip.entries()[0], out));
    }
    EXPECT_EQ(zip.error().damage, c.said);
    EXPECT_EQ(zip.error().entry, c.entry);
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
