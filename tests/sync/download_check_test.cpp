// Each downloaded file checked before use, on files made here: the NTA's
// zips of each kind pass; an HTML page, a maintenance notice, something
// else, a damaged or cut archive, entries not in pairs or with unsafe names,
// names of another kind, another date or another kind of person are
// refused, each as itself. The downloads folder keeps checked files with
// their signatures beside them and reuses them by what the listing said.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "sync/download_check.h"
#include "sync/download_folder.h"
#include "test_temporary_path.h"
#include "zip_maker.h"

namespace {

const std::string kRows = "1,1234567890123,01,0,2026-10-30,2015-10-05,\"株式会社サンプル\",,301\r\n";
const std::string kSignature = "-----BEGIN PGP SIGNATURE-----\n\n-----END PGP SIGNATURE-----\n";

std::string Pair(const std::string& name) {
  return MakeZip({{name, kRows, true}, {name + ".asc", kSignature, false}});
}

class DownloadCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = TestTemporaryPath("pelinor-check");
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  std::filesystem::path folder_;
};

TEST_F(DownloadCheckTest, TakesTheNtasFilesOfEachKind) {
  const struct {
    std::string zip;
    ExpectedFile expected;
    std::string server_name;
    std::string save_as;
    std::uint32_t date;
  } cases[] = {
      {Pair("00_zenkoku_all_20261030.csv"), {ExpectedKind::kCorporateFull, 20261030, 0},
       "00_zenkoku_all_20261030.zip", "00_zenkoku_all_20261030.zip", 20261030},
      {Pair("00_zenkoku_all_20261030_02.csv"), {ExpectedKind::kCorporateFull, 20261030, 0}, "",
       "00_zenkoku_all_20261030_02.zip", 20261030},
      {Pair("diff_20261102.csv"), {ExpectedKind::kCorporateDifference, 20261102, 0}, "diff_20261102.zip",
       "diff_20261102.zip", 20261102},
      {Pair("h_all_20261031_003.csv"), {ExpectedKind::kInvoiceFull, 0, 'h'}, "h_all_20261031_csv_003.zip",
       "h_all_20261031_csv_003.zip", 20261031},
      {Pair("k_all_20261031.csv"), {ExpectedKind::kInvoiceFull, 0, 'k'}, "", "k_all_20261031.zip", 20261031},
      {Pair("diff_20261102.csv"), {ExpectedKind::kInvoiceDifference, 20261102, 0}, "diff_20261102_csv.zip",
       "diff_20261102_csv.zip", 20261102},
      // Several pairs in one archive, as the XML edition comes.
      {MakeZip({{"00_zenkoku_all_20261030_01.csv", kRows, true}, {"00_zenkoku_all_20261030_02.csv", kRows, true},
                {"00_zenkoku_all_20261030_02.csv.asc", kSignature, false},
                {"00_zenkoku_all_20261030_01.csv.asc", kSignature, false}}),
       {ExpectedKind::kCorporateFull, 20261030, 0}, "", "00_zenkoku_all_20261030_01.zip", 20261030},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.save_as);
    const CheckedFile checked = CheckDownloadedFile(Write("x.part", c.zip), c.expected, c.server_name);
    ASSERT_TRUE(checked) << static_cast<int>(checked.problem) << " " << checked.detail;
    EXPECT_EQ(checked.save_as, c.save_as);
    EXPECT_EQ(checked.date, c.date);
    EXPECT_EQ(checked.signature_entries.size(), checked.data_entries.size());
  }
}

