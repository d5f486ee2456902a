// What the register's commands say of input that is not what they need, in
// both languages, as a user new to them meets it: rows refused with their
// line and why, a difference file given to import under a name of its own,
// rows of registrations older than the register's, a file where the
// register's folder should be.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli_harness.h"
#include "invoice_rows.h"
#include "nta_rows.h"
#include "register/row_fields.h"
#include "test_temporary_path.h"

namespace {

namespace fs = std::filesystem;

class CliRegisterProblems : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = TestTemporaryPath("pelinor-cli-register-problems");
    fs::remove_all(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // A register's folder for a run in `language`.
  std::string Folder(const std::string& language) const { return (folder_ / language).string(); }

  fs::path folder_;
};

// The run's standard error with the register's folder as DIR.
std::string ErrOf(const CliRun& run, const std::string& folder) {
  std::string err = run.err;
  for (std::size_t at = err.find(folder); at != std::string::npos; at = err.find(folder, at)) err.replace(at, folder.size(), "DIR");
  return err;
}

std::string Registration(std::uint64_t base) { return RegistrationNumberText(NumberOfBase(base)); }

// Rows of the invoice issuers' register, numbered in order.
std::string InvoiceFile(std::vector<InvoiceRowText> rows) {
  std::string csv;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].sequence = i + 1;
    csv += rows[i].Csv();
  }
  return csv;
}

TEST_F(CliRegisterProblems, RowsRefusedSayWhatIsMissingOrImpossible) {
  CliHarness cli;
  cli.files["j_all_20261130.csv"] = InvoiceFile({
      {.number = Registration(100000000001)},
      {.number = std::to_string(NumberOfBase(100000000002))},  // no T
      {.number = Registration(100000000003), .process = "03", .expire = "2024-02-30"},
      {.number = Registration(100000000004), .registered = ""},
      {.number = Registration(100000000005), .process = "04"},  // cancelled, without the day
  });
  NtaRowText closed;
  closed.number = std::to_string(NumberOfBase(100000000006));
  closed.process = "21";
  closed.close_cause = "01";  // closed, without the day
  cli.files["13_tokyo_all_20261130.csv"] = closed.Csv();
  const std::string no_t = std::to_string(NumberOfBase(100000000002));
  // Its first row's T lost, the file is still the invoice issuers'.
  cli.files["k_all_20261130.csv"] = InvoiceFile({{.number = no_t}, {.number = Registration(100000000007)}});
  const struct {
    bool japanese;
    std::vector<std::string> lines;
  } languages[] = {
      {false,
       {"j_all_20261130.csv:2: row refused: the registration number '" + no_t + "' lacks the T it begins with (T and 13 digits)",
        "j_all_20261130.csv:3: row refused: the date '2024-02-30' in column 11 is not a day of the calendar",
        "j_all_20261130.csv:4: row refused: column 8 has no date, which a row of process 01 needs",
        "j_all_20261130.csv:5: row refused: column 10 has no date, which a row of process 04 needs",
        "j_all_20261130.csv: 5 rows read, 4 refused",
        "13_tokyo_all_20261130.csv:1: row refused: column 19 has no date, which a row of process 21 needs",
        "k_all_20261130.csv:1: row refused: the registration number '" + no_t + "' lacks the T it begins with (T and 13 digits)"}},
      {true,
       {"j_all_20261130.csv:2: 行を取り込みません: 登録番号 '" + no_t + "' の先頭に T がありません（登録番号は T と13桁の数字です）",
        "j_all_20261130.csv:3: 行を取り込みません: 日付 '2024-02-30'（11 列目）は暦にない日付です",
        "j_all_20261130.csv:4: 行を取り込みません: 8 列目に日付がありません（処理区分 01 の行には必要です）",
        "j_all_20261130.csv:5: 行を取り込みません: 10 列目に日付がありません（処理区分 04 の行には必要です）",
        "13_tokyo_all_20261130.csv:1: 行を取り込みません: 19 列目に日付がありません（処理区分 21 の行には必要です）",
        "k_all_20261130.csv:1: 行を取り込みません: 登録番号 '" + no_t + "' の先頭に T がありません（登録番号は T と13桁の数字です）"}},
  };
  for (const auto& language : languages) {
    SCOPED_TRACE(language.japanese ? "Japanese" : "English");
    cli.japanese = language.japanese;
    const std::string folder = Folder(language.japanese ? "ja" : "en");
    // The corporate file, all of whose rows are refused, stops the import.
    const CliRun import = cli.Run({"register", "import", "--register-dir", folder, "j_all_20261130.csv", "k_all_20261130.csv"});
    const CliRun corporate = cli.Run({"register", "import", "--register-dir", folder, "13_tokyo_all_20261130.csv"});
    EXPECT_EQ(import.status, 0) << import.err;
    EXPECT_EQ(corporate.status, 2) << corporate.err;
    for (const std::string& line : language.lines) {
      EXPECT_NE((import.err + corporate.err).find("pelinor-cli: " + line + "\n"), std::string::npos)
          << line << "\n" << import.err << corporate.err;
    }
  }
  // The rows taken answer; a number whose row was refused is no issuer, on
  // no day, rather than registered on every day.
  cli.japanese = false;
  const CliRun lookup = cli.Run({"lookup", "--register-dir", Folder("en"), "--date", "1900-01-01",
                                 Registration(100000000001), Registration(100000000004)});
  EXPECT_EQ(lookup.out.find("\tregistered\t"), std::string::npos) << lookup.out;
  EXPECT_NE(lookup.out.find(Registration(100000000001) + "\tnot-yet-registered"), std::string::npos) << lookup.out;
  EXPECT_NE(lookup.out.find(Registration(100000000004) + "\tnot-an-issuer"), std::string::npos) << lookup.out;
}

