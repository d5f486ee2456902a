// check --register on registration numbers: each judged against the invoice
// issuers' register on its row's day, on both sides of the days that bound
// its periods; plain numbers against the corporations' register in the
// same run; and a run that needs a register it cannot find stops before it
// judges anything. Every run at reads of 1, 7 and 65,536 bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli_harness.h"
#include "nta_rows.h"
#include "register_indexes.h"
#include "register/row_fields.h"
#include "register/register_folder.h"
#include "test_temporary_path.h"

namespace {

namespace fs = std::filesystem;


// kReregistered has two periods with a gap between them. kCorporation is in the corporations'
// register alone and kStranger in neither, so both are "not-an-issuer" when written with a T.
const std::uint64_t kReregistered = NumberOfBase(100000000011), kExpired = NumberOfBase(100000000012),
                    kDeleted = NumberOfBase(100000000013), kUndated = NumberOfBase(100000000014),
                    kInAdvance = NumberOfBase(100000000015), kIndividual = NumberOfBase(100000000016),
                    kStranger = NumberOfBase(100000000017), kCorporation = NumberOfBase(100000000001);

std::string T(std::uint64_t number) { return RegistrationNumberText(number); }

// The tests write index files straight into folder_, without the import command, and each picks
// which of the two registers exists. The folder is there from the start but empty.
class CliInvoice : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = TestTemporaryPath("pelinor-cli-invoice").string();
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The member hides the free function of the same name, so the call inside needs its leading ::.
  // Callers name Entry themselves, because it cannot be deduced from a braced list.
  template <class Entry>
  void WriteIndex(RegisterKind kind, const std::vector<Entry>& entries) {
    std::string error;
    ASSERT_TRUE(::WriteIndex(IndexFilePath(folder_, 1, kind), kind, {entries}, error)) << error;
  }
  // kReregistered is registered from 2023-10-01, cancelled on 2024-05-31 and registered again from
  // 2025-04-01. Its second period carries a trade name and the update date 2026-12-10, on which
  // the name and change checks rely; changing either here changes their expected verdicts.
  void WriteInvoiceIssuers() {
    InvoiceEntry individual = InvoicePeriod(kIndividual, 20231001, 20231001);
    individual.kind = 1;
    individual.name = "";  // as the NTA's files give individuals
    InvoiceEntry trading = InvoicePeriod(kReregistered, 20250401, 20261210);
    trading.trade_name = "サンプル堂";
    WriteIndex<InvoiceEntry>(RegisterKind::kInvoiceIssuers,
                             {InvoicePeriod(kReregistered, 20231001, 20240531, 4, 20240531), trading,
                              InvoicePeriod(kExpired, 20231001, 20250101, 3, 0, 20241231), InvoicePeriod(kDeleted, 20231001, 20231001),
                              InvoicePeriod(kDeleted, 20231001, 20240105, 99), InvoicePeriod(kUndated, 20231001, 20240301, 4),
                              InvoicePeriod(kInAdvance, 20270101, 20261201), individual});
  }
  // The update date 2026-11-30 is one of the boundaries tried with --changed-since.
  void WriteCorporations() {
    RegisterEntry active;
    active.number = kCorporation;
    active.update_date = 20261130;
    active.process = 1;
    active.name = "株式会社サンプル";
    WriteIndex<RegisterEntry>(RegisterKind::kCorporations, {active});
  }

  std::string folder_;
};

