// A column headed as registration numbers (登録番号, T番号 …) holds them
// whether or not the spreadsheet kept their T: each of its numbers is looked
// up in the invoice issuers' register, and standard error says so once. A
// column headed as corporate numbers, or with no header at all, is read as
// written; --invoice and --no-invoice say otherwise. Every run at reads of
// 1, 7 and 65,536 bytes.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_harness.h"
#include "nta_rows.h"
#include "register/register_folder.h"
#include "register/row_fields.h"
#include "register_indexes.h"
#include "test_temporary_path.h"

namespace {

namespace fs = std::filesystem;

// A corporation whose invoice registration was cancelled, and a sole
// proprietor registered as an issuer, who has no corporate number.
const std::uint64_t kCancelledCorporation = NumberOfBase(100000000031), kSoleProprietor = NumberOfBase(100000000032);
const std::string kCorporation = std::to_string(kCancelledCorporation), kSole = std::to_string(kSoleProprietor);

class CliRegistrationColumn : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = TestTemporaryPath("pelinor-cli-registration-column").string();
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  void WriteCorporations() {
    std::string error;
    ASSERT_TRUE(WriteIndex(IndexFilePath(folder_, 1, RegisterKind::kCorporations), RegisterKind::kCorporations,
                           {{ActiveCorporation(kCancelledCorporation, "株式会社サンプル", 20231001)}}, error))
        << error;
  }
  void WriteInvoiceIssuers() {
    InvoiceEntry sole = InvoicePeriod(kSoleProprietor, 20231001, 20231001);
    sole.kind = 1;
    sole.name = "";  // as the NTA's files give individuals
    std::string error;
    ASSERT_TRUE(WriteIndex(IndexFilePath(folder_, 1, RegisterKind::kInvoiceIssuers), RegisterKind::kInvoiceIssuers,
                           {{InvoicePeriod(kCancelledCorporation, 20231001, 20240531, 4, 20240531), sole}}, error))
        << error;
  }
  std::vector<std::string> Check(std::vector<std::string> more) const {
    std::vector<std::string> args = {"check", "--register", "--register-dir", folder_, "--date", "2024-06-01"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }

  std::string folder_;
};

// The list's rows: each number without its T, then with it.
const std::string kRows[] = {kCorporation, kSole, "T" + kCorporation, "T" + kSole};
// Their verdicts on 2024-06-01, every number a registration number: the
// corporation's registration was cancelled, the sole proprietor's stands.
const std::string kAsRegistration[] = {"cancelled", "ok", "cancelled", "ok"};
// Read as written: 13 digits alone are a corporate number, so the cancelled
// issuer's corporation is ok and the registered proprietor not-registered.
const std::string kAsWritten[] = {"ok", "not-registered", "cancelled", "ok"};

std::string NoteOf(const std::string& file, const std::string& header) {
  return ProblemLine(Format(EnglishMessages().registration_column, {file, "2", header}));
}

std::size_t Occurrences(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST_F(CliRegistrationColumn, TheNumberColumnsHeaderSaysHowItsNumbersAreRead) {
  WriteCorporations();
  WriteInvoiceIssuers();
  struct Case {
    std::string header;
    std::vector<std::string> options;  // before the file
    bool registration;                 // every number a registration number
    bool noted;                        // standard error says the header made it so
    char separator = ',';
  };
  const Case cases[] = {
      {"登録番号", {"--csv", "登録番号"}, true, true},
      {"登録番号", {"--csv", "2"}, true, true},
      {"登録番号", {"--tsv", "2"}, true, true, '\t'},
      {"登録番号", {"--csv", "2", "--delimiter", ";"}, true, true, ';'},
      {"適格請求書発行事業者登録番号", {"--csv", "2"}, true, true},
      {"インボイス登録番号", {"--csv", "2"}, true, true},
      {"T番号", {"--csv", "2"}, true, true},
      {"Ｔ番号", {"--csv", "Ｔ番号"}, true, true},
      {"登録番号(T番号)", {"--csv", "2"}, true, true},
      {"仕入先登録番号", {"--csv", "2"}, true, true},
      {"Registration Number", {"--csv", "2"}, true, true},
      // A corporate number's column, or one that does not say, as written.
      {"法人番号", {"--csv", "2"}, false, false},
      {"法人番号", {"--csv", "法人番号"}, false, false},
      {"会社法人等番号", {"--csv", "2"}, false, false},
      {"番号", {"--csv", "2"}, false, false},
      {"取引先番号", {"--csv", "2"}, false, false},
      {"法人番号・登録番号", {"--csv", "2"}, false, false},
      {"登録番号(法人番号)", {"--csv", "2"}, false, false},
      // Said otherwise.
      {"登録番号", {"--csv", "2", "--no-invoice"}, false, false},
      {"登録番号", {"--csv", "登録番号", "--no-invoice"}, false, false},
      {"法人番号", {"--csv", "2", "--invoice"}, true, false},
      {"番号", {"--csv", "2", "--invoice"}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header + " " + c.options[0] + " " + c.options[1] + (c.options.size() > 2 ? " " + c.options[2] : ""));
    const std::string s(1, c.separator);
    std::string in = "取引先" + s + c.header + "\n", out = "取引先" + s + c.header + s + "check\n";
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
      in += "取引先" + std::to_string(i) + s + kRows[i] + "\n";
      out += "取引先" + std::to_string(i) + s + kRows[i] + s + (c.registration ? kAsRegistration : kAsWritten)[i] + "\n";
    }
    CliHarness cli;
    cli.files["suppliers.csv"] = in;
    std::vector<std::string> args = Check(c.options);
    args.push_back("suppliers.csv");
    const CliRun run = RunAtEveryReadSize(cli, args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, out);
    const std::string note = NoteOf("suppliers.csv", c.header);
    // Said once, first, or not at all.
    EXPECT_EQ(run.err.starts_with(note), c.noted) << run.err;
    EXPECT_EQ(Occurrences(run.err, "holds registration numbers"), c.noted ? 1u : 0u) << run.err;
    EXPECT_TRUE(run.err.ends_with("4 records read, 2 invalid\n")) << run.err;
  }
}

// Without a header row there is no name to go by: each number as written,
// the first row too.
TEST_F(CliRegistrationColumn, WithoutAHeaderRowNumbersAreReadAsWritten) {
  WriteCorporations();
  WriteInvoiceIssuers();
  CliHarness cli;
  std::string in = "取引先,登録番号\n", out = "取引先,登録番号,not-a-number\n";
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    in += "a," + kRows[i] + "\n";
    out += "a," + kRows[i] + "," + kAsWritten[i] + "\n";
  }
  cli.files["suppliers.csv"] = in;
  const CliRun run = RunAtEveryReadSize(cli, Check({"--csv", "2", "--no-header", "suppliers.csv"}));
  EXPECT_EQ(run.out, out);
  EXPECT_EQ(run.err.find("registration numbers"), std::string::npos) << run.err;
  // A list of lines has no header either.
  std::string lines, verdicts;
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    lines += kRows[i] + "\n";
    verdicts += kRows[i] + "\t" + kAsWritten[i] + "\n";
  }
  cli.stdin_bytes = lines;
  EXPECT_EQ(RunAtEveryReadSize(cli, Check({"--all"})).out, verdicts);
}

