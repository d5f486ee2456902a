// lookup of registration numbers: each status on a day, in TSV and JSON,
// with the corporate register's word beside where it knows the number; the
// day on both sides of a boundary; every period of a number registered
// again; and a lookup that needs a register the folder lacks.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_harness.h"
#include "cli/cli_messages.h"
#include "engine/messages.h"
#include "nta_rows.h"
#include "register_indexes.h"
#include "register/row_fields.h"
#include "register/register_files.h"
#include "register/register_folder.h"
#include "test_temporary_path.h"

namespace {

namespace fs = std::filesystem;

// kAgain has two periods with a gap between them, kDeleted has two rows for one registration, and
// kStranger is in neither register. ImportCorporations adds kRegistered and kExpired alone, so the
// other numbers show what an answer looks like when the corporate register does not know them.
const std::uint64_t kRegistered = NumberOfBase(100000000001), kAgain = NumberOfBase(100000000002),
                    kExpired = NumberOfBase(100000000003), kAdvance = NumberOfBase(100000000004),
                    kDeleted = NumberOfBase(100000000005), kUndated = NumberOfBase(100000000006),
                    kIndividual = NumberOfBase(900000000001), kStranger = NumberOfBase(555555555555);

// How a number is written decides which register answers: T(kRegistered) is looked up among the
// invoice issuers, std::to_string(kRegistered) among the corporations unless --invoice is given.
std::string T(std::uint64_t number) { return RegistrationNumberText(number); }

// kRegistered's line in the corporations' register.
const std::string kCorporateLine =
    std::to_string(kRegistered) + "\tactive\t株式会社サンプル\tサンプル\t301\t東京都千代田区丸の内１丁目１－１\t\t\t\n";


// The registers are real files under folder_, while the command's inputs are strings in cli_. A
// test starts with no register at all and builds the ones it needs, which lets the last test leave
// out either or both.
class CliInvoiceLookup : public ::testing::Test {
 protected:
  // Clears what an interrupted run may have left, since a stale index would make a missing
  // register look present. The folder is not created here: BuildInvoiceIssuers makes it, and the
  // import has to make its own.
  void SetUp() override {
    folder_ = TestTemporaryPath("pelinor-cli-invoice-lookup").string();
    fs::remove_all(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The corporations' register: kRegistered open, kExpired closed.
  void ImportCorporations() {
    std::string csv;
    // The first element spells out std::tuple, which fixes the type the second braced list
    // converts to. Its strings are deduced as const char*, not std::string, and the test on
    // *close_date below depends on that.
    for (const auto& [number, process, name, close_date] :
         {std::tuple{kRegistered, "01", "株式会社サンプル", ""}, {kExpired, "21", "有限会社閉店", "2025-03-31"}}) {
      NtaRowText row;
      row.number = std::to_string(number);
      row.process = process;
      row.name = name;
      row.close_date = close_date;
      // An empty close_date points at its terminating zero, which counts as false, so the open
      // kRegistered gets no close cause, while kExpired with 2025-03-31 gets "01".
      row.close_cause = *close_date ? "01" : "";
      csv += row.Csv();
    }
    cli_.files["13_tokyo_all_20261130.csv"] = csv;
    const CliRun import = cli_.Run({"register", "import", "--register-dir", folder_, "13_tokyo_all_20261130.csv"});
    ASSERT_EQ(import.status, 0) << import.err;
  }

  // The invoice issuers' register, written as an import would leave it.
  void BuildInvoiceIssuers() {
    // InvoicePeriod fills in a corporation with the name 株式会社サンプル商事, so an individual needs its
    // kind and name overwritten. The trade name is then the one name a lookup can show for it.
    InvoiceEntry individual = InvoicePeriod(kIndividual, 20231001, 20230613);
    individual.kind = 1;
    individual.name = "";  // the NTA's downloads leave it out
    individual.trade_name = "サンプル商店";
    // After the number come the registration date, the update date, the process, the disposal date
    // and the expiry date, with 0 for no date; the process is 1 if left out. kExpired's row thus
    // has no disposal date and expires on 20241231. kDeleted's two rows share a registration date,
    // and the one updated later, with process 99, decides its status.
    const std::vector<InvoiceEntry> rows = {
        InvoicePeriod(kRegistered, 20231001, 20230613),
        // Cancelled on 2024-05-31, registered again from 2025-04-01.
        InvoicePeriod(kAgain, 20231001, 20240531, 4, 20240531),
        InvoicePeriod(kAgain, 20250401, 20250320),
        InvoicePeriod(kExpired, 20231001, 20250101, 3, 0, 20241231),
        InvoicePeriod(kAdvance, 20270101, 20261201),
        InvoicePeriod(kDeleted, 20231001, 20231001),
        InvoicePeriod(kDeleted, 20231001, 20240105, 99),
        InvoicePeriod(kUndated, 20231001, 20240301, 4),  // cancelled, the day not given
        individual,
    };
    fs::create_directories(folder_);
    std::string error;
    ASSERT_TRUE(WriteIndex(IndexFilePath(folder_, 1, RegisterKind::kInvoiceIssuers), RegisterKind::kInvoiceIssuers,
                           {rows}, error))
        << error;
  }

  CliHarness cli_;
  std::string folder_;
};

// One table feeds both formats: its numbers become a single input file, and its tsv and json
// columns become the expected outputs in the same order. The two registers give kRegistered
// different names, 株式会社サンプル商事 and 株式会社サンプル, so a name taken from the wrong one would show.
TEST_F(CliInvoiceLookup, GivesEachStatusOnTheDayWithTheCorporateRegistersWordBeside) {
  ImportCorporations();
  BuildInvoiceIssuers();
  const std::string name = "株式会社サンプル商事";
  // Number and line end are added by the loop below. An issuer's TSV line has ten fields after the
  // number, the last two being the corporate status and name, which stay as empty columns where
  // that register does not know the number. JSON drops those two keys instead, as in kAgain's
  // object.
  const struct {
    std::uint64_t number;
    std::string tsv, json;
  } cases[] = {
      {kRegistered, "registered\tcorporation\t" + name + "\t\t2023-10-01\t\t\t2023-06-13\tactive\t株式会社サンプル",
       R"("status":"registered","kind":"corporation","name":")" + name +
           R"(","tradeName":"","registrationDate":"2023-10-01","disposalDate":"","expireDate":"","updateDate":"2023-06-13","corporateStatus":"active","corporateName":"株式会社サンプル")"},
      {kAgain, "registered\tcorporation\t" + name + "\t\t2025-04-01\t\t\t2025-03-20\t\t",
       R"("status":"registered","kind":"corporation","name":")" + name +
           R"(","tradeName":"","registrationDate":"2025-04-01","disposalDate":"","expireDate":"","updateDate":"2025-03-20")"},
      {kExpired, "expired\tcorporation\t" + name + "\t\t2023-10-01\t\t2024-12-31\t2025-01-01\tclosed\t有限会社閉店",
       R"("status":"expired","kind":"corporation","name":")" + name +
           R"(","tradeName":"","registrationDate":"2023-10-01","disposalDate":"","expireDate":"2024-12-31","updateDate":"2025-01-01","corporateStatus":"closed","corporateName":"有限会社閉店")"},
      {kAdvance, "not-yet-registered\tcorporation\t" + name + "\t\t2027-01-01\t\t\t2026-12-01\t\t",
       R"("status":"not-yet-registered","kind":"corporation","name":")" + name +
           R"(","tradeName":"","registrationDate":"2027-01-01","disposalDate":"","expireDate":"","updateDate":"2026-12-01")"},
      {kDeleted, "deleted\tcorporation\t" + name + "\t\t2023-10-01\t\t\t2024-01-05\t\t",
       R"("status":"deleted","kind":"corporation","name":")" + name +
           R"(","tradeName":"","registrationDate":"2023-10-01","disposalDate":"","expireDate":"","updateDate":"2024-01-05")"},
      // Cancelled on a day the register does not give: never registered.
      {kUndated, "cancelled\tcorporation\t" + name + "\t\t2023-10-01\t\t\t2024-03-01\t\t",
       R"("status":"cancelled","kind":"corporation","name":")" + name +
           R"(","tradeName":"","registrationDate":"2023-10-01","disposalDate":"","expireDate":"","updateDate":"2024-03-01")"},
      {kIndividual, "registered\tindividual\t\tサンプル商店\t2023-10-01\t\t\t2023-06-13\t\t",
       R"("status":"registered","kind":"individual","name":"","tradeName":"サンプル商店","registrationDate":"2023-10-01","disposalDate":"","expireDate":"","updateDate":"2023-06-13")"},
      {kStranger, "not-an-issuer\t\t\t\t\t\t\t\t\t",
       R"("status":"not-an-issuer","kind":"","name":"","tradeName":"","registrationDate":"","disposalDate":"","expireDate":"","updateDate":"")"},
  };
  std::string numbers, tsv, json;
  for (const auto& c : cases) {
    numbers += T(c.number) + "\n";
    tsv += T(c.number) + "\t" + c.tsv + "\n";
    json += R"({"registratedNumber":")" + T(c.number) + "\"," + c.json + "}\n";
  }
  cli_.files["numbers.txt"] = numbers;
  // The fixed day keeps the table true whenever the test runs: on 2026-12-15 kAdvance, registered
  // from 2027-01-01, is still to come, and kAgain is in its second period.
  const CliRun text = RunAtEveryReadSize(cli_, {"lookup", "--register-dir", folder_, "--date", "2026-12-15", "numbers.txt"});
  EXPECT_EQ(text.status, 1);  // some are not registered on the day
  EXPECT_EQ(text.out, tsv);
  const Messages& m = EnglishMessages();
  const std::string undated = ProblemLine(Format(m.undated_cancellation, {T(kUndated), "2026-12-15"}));
  // The TSV run ends its messages with a note about individuals' names, brought on by kIndividual.
  // The JSON run below must give the line for kUndated and nothing more.
  EXPECT_EQ(text.err, undated + ProblemLine(m.individual_names_withheld));

  const CliRun objects =
      RunAtEveryReadSize(cli_, {"lookup", "--json", "--register-dir", folder_, "--date", "2026-12-15", "numbers.txt"});
  EXPECT_EQ(objects.status, 1);
  EXPECT_EQ(objects.out, json);
  EXPECT_EQ(objects.err, undated);

  // Without its T, a number is the corporation's, as it always was; with
  // --invoice, the issuer's, as spreadsheets that drop the T give it.
  const std::string digits = std::to_string(kRegistered);
  const CliRun plain = cli_.Run({"lookup", "--register-dir", folder_, digits});
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.out, kCorporateLine);
  const CliRun invoice = cli_.Run({"lookup", "--register-dir", folder_, "--date", "2026-12-15", "--invoice", digits});
  EXPECT_EQ(invoice.status, 0);
  // The answer carries the T although the argument had none. cases[0] has to stay kRegistered's
  // row for this comparison to hold.
  EXPECT_EQ(invoice.out, T(kRegistered) + "\t" + cases[0].tsv + "\n");
}

