// The import reads its input files through the file system it is given:
// files held only in memory (a zip, a CSV large enough to be read in two
// halves, a damaged zip, an empty one) are imported, or refused, as from
// the disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include "invoice_rows.h"
#include "memory_source.h"
#include "nta_rows.h"
#include "register/file_kind.h"
#include "register/register_import.h"
#include "register/row_fields.h"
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

// `count` rows of the invoice issuers' CSV, each of its own number, all
// updated on `updated`; `last` changes the last one.
std::string InvoiceRows(std::uint64_t first_base, std::uint64_t count, const std::string& updated,
                        const std::function<void(InvoiceRowText&)>& last = nullptr) {
  std::string csv;
  for (std::uint64_t i = 0; i < count; ++i) {
    InvoiceRowText row;
    row.sequence = i + 1;
    row.number = RegistrationNumberText(NumberOfBase(first_base + i));
    row.updated = updated;
    if (i + 1 == count && last) last(row);
    csv += row.Csv();
  }
  return csv;
}

// A builder for each register, never committed.
class Builders {
 public:
  Builders() {
    for (const RegisterKind kind : {RegisterKind::kCorporations, RegisterKind::kInvoiceIssuers}) {
      std::string error;
      files_.push_back(NewFile::Create(
          (TestTemporaryPath("pelinor-import-test-" + std::to_string(files_.size())) += ".new").string(), error));
      EXPECT_TRUE(files_.back()) << error;
      builders_.push_back(std::make_unique<RegisterBuilder>(*files_.back(), 0, kind));
    }
  }
  RegisterBuilder* For(RegisterKind kind) { return builders_[kind == RegisterKind::kInvoiceIssuers ? 1 : 0].get(); }

 private:
  std::vector<std::unique_ptr<NewFile>> files_;
  std::vector<std::unique_ptr<RegisterBuilder>> builders_;
};

// A file read in ranges whose start falls inside a quoted field with line
// breaks, at the first range's end, a middle one's or the last's: the rows
// after it are read again from that row, none lost or read twice, and the
// line numbers stay those of the file.
TEST(RegisterImport, ARangeStartingInsideAQuotedLineBreakIsReadAgainFromItsRow) {
  constexpr std::uint64_t kRows = 60000;
  std::vector<std::string> rows;
  NtaRowText row;
  for (std::uint64_t i = 0; i < kRows; ++i) {
    row.sequence = i + 1;
    row.number = std::to_string(NumberOfBase(200000000000 + i));
    rows.push_back(row.Csv());
  }
  NtaRowText long_row;
  long_row.number = std::to_string(NumberOfBase(300000000000));
  long_row.name.clear();
  for (int i = 0; i < 2000; ++i) long_row.name += "株式会社改行" + std::to_string(i) + "\r\n";
  const std::string long_text = long_row.Csv();
  const auto long_lines = static_cast<std::uint64_t>(std::count(long_text.begin(), long_text.end(), '\n'));
  std::uint64_t total = long_text.size() + 1;  // and the x that breaks a row
  for (const std::string& text : rows) total += text.size();
  const std::size_t ranges = RegisterImport::RangesFor(total);
  ASSERT_GE(total, RegisterImport::kSplitBytes);
  ASSERT_GE(ranges, 2u);
  for (const std::size_t boundary : {std::size_t{1}, ranges / 2, ranges - 1}) {
    SCOPED_TRACE("the start of range " + std::to_string(boundary) + " of " + std::to_string(ranges));
    // The long row's middle where the range would start; the third row
    // after it broken.
    const std::uint64_t start = total * boundary / ranges;
    std::uint64_t before = 0;
    std::size_t at = 0;
    while (before + rows[at].size() + long_text.size() / 2 < start) before += rows[at++].size();
    std::string file;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (i == at) file += long_text;
      file += i == at + 2 ? std::string(rows[i]).replace(rows[i].find(','), 1, ",x") : rows[i];
    }
    ASSERT_EQ(file.size(), total);
    ASSERT_NE(file.find("\r\n", start), std::string::npos);
    ASSERT_LT(file.find("\r\n", start), before + long_text.size()) << "the range does not start inside the long row";
    MemoryFiles memory;
    memory.files["27_osaka_all_20261130.csv"] = file;
    Builders builders;
    std::vector<ImportProblem> problems;
    ImportIo io{[&](const ImportProblem& problem) { problems.push_back(problem); }, nullptr, nullptr};
    RegisterImport import([&](RegisterKind kind) { return builders.For(kind); }, io, memory);
    std::vector<RegisterSource> sources;
    ASSERT_TRUE(import.ReadFile("27_osaka_all_20261130.csv", "import", sources));
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(sources[0].taken, kRows);  // the long row taken, the broken one not
    EXPECT_EQ(sources[0].refused, 1u);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].kind, ImportProblem::Kind::kRefusedRow);
    EXPECT_EQ(problems[0].line, at + long_lines + 3);
  }
}