// Stacked files: each read by its own header, and said of each it applies to.
TEST_F(CliRegistrationColumn, EachInputIsReadByItsOwnHeader) {
  WriteCorporations();
  WriteInvoiceIssuers();
  CliHarness cli;
  cli.files["invoices.csv"] = "取引先,登録番号\na," + kCorporation + "\n";
  cli.files["corporations.csv"] = "取引先,法人番号\na," + kCorporation + "\n";
  cli.files["more-invoices.csv"] = "取引先,T番号\na," + kSole + "\n";
  const CliRun run =
      RunAtEveryReadSize(cli, Check({"--csv", "2", "invoices.csv", "corporations.csv", "more-invoices.csv"}));
  EXPECT_EQ(run.out, "取引先,登録番号,check\na," + kCorporation + ",cancelled\na," + kCorporation + ",ok\na," + kSole +
                         ",ok\n");
  EXPECT_NE(run.err.find(NoteOf("invoices.csv", "登録番号")), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(NoteOf("more-invoices.csv", "T番号")), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("corporations.csv: column"), std::string::npos) << run.err;
}

// A registration number's column needs the invoice issuers' register before
// its first record, as --invoice does; it is the one named where neither
// register has been imported.
TEST_F(CliRegistrationColumn, ItsRegisterIsTheOneAMissingRegisterNames) {
  const std::string no_invoices = "pelinor-cli: no invoice register in " + folder_ + ": download the invoice issuers' full data";
  CliHarness cli;
  cli.files["suppliers.csv"] = "取引先,登録番号\na," + kSole + "\n";
  cli.files["corporations.csv"] = "取引先,法人番号\na," + kCorporation + "\n";
  CliRun run = RunAtEveryReadSize(cli, Check({"--csv", "2", "suppliers.csv"}));
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(run.err.starts_with(no_invoices)) << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;  // that line alone

  WriteCorporations();
  run = RunAtEveryReadSize(cli, Check({"--csv", "2", "suppliers.csv"}));
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(run.err.starts_with(no_invoices)) << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  // A corporate number's column needs only the corporations' register.
  EXPECT_EQ(RunAtEveryReadSize(cli, Check({"--csv", "2", "corporations.csv"})).status, 0);
  EXPECT_EQ(RunAtEveryReadSize(cli, Check({"--csv", "2", "--no-invoice", "suppliers.csv"})).status, 1);

  WriteInvoiceIssuers();
  run = RunAtEveryReadSize(cli, Check({"--csv", "2", "suppliers.csv"}));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "取引先,登録番号,check\na," + kSole + ",ok\n");
}

