// The import reads its input files through the file system it is given:
// files held only in memory (a zip, a CSV large enough to be read in two
// halves, a damaged zip, an empty one) are imported, or refused, as from
// the disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "nta_rows.h"
#include "register/register_import.h"
#include "zip_maker.h"
#include "test_temporary_path.h"

namespace {

class MemoryFiles final : public RegisterFileSystem {
 public:
  std::map<std::string, std::string> files;

  bool IsRegularFile(const std::string& path) const override { return files.contains(path); }
  std::unique_ptr<RandomAccessFile> OpenRandomAccess(const std::string& path, std::string& error) const override {
    const auto file = files.find(path);
    if (file == files.end()) {
      error = "no such file";
      return nullptr;
    }
    return MemoryFile(file->second);
  }
};

// `count` rows of the NTA's CSV, each of its own number.
std::string Rows(std::uint64_t first_base, std::uint64_t count) {
  std::string csv;
  NtaRowText row;
  for (std::uint64_t i = 0; i < count; ++i) {
    row.sequence = i + 1;
    row.number = std::to_string(NumberOfBase(first_base + i));
    csv += row.Csv();
  }
  return csv;
}

TEST(RegisterImport, ReadsFilesThatExistOnlyInMemory) {
  MemoryFiles memory;
  const std::string zipped = Rows(100000000000, 1000), large = Rows(200000000000, 20000);
  ASSERT_GE(large.size(), RegisterImport::kSplitBytes);
  memory.files["00_all_20261130.zip"] =
      MakeZip({{"13_tokyo_all_20261130.csv", zipped, true}, {"13_tokyo_all_20261130.csv.asc", "signature", false}});
  memory.files["27_osaka_all_20261130.csv"] = large;
  std::string damaged = MakeZip({{"01_hokkaido_all_20261130.csv", zipped, true}});
  damaged[60] = static_cast<char>(damaged[60] ^ 0x55);  // inside the deflated data
  memory.files["damaged.zip"] = damaged;

  std::string error;
  const std::unique_ptr<NewFile> file = NewFile::Create(
      (TestTemporaryPath("pelinor-import-test") += ".new").string(),
      error);  // never committed: removed again
  ASSERT_TRUE(file) << error;
  RegisterBuilder builder(*file, 0);
  std::vector<ImportProblem> problems;
  ImportIo io{[&](const ImportProblem& problem) { problems.push_back(problem); }, nullptr, nullptr};  // no stream opened
  RegisterImport import([&](RegisterKind) { return &builder; }, io, memory);
  std::vector<RegisterSource> sources;
  EXPECT_TRUE(import.ReadFile("00_all_20261130.zip", "import", sources));
  EXPECT_TRUE(import.ReadFile("27_osaka_all_20261130.csv", "import", sources));
  EXPECT_TRUE(problems.empty());
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_EQ(sources[0].name, "00_all_20261130.zip:13_tokyo_all_20261130.csv");
  EXPECT_EQ(sources[0].taken, 1000u);
  EXPECT_EQ(sources[1].name, "27_osaka_all_20261130.csv");
  EXPECT_EQ(sources[1].taken, 20000u);
  EXPECT_EQ(InputBytes({"00_all_20261130.zip", "27_osaka_all_20261130.csv", "elsewhere.csv"}, memory),
            zipped.size() + 9 + large.size());

  EXPECT_FALSE(import.ReadFile("damaged.zip", "import", sources));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].kind, ImportProblem::Kind::kDamagedArchive);
  EXPECT_EQ(problems[0].file, "damaged.zip:01_hokkaido_all_20261130.csv");
  EXPECT_EQ(problems[0].archive.damage, ZipDamage::kBrokenDeflate);
  EXPECT_EQ(problems[0].archive.entry, "01_hokkaido_all_20261130.csv");

  // An archive holding nothing is still an archive; a file named as one
  // that is none is a damaged one, not rows.
  memory.files["empty_all_20261130.zip"] = MakeZip({});
  EXPECT_FALSE(import.ReadFile("empty_all_20261130.zip", "import", sources));
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[1].kind, ImportProblem::Kind::kArchiveWithoutCsv);
  memory.files["noise_all_20261130.ZIP"] = std::string(1000, '\x9c') + "\"\n";
  EXPECT_FALSE(import.ReadFile("noise_all_20261130.ZIP", "import", sources));
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[2].kind, ImportProblem::Kind::kDamagedArchive);
  EXPECT_EQ(problems[2].archive.damage, ZipDamage::kNoEndOfDirectory);
}

}  // namespace