TEST_F(DownloadCheckTest, RefusesWhatIsNotWhatWasListed) {
  const ExpectedFile day{ExpectedKind::kCorporateDifference, 20261102, 0};
  std::string damaged = Pair("diff_20261102.csv");
  damaged[60] ^= 0x55;  // inside the deflated rows
  const std::string good = Pair("diff_20261102.csv");
  const struct {
    const char* what;
    std::string bytes;
    ExpectedFile expected;
    std::string server_name;
    FileProblem problem;
  } cases[] = {
      {"the token's error page",
       "<!DOCTYPE html><html><head><title>エラー</title></head><body>有効期限</body></html>", day, "",
       FileProblem::kHtmlPage},
      {"a page in capitals", "\r\n<HTML><BODY>Error</BODY></HTML>", day, "", FileProblem::kHtmlPage},
      {"the maintenance notice", "<html><body>ただいまメンテナンス中です</body></html>", day, "",
       FileProblem::kMaintenancePage},
      {"nothing", "", day, "", FileProblem::kNotZip},
      {"something else", "%PDF-1.4 ...", day, "", FileProblem::kNotZip},
      {"an archive cut short", good.substr(0, good.size() / 2), day, "", FileProblem::kDamaged},
      {"a damaged entry", damaged, day, "", FileProblem::kDamaged},
      {"no signature", MakeZip({{"diff_20261102.csv", kRows, true}}), day, "", FileProblem::kUnexpectedEntries},
      {"a signature alone", MakeZip({{"diff_20261102.csv.asc", kSignature, false}}), day, "",
       FileProblem::kUnexpectedEntries},
      {"something more",
       MakeZip({{"diff_20261102.csv", kRows, true}, {"diff_20261102.csv.asc", kSignature, false},
                {"readme.txt", "x", false}}),
       day, "", FileProblem::kUnexpectedEntries},
      {"a folder in a name",
       MakeZip({{"../diff_20261102.csv", kRows, true}, {"../diff_20261102.csv.asc", kSignature, false}}), day, "",
       FileProblem::kUnexpectedEntries},
      {"the XML edition", Pair("00_zenkoku_all_20261030.xml"), {ExpectedKind::kCorporateFull, 20261030, 0}, "",
       FileProblem::kUnexpectedEntries},
      {"a prefecture's file for the national one", Pair("13_tokyo_all_20261030.csv"),
       {ExpectedKind::kCorporateFull, 20261030, 0}, "", FileProblem::kUnexpectedName},
      {"a full file for a day's", Pair("00_zenkoku_all_20261030.csv"), day, "", FileProblem::kUnexpectedName},
      {"the day before", Pair("diff_20261030.csv"), day, "", FileProblem::kUnexpectedDate},
      {"another edition", Pair("00_zenkoku_all_20260930.csv"), {ExpectedKind::kCorporateFull, 20261030, 0}, "",
       FileProblem::kUnexpectedDate},
      {"two editions in one",
       MakeZip({{"h_all_20261031_001.csv", kRows, true}, {"h_all_20261031_001.csv.asc", kSignature, false},
                {"h_all_20260930_002.csv", kRows, true}, {"h_all_20260930_002.csv.asc", kSignature, false}}),
       {ExpectedKind::kInvoiceFull, 0, 'h'}, "", FileProblem::kUnexpectedDate},
      {"individuals for corporations", Pair("k_all_20261031.csv"), {ExpectedKind::kInvoiceFull, 0, 'h'}, "",
       FileProblem::kUnexpectedName},
      {"the server's name of another date", good, day, "diff_20261030.zip", FileProblem::kUnexpectedDate},
      {"the server's name with a folder", good, day, "../diff_20261102.zip", FileProblem::kUnexpectedName},
      {"the server's name not a zip", good, day, "diff_20261102.exe", FileProblem::kUnexpectedName},
  };
  for (const auto& c : cases) {
    const CheckedFile checked = CheckDownloadedFile(Write("x.part", c.bytes), c.expected, c.server_name);
    EXPECT_EQ(checked.problem, c.problem) << c.what << ": " << checked.detail;
  }
  EXPECT_EQ(CheckDownloadedFile((folder_ / "none").string(), day, "").problem, FileProblem::kCannotRead);
}