TEST_F(CliRegistrationColumn, OptionsAreRefusedWhereTheyCannotCount) {
  CliHarness cli;
  cli.files["suppliers.csv"] = "取引先,登録番号\na," + kSole + "\n";
  const CliRun both = cli.Run(Check({"--csv", "2", "--invoice", "--no-invoice", "suppliers.csv"}));
  EXPECT_EQ(both.status, 2);
  EXPECT_TRUE(both.err.starts_with("pelinor-cli: --invoice and --no-invoice cannot be used together\n")) << both.err;
  const CliRun alone = cli.Run({"check", "--csv", "2", "--no-invoice", "suppliers.csv"});
  EXPECT_EQ(alone.status, 2);
  EXPECT_TRUE(alone.err.starts_with("pelinor-cli: --no-invoice needs --register\n")) << alone.err;
  // Without the registers a header changes nothing and is not spoken of.
  const CliRun plain = cli.Run({"check", "--csv", "2", "suppliers.csv"});
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.err, "1 record read, 0 invalid\n");
}

TEST_F(CliRegistrationColumn, TheNoteIsInTheUsersLanguage) {
  WriteInvoiceIssuers();
  CliHarness cli;
  cli.japanese = true;
  cli.files["請求書.csv"] = "取引先,登録番号\na," + kSole + "\n";
  const CliRun run = cli.Run(Check({"--csv", "2", "請求書.csv"}));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.err.starts_with(ProblemLine(Format(JapaneseMessages().registration_column, {"請求書.csv", "2", "登録番号"}))))
      << run.err;
  EXPECT_NE(JapaneseMessages().registration_column.find("登録番号として照合"), std::string_view::npos);
}

}  // namespace