// The rows try the days around each boundary in many date shapes; H31/4/30, for one, is
// 2019-04-30. In the gap between periods, as on R7.3.31, the number is cancelled, not yet to be
// registered. kDeleted is no issuer even on 2024-01-01, before the deletion's update date of
// 2024-01-05. 2024-05-30 was a Thursday, so (木) passes and (金) is refused.
TEST_F(CliInvoice, EachRowIsJudgedOnItsOwnDay) {
  WriteInvoiceIssuers();
  struct Row {
    std::string date;
    std::uint64_t number;
    std::string verdict;
    std::string detail;  // "" where ok
  };
  // The closing bracket is part of this shared ending, so the details that use it leave theirs
  // off.
  const std::string first = "registered 2023-10-01)";
  const Row rows[] = {
      {"2023/9/30", kReregistered, "not-yet-registered", "(registered from 2023-10-01)"},
      {"20231001", kReregistered, "ok", ""},
      {"2024年5月30日", kReregistered, "ok", ""},
      {"令和6年5月31日", kReregistered, "cancelled", "(cancelled 2024-05-31, " + first},
      {"R7.3.31", kReregistered, "cancelled", "(cancelled 2024-05-31, " + first},
      {"２０２５－０４－０１", kReregistered, "ok", ""},
      {"H31/4/30", kReregistered, "not-yet-registered", "(registered from 2023-10-01)"},
      {"2024-12-30 00:00:00", kExpired, "ok", ""},
      {"2024-12-31", kExpired, "expired", "(expired 2024-12-31, " + first},
      {"2024-01-01", kDeleted, "not-an-issuer", "(deleted from the register)"},
      {"2024-01-01", kUndated, "cancelled", "(cancelled on a day the register does not give, " + first},
      {"2026-12-31", kInAdvance, "not-yet-registered", "(registered from 2027-01-01)"},
      {"2027-01-01", kInAdvance, "ok", ""},
      {"2026-01-01", kStranger, "not-an-issuer", ""},
      {"2025-02-29", kReregistered, "bad-date", "(not a date: '2025-02-29')"},
      {"2024年5月30日(木)", kReregistered, "ok", ""},
      {"令和六年五月三十日", kReregistered, "ok", ""},
      {"2024年5月30日(金)", kReregistered, "bad-date", "(the day of the week is not 2024-05-30's: '2024年5月30日(金)')"},
      // A blank cell is no day, and never today.
      {"", kReregistered, "bad-date", "(the date is blank)"},
      {" \u3000", kReregistered, "bad-date", "(the date is blank)"},
  };
  std::string in = "date,number\n", out = "date,number,check\n", err;
  for (const Row& row : rows) {
    const std::string line = row.date + "," + T(row.number);
    in += line + "\n";
    // The output repeats every record as written, ok or not, with the verdict as a last column.
    // Messages are expected only for rows that are not ok.
    out += line + "," + row.verdict + "\n";
    if (row.verdict == "ok") continue;
    err += "invoices.csv:" + std::to_string(&row - rows + 2) + ": " + row.verdict + (row.detail.empty() ? "" : " ") +
           row.detail + ": " + T(row.number) + "\n";
  }
  CliHarness cli;
  cli.files["invoices.csv"] = in;
  const CliRun run = RunAtEveryReadSize(
      cli, {"check", "--register", "--register-dir", folder_, "--csv", "number", "--date-column", "date", "invoices.csv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, out);
  // Seven of the twenty rows are ok, which leaves 13; adding a row to the table means changing
  // these counts.
  EXPECT_EQ(run.err, err + "20 records read, 13 invalid\n");
}

TEST_F(CliInvoice, NumbersAreJudgedByHowTheyAreWritten) {
  WriteInvoiceIssuers();
  WriteCorporations();
  CliHarness cli;
  // Two numbers, each with and without its T, one known to the corporations' register and the
  // other to the issuers'.
  cli.stdin_bytes = std::to_string(kCorporation) + "\n" + T(kCorporation) + "\n" + T(kReregistered) + "\n" +
                    std::to_string(kReregistered) + "\n";
  const std::vector<std::string> check = {"check", "--register", "--register-dir", folder_, "--all", "--date", "2024-06-01"};
  // A corporation's number is no registration number until it is registered
  // as one; without its T a number is the corporation's.
  EXPECT_EQ(RunAtEveryReadSize(cli, check).out,
            std::to_string(kCorporation) + "\tok\n" + T(kCorporation) + "\tnot-an-issuer\n" + T(kReregistered) +
                "\tcancelled\n" + std::to_string(kReregistered) + "\tnot-registered\n");
  std::vector<std::string> invoice = check;
  invoice.push_back("--invoice");
  // With --invoice the two plain numbers change their verdicts, from ok to not-an-issuer and from
  // not-registered to cancelled. They are still written out without a T, as they came in.
  EXPECT_EQ(RunAtEveryReadSize(cli, invoice).out,
            std::to_string(kCorporation) + "\tnot-an-issuer\n" + T(kCorporation) + "\tnot-an-issuer\n" +
                T(kReregistered) + "\tcancelled\n" + std::to_string(kReregistered) + "\tcancelled\n");
}

// Names are matched beyond their exact characters: half-width ｻﾝﾌﾟﾙ堂 agrees with the trade name
// サンプル堂, and ㈱サンプル with 株式会社サンプル. 別の会社 agrees with neither the name nor the trade name of its
// number.
TEST_F(CliInvoice, NamesAndChangesAreComparedWhereTheRegisterGivesThem) {
  WriteInvoiceIssuers();
  WriteCorporations();
  CliHarness cli;
  cli.files["suppliers.csv"] = "name,number\n山田太郎," + T(kIndividual) + "\nｻﾝﾌﾟﾙ堂," + T(kReregistered) +
                               "\n別の会社," + T(kReregistered) + "\n㈱サンプル," + std::to_string(kCorporation) + "\n";
  const std::vector<std::string> check = {"check", "--register", "--register-dir", folder_, "--csv", "number",
                                          "--name-column", "name", "--all", "suppliers.csv"};
  const CliRun names = RunAtEveryReadSize(cli, check);
  EXPECT_EQ(names.out, "name,number,check\n山田太郎," + T(kIndividual) + ",ok\nｻﾝﾌﾟﾙ堂," + T(kReregistered) +
                           ",ok\n別の会社," + T(kReregistered) + ",name-mismatch\n㈱サンプル," +
                           std::to_string(kCorporation) + ",ok\n");
  // An individual without a name in the register stays ok, but a message says that nothing was
  // compared. It does not count as invalid, hence 1 and not 2.
  EXPECT_EQ(names.err, "suppliers.csv:2: ok (name not compared: the register gives no name for individuals): " +
                           T(kIndividual) + "\nsuppliers.csv:4: name-mismatch (registered as 株式会社サンプル商事): " +
                           T(kReregistered) + "\n4 records read, 1 invalid\n");

  // Updated after the day named, on either register; on the day itself, not.
  const struct {
    // One word for each record in file order, each followed by a space. The update dates are
    // 2026-12-10 for the second and third records and 2026-11-30 for the fourth. The third stays
    // name-mismatch even where its number has changed, so the mismatch comes before the change.
    std::string since, verdicts;
  } weeks[] = {
      {"2026-11-29", "ok changed name-mismatch changed "},
      {"2026-11-30", "ok changed name-mismatch ok "},
      {"2026-12-10", "ok ok name-mismatch ok "},
  };
  for (const auto& week : weeks) {
    std::vector<std::string> changed = check;
    // The option goes in before the last element, which keeps the file name at the end of the
    // command line.
    changed.insert(changed.end() - 1, {"--changed-since", week.since});
    const CliRun run = RunAtEveryReadSize(cli, changed);
    std::istringstream rows(run.out);
    std::string row, verdicts;
    std::getline(rows, row);  // the header
    while (std::getline(rows, row)) verdicts += row.substr(row.rfind(',') + 1) + " ";
    EXPECT_EQ(verdicts, week.verdicts) << week.since;
    if (week.since == "2026-11-29") {
      EXPECT_NE(run.err.find("suppliers.csv:3: changed (updated 2026-12-10): "), std::string::npos) << run.err;
    }
  }
}

TEST_F(CliInvoice, AMissingRegisterStopsTheRunBeforeAnythingIsJudged) {
  // Written out in full rather than taken from the message table, so that a change of wording,
  // address or suggested command shows up here.
  const std::string no_invoices = "pelinor-cli: no invoice register in " + folder_ +
                                  ": download the invoice issuers' full data (CSV) from "
                                  "https://www.invoice-kohyo.nta.go.jp/download/zenken and import it with "
                                  "'pelinor-cli register import --register-dir " +
                                  folder_ + " FILE...'\n";
  WriteCorporations();
  CliHarness cli;
  const std::vector<std::string> check = {"check", "--register", "--register-dir", folder_};
  // The first two records could be judged without the missing register, yet the output must be
  // empty, even at reads of one byte, where they arrive well before the T number. This differs
  // from lookup, which prints the answers it reached before stopping.
  cli.stdin_bytes = "1234\n" + std::to_string(kCorporation) + "\n" + T(kStranger) + "\n";
  const CliRun stopped = RunAtEveryReadSize(cli, check);
  EXPECT_EQ(stopped.status, 2);
  EXPECT_EQ(stopped.out, "");
  EXPECT_EQ(stopped.err, no_invoices);
  // --invoice needs the register before the first record; plain numbers
  // never need it.
  std::vector<std::string> invoice = check;
  invoice.push_back("--invoice");
  // With no input at all, the failure can come only from the option itself.
  cli.stdin_bytes = "";
  const CliRun at_start = cli.Run(invoice);
  EXPECT_EQ(at_start.status, 2);
  EXPECT_EQ(at_start.err, no_invoices);
  cli.stdin_bytes = std::to_string(kCorporation) + "\n";
  EXPECT_EQ(cli.Run(check).status, 0);

  // Registration numbers alone need no corporations' register.
  fs::remove_all(folder_);
  // WriteInvoiceIssuers does not create the folder, so it has to be made again once the
  // corporations' index is gone.
  fs::create_directories(folder_);
  WriteInvoiceIssuers();
  cli.stdin_bytes = T(kIndividual) + "\n";
  const CliRun invoices_only = cli.Run(check);
  EXPECT_EQ(invoices_only.status, 0) << invoices_only.err;
  // The registered T number stays in front of the plain one. It passed by itself a moment ago, but
  // its ok must not be written now that a later record needs a register the folder lacks.
  cli.stdin_bytes += std::to_string(kCorporation) + "\n";
  const CliRun no_corporations = cli.Run(check);
  EXPECT_EQ(no_corporations.status, 2);
  EXPECT_EQ(no_corporations.out, "");
  EXPECT_EQ(no_corporations.err,
            ProblemLine(Format(EnglishMessages().no_register_but_invoices, {folder_, " --register-dir " + folder_})));
}

}  // namespace