// An entry whose CRC-32 alone is wrong is damage to the archive, said as
// such, whether the reader finds it inside a row or at a line's end.
TEST(RegisterImport, AnEntryWhoseCrcAloneIsWrongIsADamagedArchive) {
  const struct {
    std::string rows;
    bool deflated;
  } cases[] = {
      // Read whole as the file's head, or past the reader's first block.
      {Rows(100000000000, 3), false},
      {Rows(100000000000, 3), true},
      {Rows(100000000000, 20000), false},
      {Rows(100000000000, 20000), true},
      {InvoiceRows(100000000000, 3, "2026-12-01"), true},
      {InvoiceRows(100000000000, 20000, "2026-12-01"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows.size()) + (c.deflated ? " deflated" : " stored"));
    MemoryFiles memory;
    std::string zip = MakeZip({{"13_tokyo_all_20261130.csv", c.rows, c.deflated}});
    const std::size_t directory = zip.rfind("PK\x01\x02");
    ASSERT_NE(directory, std::string::npos);
    zip[directory + 16] = static_cast<char>(zip[directory + 16] ^ 1);
    memory.files["00_all_20261130.zip"] = zip;
    Builders builders;
    std::vector<ImportProblem> problems;
    ImportIo io{[&](const ImportProblem& problem) { problems.push_back(problem); }, nullptr, nullptr};
    RegisterImport import([&](RegisterKind kind) { return builders.For(kind); }, io, memory);
    std::vector<RegisterSource> sources;
    EXPECT_FALSE(import.ReadFile("00_all_20261130.zip", "import", sources));
    ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? -1 : static_cast<int>(problems.back().kind));
    EXPECT_EQ(problems[0].kind, ImportProblem::Kind::kDamagedArchive);
    EXPECT_EQ(problems[0].archive.damage, ZipDamage::kWrongCrcOrSize);
    EXPECT_EQ(problems[0].archive.entry, "13_tokyo_all_20261130.csv");
  }
}

// Where a file's name does not say which command it is for, its rows may:
// a corporation's past state or an invoice issuer's deletion only in a
// difference file, rows updated years apart only in a full file; a file
// whose rows tell neither (a small full file updated on one day) fits
// either command.
TEST(RegisterImport, RowsTellADifferenceFileWhereTheNameDoesNot) {
  NtaRowText past;
  past.number = std::to_string(NumberOfBase(300000000000));
  past.latest = "0";
  const auto deleted = [](InvoiceRowText& row) { row.process = "99"; };
  const auto past_period = [](InvoiceRowText& row) {
    row.latest = "0", row.process = "04", row.disposal = "2024-03-31", row.updated = "2024-03-31";
  };
  const struct {
    std::string what, rows;
    FileKind kind;
  } cases[] = {
      {"an invoice difference file with a deletion", InvoiceRows(100000000000, 40, "2026-12-01", deleted),
       FileKind::kDifference},
      {"an invoice difference file without one", InvoiceRows(100000000000, 40, "2026-12-01"), FileKind::kEither},
      {"a small invoice full file updated on one day",
       InvoiceRows(100000000000, 3, "2026-11-20", [](InvoiceRowText& row) { row.process = "04", row.disposal = "2026-11-20"; }),
       FileKind::kEither},
      {"an invoice full file with a past period", InvoiceRows(100000000000, 40, "2026-11-20", past_period),
       FileKind::kFull},
      {"a large invoice difference file, its deletion in the half the second thread reads",
       InvoiceRows(200000000000, 25000, "2026-12-01", deleted), FileKind::kDifference},
      {"a corporate difference file", Rows(100000000000, 5) + past.Csv(), FileKind::kDifference},
      {"a corporate full file", Rows(100000000000, 5), FileKind::kEither},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.what.starts_with("a large")) {
      ASSERT_GE(c.rows.size(), RegisterImport::kSplitBytes);
    }
    MemoryFiles memory;
    memory.files["sabun.csv"] = c.rows;
    Builders builders;
    std::vector<ImportProblem> problems;
    // A file too small to split is read as a stream.
    const FileOpener open = [&](const std::string& name, std::string&) {
      return std::make_unique<MemorySource>(memory.files.at(name));
    };
    ImportIo io{[&](const ImportProblem& problem) { problems.push_back(problem); }, open, nullptr};
    RegisterImport import([&](RegisterKind kind) { return builders.For(kind); }, io, memory);
    std::vector<RegisterSource> sources;
    ASSERT_TRUE(import.ReadFile("sabun.csv", "import", sources));
    EXPECT_TRUE(problems.empty());
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(KindOf("sabun.csv", sources[0]), c.kind);
    // The name, where it says, decides.
    EXPECT_EQ(KindOf("h_all_20261130_001.csv", sources[0]), FileKind::kFull);
    EXPECT_EQ(KindOf("diff_20261201.csv", sources[0]), FileKind::kDifference);
  }
}

}  // namespace

namespace {

// A file's day is the one its NTA name carries, else its rows' newest.
TEST(FileDate, IsTheDayItsNameCarriesElseItsRowsNewest) {
  RegisterSource rows;
  rows.latest_date = 20261205;
  const struct {
    const char* name;
    std::uint32_t date;
  } cases[] = {
      {"diff_20261206.csv", 20261206},
      {"DIFF_20261206.CSV", 20261206},
      {"downloads/diff_20261206.zip:diff_20261206.csv", 20261206},
      {"C:\\data\\13_tokyo_all_20261130.zip", 20261130},
      {"h_all_20261130_003.csv", 20261130},
      {"sabun.csv", 20261205},
      {"diff_20261231x.csv", 20261231},
      {"diff_202612060.csv", 20261205},   // nine digits: not a day
      {"diff_20260230.csv", 20261205},    // no 30 February
      {"diff_2026120.csv", 20261205},
      {"13_tokyo_all_.csv", 20261205},
  };
  for (const auto& c : cases) EXPECT_EQ(DateOfFile(c.name, rows), c.date) << c.name;
}

}  // namespace
