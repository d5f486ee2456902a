// The register's commands run in memory like the others: rows imported from
// a file that arrives in reads of 1, 7 and 65,536 bytes make the same
// register, and lookup, check --register and register info answer alike
// whatever the reads.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_harness.h"
#include "nta_rows.h"
#include "test_temporary_path.h"

namespace {

namespace fs = std::filesystem;

// Imports a small corporate register from an in-memory CSV into a real folder on disk, then asks
// it questions through lookup, check and register info. The fixture owns the parent folder, and a
// test picks a subfolder of it by number, so registers built in one test stay apart. FullFile
// supplies the rows of the first two tests and the four number constants tie those rows to the
// expected answers. An import has to succeed before anything can be read back, so its status is
// asserted first.
class CliRegister : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = TestTemporaryPath("pelinor-cli-register");
    // Clears what an interrupted run may have left, since an old register would change the
    // answers. Removing a folder that does not exist is no error.
    fs::remove_all(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The register's folder for one read size.
  std::string Folder(std::size_t read_size) const { return (folder_ / std::to_string(read_size)).string(); }

  // Parent of the register folders. TearDown removes it even when an ASSERT has ended the test
  // early.
  fs::path folder_;
};

// The digits passed are the 12 without the check digit. For 100000000001 the weighted sum is 1 + 2
// = 3 and 9 - 3 = 6, giving 6100000000001.
const std::string kActive = std::to_string(NumberOfBase(100000000001));
const std::string kClosed = std::to_string(NumberOfBase(100000000002));
const std::string kMerged = std::to_string(NumberOfBase(100000000003));
// Valid in itself but in none of FullFile's rows, so the answer is not-registered and not a
// complaint about the number.
const std::string kUnknown = std::to_string(NumberOfBase(100000000004));

std::string FullFile() {
  struct Entry {
    std::string number, process, name, close_date, close_cause, successor;
  };
  // One row for each state the tests ask about: active, closed, merged into kActive, and refused.
  // Of the four rows three reach the register, a count the checks below depend on.
  const Entry entries[] = {
      {kActive, "01", "株式会社サンプル", "", "", ""},
      {kClosed, "21", "有限会社閉店", "2024-03-31", "01", ""},
      {kMerged, "71", "株式会社合併済", "2025-03-31", "11", kActive},
      {"7123456789013", "01", "検査数字違い", "", "", ""},  // refused: its check digit is wrong
  };
  // The UTF-8 byte order mark. The import has to pass over it, or it would stick to the first
  // field of the first row.
  std::string csv = "\xEF\xBB\xBF";
  for (const Entry& entry : entries) {
    NtaRowText row;
    // The distance from the start of the array is the row's index, so numbering runs from 1 to 4.
    // This works because entry is a reference into the array; a copy would have another address.
    row.sequence = static_cast<std::uint64_t>(&entry - entries) + 1;
    row.updated = "2026-11-30";
    row.number = entry.number;
    row.process = entry.process;
    row.name = entry.name;
    row.close_date = entry.close_date;
    row.close_cause = entry.close_cause;
    row.successor = entry.successor;
    csv += row.Csv();
  }
  return csv;
}

TEST_F(CliRegister, CommandsAnswerAlikeAtEveryReadSize) {
  CliHarness cli;
  cli.files["13_tokyo_all_20261130.csv"] = FullFile();
  cli.files["numbers.txt"] = kActive + "\r\n" + kClosed + "\r\n\r\n" + kMerged + "\r\n" + kUnknown + "\r\n";
  // The half-width ㈱ｻﾝﾌﾟﾙ has to match the registered 株式会社サンプル, while 別の会社 with the same number
  // must not. The pair shows that the name decides, not the number.
  cli.files["suppliers.csv"] = "取引先,法人番号\r\n㈱ｻﾝﾌﾟﾙ," + kActive + "\r\n別の会社," + kActive + "\r\n閉店," + kClosed +
                               "\r\n未登録," + kUnknown + "\r\n";
  std::string first_err;
  // The first size sets the text that the other two are compared with. Each size imports into a
  // folder of its own, so no import finds a register already there.
  for (const std::size_t read_size : {std::size_t{65536}, std::size_t{1}, std::size_t{7}}) {
    SCOPED_TRACE(read_size);
    cli.read_size = read_size;
    const std::string folder = Folder(read_size);
    const CliRun import = cli.Run({"register", "import", "--register-dir", folder, "13_tokyo_all_20261130.csv"});
    ASSERT_EQ(import.status, 0) << import.err;
    std::string err = import.err;
    // The messages name the folder, which differs by read size; with DIR in its place the texts
    // can be compared.
    for (std::size_t at = err.find(folder); at != std::string::npos; at = err.find(folder, at)) {
      err.replace(at, folder.size(), "DIR");
    }
    if (first_err.empty()) first_err = err;
    EXPECT_EQ(err, first_err);
  }
  EXPECT_NE(first_err.find("13_tokyo_all_20261130.csv:4: row refused: the corporate number '7123456789013' is not valid"),
            std::string::npos)
      << first_err;
  EXPECT_NE(first_err.find("register: 3 corporations"), std::string::npos) << first_err;
  // Why a row is refused comes in the user's language, as everything else.
  CliHarness japanese = cli;
  japanese.japanese = true;
  // No read size in the loop is 2, so this is a fresh folder. The copied harness brings the files
  // along and keeps the loop's last read size, 7.
  const CliRun import = japanese.Run({"register", "import", "--register-dir", Folder(2), "13_tokyo_all_20261130.csv"});
  EXPECT_NE(import.err.find("13_tokyo_all_20261130.csv:4: 行を取り込みません: 法人番号 '7123456789013' が正しくありません"),
            std::string::npos)
      << import.err;

  // Each folder holds the same register; read through one, at every size.
  const std::string folder = Folder(1);
  const CliRun lookup = RunAtEveryReadSize(cli, {"lookup", "--register-dir", folder, "numbers.txt"});
  EXPECT_EQ(lookup.status, 1);  // one number is not registered
  const std::string address = "東京都千代田区丸の内１丁目１－１";
  // Every row has eight tabs, so nine columns, even for a blank or unregistered number, and a
  // reader can count on their places. サンプル, 301 and the address are the row helper's defaults, as
  // FullFile does not set them. The merged company's last column is its successor, kActive.
  EXPECT_EQ(lookup.out, kActive + "\tactive\t株式会社サンプル\tサンプル\t301\t" + address + "\t\t\t\n" +
                            kClosed + "\tclosed\t有限会社閉店\tサンプル\t301\t" + address + "\t2024-03-31\t01\t\n" +
                            "\tempty\t\t\t\t\t\t\t\n" + kMerged + "\tclosed\t株式会社合併済\tサンプル\t301\t" + address + "\t2025-03-31\t11\t" + kActive +
                            "\n" + kUnknown + "\tnot-registered\t\t\t\t\t\t\t\n");

  const CliRun check = RunAtEveryReadSize(
      cli, {"check", "--register", "--register-dir", folder, "--csv", "法人番号", "--name-column", "取引先", "suppliers.csv"});
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out, "取引先,法人番号,check\r\n㈱ｻﾝﾌﾟﾙ," + kActive + ",ok\r\n別の会社," + kActive + ",name-mismatch\r\n閉店," +
                           kClosed + ",closed\r\n未登録," + kUnknown + ",not-registered\r\n");