// The first day of a period belongs to it and the day of cancellation or expiry does not: kAgain
// is registered on 2024-05-30, cancelled on 2024-05-31 and registered again on R7.4.1, which is
// 2025-04-01. The dates come in different shapes so that the parsing is tested along with the
// comparison.
TEST_F(CliInvoiceLookup, JudgesTheDayGivenInAnyShapeOnBothSidesOfItsBoundaries) {
  BuildInvoiceIssuers();
  const struct {
    std::uint64_t number;
    const char* date;
    const char* status;
  } cases[] = {
      {kAgain, "2024-05-30", "registered"},   {kAgain, "令和6年5月31日", "cancelled"},
      {kAgain, "2025/3/31", "cancelled"},     {kAgain, "R7.4.1", "registered"},
      {kExpired, "20241230", "registered"},   {kExpired, "２０２４－１２－３１", "expired"},
      {kAdvance, "2026-12-31", "not-yet-registered"}, {kAdvance, "2027-01-01", "registered"},
  };
  for (const auto& c : cases) {
    const CliRun run = cli_.Run({"lookup", "--register-dir", folder_, "--date", c.date, T(c.number)});
    // The output line begins with the number and a tab, so the status starts one past the number's
    // length: at 15 for a T and thirteen digits. It runs up to the next tab.
    const std::size_t from = T(c.number).size() + 1;
    const std::string status = run.out.substr(from, run.out.find('\t', from) - from);
    EXPECT_EQ(status, c.status) << c.date << ": " << run.out << run.err;
    // The exit status is 0 when the number is registered on the day and 1 for any other answer; 2,
    // as below, means the lookup could not be done.
    EXPECT_EQ(run.status, status == "registered" ? 0 : 1) << c.date;
  }
  // February has no 30th, so the option is refused before anything is looked up and the output
  // stays empty. Only the first line of the message is compared, which leaves the text after it
  // free to change.
  const CliRun bad = cli_.Run({"lookup", "--register-dir", folder_, "--date", "2026-02-30", T(kAgain)});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err.substr(0, bad.err.find('\n') + 1),
            ProblemLine(Format(EnglishCliMessages().bad_date_option, {"--date", "2026-02-30"})));
}