TEST(DispositionFileName, ReadsBothForms) {
  const struct {
    const char* field;
    const char* name;
  } cases[] = {
      {"attachment; filename*=utf-8'jp'00_zenkoku_all_20260731.zip", "00_zenkoku_all_20260731.zip"},
      {"attachment; filename*=UTF-8''diff%5F20261102.zip; size=3", "diff_20261102.zip"},
      {"attachment; filename=\"h_all_20260831_csv_001.zip\"", "h_all_20260831_csv_001.zip"},
      {"attachment; filename=diff_20261102_csv.zip", "diff_20261102_csv.zip"},
      {"attachment; filename=\"fallback.zip\"; filename*=utf-8''real.zip", "real.zip"},
      {"attachment", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DispositionFileName(c.field), c.name) << c.field;
  EXPECT_EQ(PersonLetter("1"), 'k');
  EXPECT_EQ(PersonLetter("2"), 'h');
  EXPECT_EQ(PersonLetter("3"), 'j');
  EXPECT_EQ(PersonLetter("4"), 0);
}

TEST_F(DownloadCheckTest, TheDownloadsFolderKeepsAndReusesCheckedFiles) {
  std::string error;
  const std::string downloads = (folder_ / "downloads").string();
  std::unique_ptr<DownloadFolder> folder = DownloadFolder::Open(downloads, RegisterKind::kCorporations, error);
  ASSERT_TRUE(folder) << error;
  const auto keep = [&](const std::string& number, const std::string& entry, std::uint32_t listed) {
    const std::string part = folder->PartPath(number);
    std::ofstream(std::filesystem::path(part), std::ios::binary) << Pair(entry);
    const CheckedFile checked = CheckDownloadedFile(part, {ExpectedKind::kCorporateDifference, listed, 0}, "");
    EXPECT_TRUE(checked);
    EXPECT_TRUE(folder->Keep(part, number, listed, checked, error)) << error;
  };
  keep("28339", "diff_20261102.csv", 20261102);
  keep("28345", "diff_20261104.csv", 20261104);
  const std::filesystem::path corporate = folder_ / "downloads" / "corporate";
  EXPECT_TRUE(std::filesystem::exists(corporate / "diff_20261102.zip"));
  EXPECT_TRUE(std::filesystem::exists(corporate / "diff_20261102.csv.asc"));
  EXPECT_FALSE(std::filesystem::exists(corporate / "28339.part"));
  EXPECT_EQ(folder->Kept("28339", 20261102), (corporate / "diff_20261102.zip").string());
  EXPECT_EQ(folder->Kept("28339", 20261105), "");  // the same number of another listing
  EXPECT_EQ(folder->Kept("99999", 20261102), "");

  // Read again from the record; a file changed in size is not reused.
  folder = DownloadFolder::Open(downloads, RegisterKind::kCorporations, error);
  EXPECT_EQ(folder->Kept("28345", 20261104), (corporate / "diff_20261104.zip").string());
  std::ofstream(corporate / "diff_20261104.zip", std::ios::app) << "x";
  EXPECT_EQ(folder->Kept("28345", 20261104), "");

  // Pruned to what a plan wants: the rest and unfinished parts go, other files stay.
  std::ofstream(corporate / "31000.part") << "half";
  std::ofstream(corporate / "notes.txt") << "the user's";
  folder->Prune({{"28339", 20261102}});
  EXPECT_TRUE(std::filesystem::exists(corporate / "diff_20261102.zip"));
  EXPECT_FALSE(std::filesystem::exists(corporate / "diff_20261104.zip"));
  EXPECT_FALSE(std::filesystem::exists(corporate / "diff_20261104.csv.asc"));
  EXPECT_FALSE(std::filesystem::exists(corporate / "31000.part"));
  EXPECT_TRUE(std::filesystem::exists(corporate / "notes.txt"));
  EXPECT_EQ(DownloadFolder::Open(downloads, RegisterKind::kCorporations, error)->Kept("28345", 20261104), "");

  // A record that names a file outside the folder is not believed.
  std::ofstream(corporate / "downloaded.tsv", std::ios::app) << "1\t2\t../corporate/notes.txt\t10\t\n";
  folder = DownloadFolder::Open(downloads, RegisterKind::kCorporations, error);
  folder->Prune({});
  EXPECT_TRUE(std::filesystem::exists(corporate / "notes.txt"));
  EXPECT_FALSE(std::filesystem::exists(corporate / "diff_20261102.zip"));
}

}  // namespace
