// A list of invoices checked against the invoice issuers' register, each
// row on its own day or all on one, with the other party's name compared:
// what pelinor-cli check --register says of the same list, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_harness.h"
#include "command_line_view.h"
#include "list/list_check.h"
#include "list_files.h"
#include "nta_rows.h"
#include "register_indexes.h"
#include "register/register_folder.h"
#include "register/row_fields.h"
#include "text/utf8_path.h"

namespace {

// The first three get an entry in the invoice issuers' index; kStranger gets none, so its row is
// the unregistered one.
const std::uint64_t kRegistered = NumberOfBase(100000000021), kCancelled = NumberOfBase(100000000022),
                    kIndividual = NumberOfBase(100000000023), kStranger = NumberOfBase(100000000024);

// A `cancelled` of 0 means the registration still runs. Period(n, 4, 20240531) passes 20240531 as
// both the third and the last value, Period(n, 1, 0) passes 20231001 and 0; each period starts on
// 20231001.
InvoiceEntry Period(std::uint64_t number, std::uint8_t process, std::uint32_t cancelled) {
  return InvoicePeriod(number, 20231001, cancelled != 0 ? cancelled : 20231001, process, cancelled);
}

void WriteInvoiceIssuers(const std::string& folder) {
  std::filesystem::create_directories(PathOf(folder));
  InvoiceEntry individual = Period(kIndividual, 1, 0);
  individual.kind = 1;
  individual.name = "";  // as the NTA's files give individuals
  std::string error;
  // ASSERT_TRUE returns from the function it stands in, which is why this helper is void.
  ASSERT_TRUE(WriteIndex(IndexFilePath(folder, 1, RegisterKind::kInvoiceIssuers), RegisterKind::kInvoiceIssuers,
                         {{Period(kRegistered, 1, 0), Period(kCancelled, 4, 20240531), individual}}, error))
      << error;
}

std::string T(std::uint64_t number) { return RegistrationNumberText(number); }

TEST(ListInvoice, JudgedAsTheCommandLineJudges) {
  const TestFolder folder;
  const std::string register_folder = folder.Path("register");
  WriteInvoiceIssuers(register_folder);
  // The days sit at the edges: 令和6年6月1日 is 2024-06-01, the day after kCancelled's cancellation of
  // 20240531; 2023/9/30 is the day before the registrations start; 2025-02-29 does not exist, as
  // 2025 is no leap year.
  const std::string list = "取引先,登録番号,請求日\r\n"
                           "株式会社サンプル商事," + T(kRegistered) + ",2024/6/1\r\n"
                           "別の会社," + T(kRegistered) + ",2024-06-01\r\n"
                           "サンプル商事," + T(kCancelled) + ",令和6年6月1日\r\n"
                           "山田太郎," + T(kIndividual) + ",2024/6/1\r\n"
                           "誰か," + T(kStranger) + ",2024/6/1\r\n"
                           "早すぎ," + T(kRegistered) + ",2023/9/30\r\n"
                           "無い日," + T(kRegistered) + ",2025-02-29\r\n";
  CliHarness cli;
  cli.files["invoices.csv"] = list;
  struct Case {
    const char* name;
    std::optional<Column> date_column, name_column;
    std::uint32_t date;
    std::vector<std::string> args;
  };
  const std::vector<std::string> check = {"check", "--register", "--register-dir", register_folder, "--csv", "登録番号"};
  // Puts a case's options after the common ones and the file name last: for one day the line ends
  // --date 2024-06-01 invoices.csv.
  const auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = check;
    args.insert(args.end(), more.begin(), more.end());
    args.push_back("invoices.csv");
    return args;
  };
  // Each case says one thing twice, to the window and to the command line. Column{0, "請求日"} goes
  // by its header, though that is the third column, and Column{0, ""} is the first column, the
  // command line's 1. A date of 0 goes with a date column; in the second case neither the names
  // nor the list's own days are asked for.
  const Case cases[] = {
      {"each row's day and name", Column{0, "請求日"}, Column{0, ""}, 0,
       with({"--date-column", "請求日", "--name-column", "1"})},
      {"one day for all", std::nullopt, std::nullopt, 20240601, with({"--date", "2024-06-01"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListSettings settings;
    settings.input = folder.Write("invoices.csv", list);
    settings.number_column = {0, "登録番号"};
    settings.use_registers = true;
    settings.register_folder = register_folder;
    settings.date_column = c.date_column;
    settings.name_column = c.name_column;
    settings.date = c.date;
    const ListResult result = RunListCheck(settings, EnglishMessages(), nullptr, {});
    ASSERT_EQ(result.status, ListStatus::kDone) << result.message;
    const CliRun run = cli.Run(c.args);
    EXPECT_EQ(Saved(folder, result), run.out);
    EXPECT_EQ(ReportsOf(result, "invoices.csv", EnglishMessages(), true), run.err);
  }
}

// A registration number's column without its T: read as the command line
// reads it, by its header or as the window's choice says.
TEST(ListInvoice, ARegistrationNumbersColumnIsReadAsTheCommandLineReadsIt) {
  const TestFolder folder;
  const std::string register_folder = folder.Path("register");
  WriteInvoiceIssuers(register_folder);
  std::string error;  // kCancelled is a corporation too, still active
  ASSERT_TRUE(WriteIndex(IndexFilePath(register_folder, 1, RegisterKind::kCorporations), RegisterKind::kCorporations,
                         {{ActiveCorporation(kCancelled, "サンプル商事", 20231001)}}, error))
      << error;
  const std::string digits = std::to_string(kCancelled), sole = std::to_string(kIndividual);
  // The two numbers tell which register was asked. The first is a cancelled issuer but an active
  // corporation: cancelled or ok. The second is an issuer only: ok or not-registered. By its
  // header 登録番号 is read as registration numbers and 法人番号 is not; the other two readings override
  // the header, one each way.
  const struct {
    const char* header;
    NumberReading reading;
    const char* option;  // pelinor-cli's for the same; "" none
    bool registration;
    const char* first, *second;  // the two rows' verdicts
  } cases[] = {
      {"登録番号", NumberReading::kByHeader, "", true, "cancelled", "ok"},
      {"登録番号", NumberReading::kAsWritten, "--no-invoice", false, "ok", "not-registered"},
      {"法人番号", NumberReading::kByHeader, "", false, "ok", "not-registered"},
      {"法人番号", NumberReading::kRegistration, "--invoice", true, "cancelled", "ok"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.header) + " " + c.option);
    const std::string list = std::string("取引先,") + c.header + "\r\nサンプル商事," + digits + "\r\n山田太郎," + sole + "\r\n";
    ListSettings settings;
    settings.input = folder.Write("invoices.csv", list);
    settings.number_column = {1, ""};
    settings.use_registers = true;
    settings.register_folder = register_folder;
    // The day after kCancelled's cancellation, so its registration no longer holds.
    settings.date = 20240601;
    settings.reading = c.reading;
    const ListResult result = RunListCheck(settings, EnglishMessages(), nullptr, {});
    ASSERT_EQ(result.status, ListStatus::kDone) << result.message;
    EXPECT_EQ(result.read_as_registration, c.registration);
    CliHarness cli;
    cli.files["invoices.csv"] = list;
    std::vector<std::string> args = {"check", "--register", "--register-dir", register_folder, "--csv", "2",
                                     "--date", "2024-06-01", "invoices.csv"};
    // Goes in before the last argument, so the file name stays at the end.
    if (*c.option != '\0') args.insert(args.end() - 1, c.option);
    const CliRun run = cli.Run(args);
    EXPECT_EQ(Saved(folder, result), run.out);
    EXPECT_EQ(ReportsOf(result, "invoices.csv", EnglishMessages(), true), run.err);
    // The bytes are spelled out here, as comparing the two programs alone would pass if both chose
    // the wrong register.
    EXPECT_EQ(run.out, std::string("取引先,") + c.header + ",check\r\nサンプル商事," + digits + "," + c.first +
                           "\r\n山田太郎," + sole + "," + c.second + "\r\n");
  }
}

}  // namespace