// A day's difference file under a name of its own is told by its rows: a
// deletion is only ever in one. Given to import, it is refused and the
// register stays as it was; update takes it. A small full file whose rows
// were all updated on one day is taken by import.
TEST_F(CliRegisterProblems, ADifferenceFileUnderAnotherNameIsRefusedByImport) {
  CliHarness cli;
  std::vector<InvoiceRowText> full;
  for (std::uint64_t i = 1; i <= 5; ++i) full.push_back({.number = Registration(100000000000 + i), .updated = "2026-11-20"});
  cli.files["zenken.csv"] = InvoiceFile(full);
  cli.files["sabun.csv"] = InvoiceFile({
      {.number = Registration(100000000001), .process = "02", .updated = "2026-12-01"},
      {.number = Registration(100000000002), .process = "99", .updated = "2026-12-01"},
  });
  const struct {
    bool japanese;
    std::string refusal, unchanged;
  } languages[] = {
      {false, "sabun.csv holds one day's changes: apply it with 'pelinor-cli register update --register-dir DIR'",
       "the register is unchanged"},
      {true, "sabun.csv は1日分の差分データです。'pelinor-cli register update --register-dir DIR' で反映してください",
       "登録簿は変更されていません"},
  };
  for (const auto& language : languages) {
    SCOPED_TRACE(language.japanese ? "Japanese" : "English");
    cli.japanese = language.japanese;
    const std::string folder = Folder(language.japanese ? "ja" : "en");
    const CliRun import = cli.Run({"register", "import", "--register-dir", folder, "zenken.csv"});
    ASSERT_EQ(import.status, 0) << import.err;
    const CliRun before = cli.Run({"register", "info", "--register-dir", folder});
    const CliRun refused = cli.Run({"register", "import", "--register-dir", folder, "sabun.csv"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(ErrOf(refused, folder).find("pelinor-cli: " + language.refusal + "\n"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("pelinor-cli: " + language.unchanged + "\n"), std::string::npos) << refused.err;
    EXPECT_EQ(cli.Run({"register", "info", "--register-dir", folder}).out, before.out);
    const CliRun update = cli.Run({"register", "update", "--register-dir", folder, "sabun.csv"});
    EXPECT_EQ(update.status, 0) << update.err;
  }
  cli.japanese = false;
  const CliRun lookup = cli.Run({"lookup", "--register-dir", Folder("en"), "--date", "2026-12-02",
                                 Registration(100000000002), Registration(100000000003)});
  EXPECT_NE(lookup.out.find(Registration(100000000002) + "\tdeleted"), std::string::npos) << lookup.out;
  EXPECT_NE(lookup.out.find(Registration(100000000003) + "\tregistered"), std::string::npos) << lookup.out;
}

// A day's changes given to import where the register they are for is not
// imported yet: update cannot apply them, so the way that works is said,
// the full files first or a download with sync. Where it is, update.
TEST_F(CliRegisterProblems, ADayOfChangesWithoutItsRegisterNamesWhatWorks) {
  CliHarness cli;
  cli.files["k_all_20261130.csv"] = InvoiceFile({{.number = Registration(100000000001), .updated = "2026-11-20"}});
  NtaRowText corporation;
  corporation.number = std::to_string(NumberOfBase(100000000001));
  cli.files["13_tokyo_all_20261130.csv"] = corporation.Csv();
  cli.files["invoice/diff_20261201.csv"] =
      InvoiceFile({{.number = Registration(100000000001), .process = "02", .updated = "2026-12-01"}});
  corporation.process = "12";
  corporation.updated = "2026-12-01";
  cli.files["corporate/diff_20261201.csv"] = corporation.Csv();
  const struct {
    const char* what;
    std::vector<std::string> imported;
    std::string file;
    bool applicable;
  } cases[] = {
      {"no register at all", {}, "invoice/diff_20261201.csv", false},
      {"the corporations' alone", {"13_tokyo_all_20261130.csv"}, "invoice/diff_20261201.csv", false},
      {"the invoice issuers' alone", {"k_all_20261130.csv"}, "corporate/diff_20261201.csv", false},
      {"its own", {"k_all_20261130.csv"}, "invoice/diff_20261201.csv", true},
  };
  for (const auto& c : cases) {
    for (const bool japanese : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (japanese ? " (Japanese)" : ""));
      cli.japanese = japanese;
      const std::string folder = Folder(std::to_string(&c - cases) + (japanese ? "ja" : "en"));
      for (const std::string& full : c.imported) {
        ASSERT_EQ(cli.Run({"register", "import", "--register-dir", folder, full}).status, 0);
      }
      const CliRun import = cli.Run({"register", "import", "--register-dir", folder, c.file});
      EXPECT_EQ(import.status, 2);
      const std::string said =
          c.applicable ? (japanese ? c.file + " は1日分の差分データです。'pelinor-cli register update --register-dir DIR' "
                                             "で反映してください"
                                   : c.file + " holds one day's changes: apply it with 'pelinor-cli register update "
                                              "--register-dir DIR'")
          : japanese ? c.file + " は1日分の差分データですが、反映する登録簿がまだありません。先に全件データを "
                                "'pelinor-cli register import --register-dir DIR FILE...' で取り込むか、"
                                "'pelinor-cli register sync --register-dir DIR' で国税庁のサイトから取り込んでください"
                     : c.file + " holds one day's changes, and there is no register yet to apply them to: import the "
                                "NTA's full files first with 'pelinor-cli register import --register-dir DIR FILE...', "
                                "or download the register with 'pelinor-cli register sync --register-dir DIR'";
      EXPECT_NE(ErrOf(import, folder).find("pelinor-cli: " + said + "\n"), std::string::npos) << import.err;
      if (!c.applicable) {
        EXPECT_EQ(import.err.find("register update"), std::string::npos) << import.err;
      }
    }
  }
}

// An update's rows older than what the register holds are skipped, and the
// count says what they were older than: a registration's state, in the
// invoice issuers' register. The file's rows are said as read, not taken,
// there and in the register's history, and a count of one as one.
TEST_F(CliRegisterProblems, RowsOlderThanTheRegisterAreCountedAsTheirRegistersRows) {
  CliHarness cli;
  const std::string number = Registration(100000000001);
  cli.files["k_all_20261130.csv"] = InvoiceFile({{.number = number, .updated = "2026-11-20"}});
  cli.files["diff_20261203.csv"] = InvoiceFile({{.number = number, .process = "02", .updated = "2026-12-03"}});
  cli.files["diff_20261202.csv"] = InvoiceFile({{.number = number, .process = "02", .updated = "2026-12-02"}});
  const struct {
    bool japanese;
    std::string summary, skipped, written, history;
  } languages[] = {
      {false, "diff_20261202.csv: 1 row read, 0 refused",
       "1 row skipped as older than the register's state of its registration",
       "invoice register: 1 registration period, ",
       "update 2026-12-02 diff_20261202.csv: 1 row read, 0 refused"},
      {true, "diff_20261202.csv: 1 行を読み込み、うち 0 行を取り込みません",
       "登録簿にある登録の状態より古い 1 行は反映しませんでした",
       "適格請求書発行事業者の登録簿: 登録期間 1 件、",
       "update 2026-12-02 diff_20261202.csv: 1 行読み込み、うち 0 行取り込まず"},
  };
  for (const auto& language : languages) {
    SCOPED_TRACE(language.japanese ? "Japanese" : "English");
    cli.japanese = language.japanese;
    const std::string folder = Folder(language.japanese ? "ja" : "en");
    ASSERT_EQ(cli.Run({"register", "import", "--register-dir", folder, "k_all_20261130.csv"}).status, 0);
    ASSERT_EQ(cli.Run({"register", "update", "--register-dir", folder, "diff_20261203.csv"}).status, 0);
    const CliRun older = cli.Run({"register", "update", "--register-dir", folder, "diff_20261202.csv"});
    EXPECT_EQ(older.status, 0) << older.err;
    EXPECT_NE(older.err.find("pelinor-cli: " + language.summary + "\n"), std::string::npos) << older.err;
    EXPECT_NE(older.err.find("pelinor-cli: " + language.skipped + "\n"), std::string::npos) << older.err;
    EXPECT_NE(older.err.find("pelinor-cli: " + language.written), std::string::npos) << older.err;
    const CliRun info = cli.Run({"register", "info", "--register-dir", folder});
    EXPECT_NE(info.out.find("\n" + language.history + "\n"), std::string::npos) << info.out;
  }
}

// A file where the register's folder should be is named with the option
// as it is spelt now.
TEST_F(CliRegisterProblems, AFileGivenAsTheFolderNamesTheOption) {
  fs::create_directories(folder_);
  const std::string file = (folder_ / "register.1.idx").string();
  std::ofstream(file) << "not a folder";
  const struct {
    bool japanese;
    std::string message;
  } languages[] = {
      {false, " is a file, not a folder: --register-dir names the folder that holds the register"},
      {true, " はファイルで、フォルダーではありません。--register-dir には登録簿を置くフォルダーを指定してください"},
  };
  for (const auto& language : languages) {
    SCOPED_TRACE(language.japanese ? "Japanese" : "English");
    CliHarness cli;
    cli.japanese = language.japanese;
    const CliRun lookup = cli.Run({"lookup", "--register-dir", file, std::to_string(NumberOfBase(100000000001))});
    EXPECT_EQ(lookup.status, 2);
    EXPECT_NE(lookup.err.find("pelinor-cli: " + file + language.message + "\n"), std::string::npos) << lookup.err;
  }
}

}  // namespace
