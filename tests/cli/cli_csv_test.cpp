// --csv: one more field per record, everything else byte for byte.
#include <gtest/gtest.h>

#include "cli_harness.h"

namespace {

// Each record tries one thing: a comma inside quotes, doubled quotes with a line break in a later
// field, a record too short to have the column, text after a closing quote, a base of 11 digits,
// and a last line with no ending.
const std::string kSuppliers =
    "id,\"name, full\",base,memo\r\n"
    "1,\"Acme, Inc.\",123456789012,\r\n"
    "2,\"say \"\"hi\"\"\",\"835678256246\",\"two\r\nlines\"\r\n"
    "3,short\r\n"
    "4,\"bro\"ken,000012050002,x\r\n"
    "5,,12345678901,\r\n"
    "6,\"last\",011001098993,no ending";

TEST(CliCsv, CompleteAddsTheNumberAndKeepsEveryByte) {
  CliHarness cli;
  cli.stdin_bytes = kSuppliers;
  const CliRun run = RunAtEveryReadSize(cli, {"complete", "--csv", "base"});
  EXPECT_EQ(run.status, 1);
  // A record that fails still gets the separator with nothing behind it, so 3,short becomes
  // 3,short, and the added column stays in place. The last record stays without a line ending.
  EXPECT_EQ(run.out,
            "id,\"name, full\",base,memo,corporate_number\r\n"
            "1,\"Acme, Inc.\",123456789012,,7123456789012\r\n"
            "2,\"say \"\"hi\"\"\",\"835678256246\",\"two\r\nlines\",5835678256246\r\n"
            "3,short,\r\n"
            "4,\"bro\"ken,000012050002,x,\r\n"
            "5,,12345678901,,\r\n"
            "6,\"last\",011001098993,no ending,4011001098993");
  // Lines are the input's lines: record 3 starts on line 5, after the quoted line break.
  EXPECT_EQ(run.err,
            "-:5: bad-csv (no column 3): 3,short\n"
            "-:6: bad-csv (broken quote): 4,\"bro\"ken,000012050002,x\n"
            "-:7: wrong-length: 12345678901\n");
  // The same column by number, and by the name of a quoted header field.
  EXPECT_EQ(cli.Run({"complete", "--csv", "3"}).out, run.out);
  // The name is compared with the contents of the header field, not with its quotes. The 21
  // characters end in Ac, which shows that the value is judged without its opening quote too.
  EXPECT_EQ(cli.Run({"complete", "--csv", "name, full"}).err.substr(0, 21), "-:2: not-a-number: Ac");
}

TEST(CliCsv, CheckWritesEveryRecordWithItsVerdict) {
  CliHarness cli;
  // 7123456789013 fails because its base 123456789013 has the weighted sum 75, 75 mod 9 is 3, and
  // 9 - 3 asks for a leading 6.
  cli.stdin_bytes =
      "7123456789012,a\n"
      "\"T5835678256246\",b\n"
      "7123456789013,c\n"
      "\"unterminated,d\n"
      "7000012050002,e\n";
  // With --no-header there is no line to put a name in, so --name is accepted and leaves no trace
  // in the output.
  const CliRun run = RunAtEveryReadSize(cli, {"check", "--csv", "1", "--no-header", "--name", "ignored"});
  EXPECT_EQ(run.status, 1);
  // The unterminated quote takes the rest of the input into its record.
  EXPECT_EQ(run.out,
            "7123456789012,a,ok\n"
            "\"T5835678256246\",b,ok\n"
            "7123456789013,c,wrong-check-digit\n"
            "\"unterminated,d\n7000012050002,e\n,bad-csv");
  // The report stays on one line because line breaks inside the record are shown as \x0A. Five
  // input lines make 4 records, since the open quote joins the last two.
  EXPECT_EQ(run.err,
            "-:3: wrong-check-digit (expected 6): 7123456789013\n"
            "-:4: bad-csv (broken quote): \"unterminated,d\\x0A7000012050002,e\\x0A\n"
            "4 records read, 2 invalid\n");
}

TEST(CliCsv, NamesTheAddedColumnAndStacksSeveralFiles) {
  CliHarness cli;
  cli.files["a.csv"] = "code,番号\n1,123456789012\n";
  cli.files["b.csv"] = "番号,code\n000012050002,2\n";  // the column moves; one header for both
  // The column is looked up in each file's own header: column 2 in a.csv, column 1 in b.csv. The
  // new name holds a comma, so it is written in quotes.
  CliRun run = cli.Run({"complete", "--csv", "番号", "--name", "法人番号, 13桁", "a.csv", "b.csv"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "code,番号,\"法人番号, 13桁\"\n1,123456789012,7123456789012\n000012050002,2,7000012050002\n");
  EXPECT_EQ(run.err,
            "pelinor-cli: b.csv: its header differs from the first input's; its records keep their own order of "
            "columns, with the added field last\n");

  // A column that is not there gives status 2, where bad records give 1.
  run = cli.Run({"complete", "--csv", "法人番号", "a.csv"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "pelinor-cli: a.csv: the header has no column named 法人番号; it has code, 番号\n");
}

TEST(CliCsv, HeaderNamesAreMatchedWithoutTheSpacesAroundThem) {
  CliHarness cli;
  // Columns 2 and 3 both come down to 法人番号 once the ASCII space and the ideographic space U+3000
  // are left off.
  cli.stdin_bytes = "id,\" 法人番号 \",\u3000法人番号,\"a, b\"\n1,123456789012,x,y\n";
  CliRun run = cli.Run({"complete", "--csv", "法人番号"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "id,\" 法人番号 \",\u3000法人番号,\"a, b\",corporate_number\n1,123456789012,x,y,7123456789012\n");
  EXPECT_EQ(run.err, "pelinor-cli: -: the header has 法人番号 more than once; column 2 is taken\n");
  // 番号 is the end of 法人番号 but does not match it: whole names are compared.
  run = cli.Run({"complete", "--csv", "番号"});
  EXPECT_EQ(run.err, "pelinor-cli: -: the header has no column named 番号; it has id, 法人番号, 法人番号, \"a, b\"\n");
}

// TAB, semicolon or bar in place of the comma, with the same quoting; the
// added field is joined by the same separator.
TEST(CliCsv, OtherSeparators) {
  struct Case {
    const char* name;
    std::string input;
    std::vector<std::string> args;
    std::string out;
  };
  // The cases also put separators where they are plain data: a TAB or comma inside quotes, a TAB
  // in a header that has a comma, a bare comma between bars. An added name that holds the
  // separator in use is quoted.
  const std::vector<Case> cases = {
      {"--tsv", "名前\t番号\r\n\"a\tb\"\t123456789012\r\n", {"complete", "--tsv", "番号"},
       "名前\t番号\tcorporate_number\r\n\"a\tb\"\t123456789012\t7123456789012\r\n"},
      {"TAB detected", "名前\t番号\n\"a,b\"\t123456789012\n", {"complete", "--csv", "番号", "--name", "x\ty"},
       "名前\t番号\t\"x\ty\"\n\"a,b\"\t123456789012\t7123456789012\n"},
      {"a comma on the first line keeps commas", "名前,番号\ta\n1,123456789012\n", {"complete", "--csv", "2"},
       "名前,番号\ta,corporate_number\n1,123456789012,7123456789012\n"},
      {"--delimiter ;", "a;\"x;\"\"y\";123456789012\n", {"complete", "--csv", "3", "--no-header", "--delimiter", ";"},
       "a;\"x;\"\"y\";123456789012;7123456789012\n"},
      {"--delimiter |", "n|番号\n,|7123456789012\n", {"check", "--csv", "番号", "--delimiter", "|", "--name", "a|b"},
       "n|番号|\"a|b\"\n,|7123456789012|ok\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CliHarness cli;
    cli.stdin_bytes = c.input;
    const CliRun run = RunAtEveryReadSize(cli, c.args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
  }
}

TEST(CliCsv, AnOverlongRecordPassesThroughWhole) {
  CliHarness cli;
  const std::string memo(3 << 20, 'm');  // 3 MiB: longer than any record kept
  cli.stdin_bytes = "1,\"" + memo + "\",123456789012\n2,x,123456789012\n";
  CliRun run = cli.Run({"complete", "--csv", "3", "--no-header"});
  EXPECT_EQ(run.status, 1);
  // The long record's base is well formed, yet its added field stays empty; the next record is
  // completed as usual.
  EXPECT_EQ(run.out, cli.stdin_bytes.substr(0, cli.stdin_bytes.find('\n')) + ",\n2,x,123456789012,7123456789012\n");
  // The excerpt stops at 100 characters: 3 for the opening 1," and 97 of the memo.
  EXPECT_EQ(run.err, "-:1: bad-csv (record longer than 1 MiB): 1,\"" + memo.substr(0, 97) + "\u2026\n");

  // A plain line of 3 MiB is one wrong record, and the next line is read as usual.
  cli.stdin_bytes = std::string(3 << 20, '7') + "\n7123456789012\n";
  run = cli.Run({"check", "--all"});
  EXPECT_EQ(run.out, std::string(3 << 20, '7') + "\twrong-length\n7123456789012\tok\n");
}

}  // namespace