// The history does not depend on the day: asked about 2024-06-01, the lookup still lists the
// period that starts in 2025. The day decides the answer that comes first, taken from the
// cancelled period because the next has not begun.
TEST_F(CliInvoiceLookup, ListsEveryPeriodOfANumberRegisteredAgain) {
  BuildInvoiceIssuers();
  const std::string number = T(kAgain), name = "株式会社サンプル商事";
  const CliRun text = cli_.Run({"lookup", "--history", "--register-dir", folder_, "--date", "2024-06-01", number});
  EXPECT_EQ(text.status, 1);
  // The judged line comes first, then one "period" line for each registration, oldest first. A
  // period line ends with its process, 04 or 01, where the judged line has its two corporate
  // columns.
  EXPECT_EQ(text.out, number + "\tcancelled\tcorporation\t" + name + "\t\t2023-10-01\t2024-05-31\t\t2024-05-31\t\t\n" +
                          number + "\tperiod\tcorporation\t" + name + "\t\t2023-10-01\t2024-05-31\t\t2024-05-31\t04\n" +
                          number + "\tperiod\tcorporation\t" + name + "\t\t2025-04-01\t\t\t2025-03-20\t01\n");
  // On this later day the top-level fields come from the second period and the exit status is 0,
  // while the history holds the same two periods in the same order.
  const CliRun json = cli_.Run({"lookup", "--json", "--history", "--register-dir", folder_, "--date", "2026-12-15", number});
  EXPECT_EQ(json.status, 0);
  const std::string period = R"("kind":"corporation","name":")" + name + R"(","tradeName":"",)";
  EXPECT_EQ(json.out, R"({"registratedNumber":")" + number + R"(","status":"registered",)" + period +
                          R"("registrationDate":"2025-04-01","disposalDate":"","expireDate":"","updateDate":"2025-03-20",)"
                          R"("history":[{"process":"04",)" + period +
                          R"("registrationDate":"2023-10-01","disposalDate":"2024-05-31","expireDate":"","updateDate":"2024-05-31"},)"
                          R"({"process":"01",)" + period +
                          R"("registrationDate":"2025-04-01","disposalDate":"","expireDate":"","updateDate":"2025-03-20"}]})"
                          "\n");
}