  const CliRun info = RunAtEveryReadSize(cli, {"register", "info", "--register-dir", folder});
  EXPECT_EQ(info.status, 0) << info.err;
  // Three corporations held and four rows read, one refused, agree: 4 - 1 = 3.
  EXPECT_NE(info.out.find("corporations: 3\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("import 2026-11-30 13_tokyo_all_20261130.csv: 4 rows read, 1 refused\n"), std::string::npos)
      << info.out;
}

// One answer for every line, a blank one (empty, or nothing but spaces) as
// empty, as check --all gives: the output lines up with the input, in TSV
// and in JSON, whatever the line endings.
TEST_F(CliRegister, LookupAnswersEveryLineOfItsInput) {
  CliHarness cli;
  cli.files["13_tokyo_all_20261130.csv"] = FullFile();
  const std::string folder = Folder(0);
  ASSERT_EQ(cli.Run({"register", "import", "--register-dir", folder, "13_tokyo_all_20261130.csv"}).status, 0);
  // What is typed, what must come back in the first column, and the status. Lines of spaces return
  // as typed, and blanks stand first, last and in between, so a dropped or shifted line would
  // show.
  const struct {
    std::string line, first_field, status;
  } lines[] = {
      {"", "", "empty"},
      {kActive, kActive, "active"},
      {"", "", "empty"},
      {"   ", "   ", "empty"},
      {" \u3000", " \u3000", "empty"},
      {kUnknown, kUnknown, "not-registered"},
      {"12345", "12345", "wrong-length"},
      {"", "", "empty"},
      {kClosed, kClosed, "closed"},
  };
  // The list holds character pointers; taking each as a std::string makes the comparison below one
  // of text, not of addresses.
  for (const std::string ending : {"\n", "\r\n"}) {
    SCOPED_TRACE(ending == "\n" ? "LF" : "CR LF");
    std::string input, tsv, json;
    for (const auto& line : lines) {
      input += line.line + ending;
      tsv += line.first_field + "\t" + line.status + "\n";
      // Stops after the status, because the loop below cuts each object at the same place.
      json += R"({"corporateNumber":")" + line.line + R"(","status":")" + line.status + "\"\n";
    }
    cli.files["numbers.txt"] = input;
    const CliRun text = RunAtEveryReadSize(cli, {"lookup", "--register-dir", folder, "numbers.txt"});
    EXPECT_EQ(text.status, 1);
    std::string firsts;  // each line's number and status
    // Keeps each line up to its second tab. For a blank record the tabs are at 0 and 6, which
    // leaves a tab and "empty". Every line must end in a newline, since the next one is taken to
    // start just past it.
    for (std::size_t from = 0; from < text.out.size();) {
      const std::size_t second_tab = text.out.find('\t', text.out.find('\t', from) + 1);
      const std::size_t end = text.out.find('\n', from);
      firsts += text.out.substr(from, std::min(second_tab, end) - from) + "\n";
      from = end + 1;
    }
    EXPECT_EQ(firsts, tsv);
    const CliRun objects = RunAtEveryReadSize(cli, {"lookup", "--json", "--register-dir", folder, "numbers.txt"});
    EXPECT_EQ(objects.status, 1);
    std::string starts;  // each object's number and status
    for (std::size_t from = 0; from < objects.out.size();) {
      const std::size_t status = objects.out.find(R"("status":")", from);
      const std::size_t end = objects.out.find('\n', from);
      // The text searched for, "status":" with its quotes, is 10 characters long, so status + 10
      // is where the value starts. The next quote closes it, and the + 1 keeps that quote.
      starts += objects.out.substr(from, objects.out.find('"', status + 10) + 1 - from) + "\n";
      from = end + 1;
    }
    EXPECT_EQ(starts, json);
  }
  // Numbers alone answer 0 still; a blank line is no registered number.
  cli.files["numbers.txt"] = kActive + "\n";
  EXPECT_EQ(cli.Run({"lookup", "--register-dir", folder, "numbers.txt"}).status, 0);
}

TEST_F(CliRegister, ARegisteredNameIsReportedOnOneLine) {
  NtaRowText row;
  row.number = kActive;
  // A line feed and an escape sequence inside a registered name: printed raw, the first would
  // split the report and the second would act on the terminal.
  row.name = "株式会社\nサンプル\x1B[2J";
  CliHarness cli;
  cli.files["13_tokyo_all_20261130.csv"] = row.Csv();
  // The name differs on purpose, as the name-mismatch report is the one that quotes the registered
  // name.
  cli.files["suppliers.csv"] = "取引先,法人番号\n別の会社," + kActive + "\n";
  const std::string folder = Folder(0);
  ASSERT_EQ(cli.Run({"register", "import", "--register-dir", folder, "13_tokyo_all_20261130.csv"}).status, 0);
  const CliRun check = cli.Run(
      {"check", "--register", "--register-dir", folder, "--csv", "法人番号", "--name-column", "取引先", "suppliers.csv"});
  EXPECT_EQ(check.err, "suppliers.csv:2: name-mismatch (registered as 株式会社\\x0Aサンプル\\x1B[2J): " + kActive +
                           "\n1 record read, 1 invalid\n");
}

}  // namespace