TEST_F(CliInvoiceLookup, ANumberNeedingAMissingRegisterStopsTheLookup) {
  const Messages& m = EnglishMessages();
  // The second argument is the option as it is to be repeated in the suggested import command; its
  // leading space separates it from the words before it.
  const std::string no_invoice_register = ProblemLine(Format(m.no_invoice_register, {folder_, " --register-dir " + folder_}));
  const std::string plain = std::to_string(kRegistered);
  // Only the corporations': what came before is answered.
  ImportCorporations();
  // The T number in the middle needs the register that is lacking. kCorporateLine must therefore
  // appear once: a lookup that carried on would print it again for the third number.
  CliRun run = cli_.Run({"lookup", "--register-dir", folder_, plain, T(kRegistered), plain});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, kCorporateLine);
  EXPECT_EQ(run.err, no_invoice_register);
  // With --invoice the plain number needs the issuers' register too, so the lookup stops at its
  // first number with nothing written.
  run = cli_.Run({"lookup", "--invoice", "--register-dir", folder_, plain});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, no_invoice_register);

  // Only the invoice issuers': the corporate fields are left out, and a
  // number that is not well formed is answered without the register it
  // would need.
  fs::remove_all(folder_);
  // The folder had to be removed first, or the corporations' index would still be there beside the
  // new one.
  BuildInvoiceIssuers();
  // Fourteen digits, and a T with three, are both judged by length alone. Exit status 1 rather
  // than 2 shows that the plain one did not ask for the missing corporations' register. Both lines
  // have the eight fields after the number that kCorporateLine has, not an issuer's ten.
  run = cli_.Run({"lookup", "--register-dir", folder_, "12345678901234", "T555"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out, "12345678901234\twrong-length\t\t\t\t\t\t\t\nT555\twrong-length\t\t\t\t\t\t\t\n");
  // The T number is answered, without corporate keys as there is no such register to ask, and the
  // plain number after it stops the lookup.
  run = cli_.Run({"lookup", "--json", "--register-dir", folder_, "--date", "2026-12-15", T(kRegistered), plain});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, R"({"registratedNumber":")" + T(kRegistered) +
                         R"(","status":"registered","kind":"corporation","name":"株式会社サンプル商事","tradeName":"",)"
                         R"("registrationDate":"2023-10-01","disposalDate":"","expireDate":"","updateDate":"2023-06-13"})"
                         "\n");
  // This message differs from no_invoice_register because the folder does hold a register, just
  // not the one a plain number needs.
  EXPECT_EQ(run.err, ProblemLine(Format(m.no_register_but_invoices, {folder_, " --register-dir " + folder_})));

  // Neither: the register the first number needs.
  fs::remove_all(folder_);
  run = cli_.Run({"lookup", "--register-dir", folder_, T(kRegistered)});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, no_invoice_register);
}

}  // namespace
