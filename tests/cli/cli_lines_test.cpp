// complete and check on plain lists: output, reports, exit status, files.
#include <gtest/gtest.h>

#include "cli_harness.h"
#include "engine/verdict.h"

namespace {

// Feeds whole command lines to an in-memory harness and compares standard output, standard error
// and exit status as exact text, or as a piece of text where only the wording of a message
// matters. Input reaches a run through the harness's standard input bytes or its map of named
// files, and what comes back is a CliRun. Three statuses recur: 0 when nothing is wrong, 1 when a
// record is invalid, 2 when the command line or an input cannot be used. A harness is reused
// within a test, so what one step sets stays for the next.
TEST(CliLines, CompleteWritesOneLinePerRecordInOrder) {
  CliHarness cli;
  // Hyphens are dropped and full-width digits read as ASCII ones. The check digit goes in front:
  // weights 1 and 2 alternate from the right, and the sum's remainder by 9 is taken from 9. For
  // 123456789012 the sum is 74, the remainder 2, the digit 7. For 010401012345 the sum is 27, the
  // remainder 0, so the digit is 9 and never 0.
  cli.stdin_bytes =
      "123456789012\n"
      "0104-01-012345\r\n"
      "１２３４５６７８９０１２\n"
      "12345678901\n"
      "\n"
      "12345678901a\n"
      "835678256246";  // no line ending at the end
  const CliRun run = RunAtEveryReadSize(cli, {"complete"});
  EXPECT_EQ(run.status, 1);
  // Records that cannot be completed still give a line, an empty one, so line n of the output
  // answers line n of the input.
  EXPECT_EQ(run.out,
            "7123456789012\n"
            "9010401012345\r\n"  // each line keeps its own ending
            "7123456789012\n"
            "\n"
            "\n"
            "\n"
            "5835678256246\n");  // a missing ending becomes the last one seen
  // "-" stands for standard input, and lines are counted from 1. The reason goes to standard error
  // alone, which keeps the output a plain column of numbers.
  EXPECT_EQ(run.err,
            "-:4: wrong-length: 12345678901\n"
            "-:5: empty\n"
            "-:6: not-a-number: 12345678901a\n");
}

TEST(CliLines, CheckReportsInvalidRecordsAndASummary) {
  CliHarness cli;
  // Here the check digit is already there. 7123456789013 has the sum 75, remainder 3, so 9 - 3 = 6
  // is expected where 7 stands. The T may be of either case, and spaces around the record and
  // hyphens within it are allowed.
  cli.stdin_bytes =
      "7123456789013\n"
      "T5835678256246\n"
      "7000012050002\n"
      "t4011001098993\n"
      " T7123-4567-89012 \n"
      "T712345678901\n"
      "七一二三四五六七八九〇一二\n"
      "T 7123456789012\n";  // a T stands directly before the digits
  CliRun run = RunAtEveryReadSize(cli, {"check"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "-:1: wrong-check-digit (expected 6): 7123456789013\n"
            "-:6: wrong-length: T712345678901\n"
            "-:7: not-a-number: 七一二三四五六七八九〇一二\n"
            "-:8: not-a-number: T 7123456789012\n");
  EXPECT_EQ(run.err, "8 records read, 4 invalid\n");

  run = RunAtEveryReadSize(cli, {"check", "--all"});
  EXPECT_EQ(run.status, 1);
  // With --all each record comes back as it was typed, spaces included, then a tab and the
  // keyword. The expected digit is left out, so the second column holds nothing but a keyword.
  EXPECT_EQ(run.out,
            "7123456789013\twrong-check-digit\n"
            "T5835678256246\tok\n"
            "7000012050002\tok\n"
            "t4011001098993\tok\n"
            " T7123-4567-89012 \tok\n"
            "T712345678901\twrong-length\n"
            "七一二三四五六七八九〇一二\tnot-a-number\n"
            "T 7123456789012\tnot-a-number\n");
  EXPECT_EQ(run.err, "8 records read, 4 invalid\n");

  // A count of one takes the singular, "1 record".
  cli.stdin_bytes = "7123456789012\n";
  EXPECT_EQ(cli.Run({"check"}).err, "1 record read, 0 invalid\n");

  // The CR of a CR LF belongs to the line ending; counted as part of the record it would make both
  // numbers invalid.
  cli.stdin_bytes = "7123456789012\r\n5835678256246\r\n";
  run = cli.Run({"check"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "2 records read, 0 invalid\n");
}

// A blank record is empty, not a wrong number; --skip-empty leaves it
// unjudged but keeps its place in the output.
TEST(CliLines, BlankRecordsAreEmptyOrSkipped) {
  struct Case {
    std::string input;
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
  };
  // The third line holds a space and the ideographic space U+3000, so a blank record need not have
  // zero length.
  const std::string lines = "123456789012\n\n \u3000\r\n835678256246\n";
  const std::string table = "id,番号\n1,\n2,\"  \"\n\n3,123456789012\n";
  const std::vector<Case> cases = {
      {lines, {"complete"}, 1, "7123456789012\n\n\r\n5835678256246\n", "-:2: empty\n-:3: empty\n"},
      {lines, {"complete", "--skip-empty"}, 0, "7123456789012\n\n\r\n5835678256246\n", ""},
      {"7123456789012\n\n", {"check"}, 1, "-:2: empty\n", "2 records read, 1 invalid\n"},
      {"7123456789012\n\n", {"check", "--all", "--skip-empty"}, 0, "7123456789012\tok\n\t\n", "2 records read, 0 invalid\n"},
      {table, {"complete", "--csv", "番号"}, 1,
       "id,番号,corporate_number\n1,,\n2,\"  \",\n,\n3,123456789012,7123456789012\n", "-:2: empty\n-:3: empty\n-:4: empty\n"},
      {table, {"check", "--csv", "番号", "--skip-empty"}, 1,
       "id,番号,check\n1,,\n2,\"  \",\n,\n3,123456789012,wrong-length\n",
       "-:5: wrong-length: 123456789012\n4 records read, 1 invalid\n"},
  };
  for (const Case& c : cases) {
    // front() and back() need at least one argument, so a case added here cannot have an empty
    // list.
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    CliHarness cli;
    cli.stdin_bytes = c.input;
    const CliRun run = RunAtEveryReadSize(cli, c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

// Old Mac programs end lines with CR alone; CR LF stays one line end, and
// each record keeps its own ending.
TEST(CliLines, ALoneCrEndsALine) {
  CliHarness cli;
  cli.stdin_bytes = "123456789012\r835678256246\r\n12345678901\r000012050002\r";
  CliRun run = RunAtEveryReadSize(cli, {"complete"});
  EXPECT_EQ(run.status, 1);
  // The third record has 11 digits, so only its CR is written. That is the CR standing alone
  // between the CR LF of the second line and the 7 of the fourth.
  EXPECT_EQ(run.out, "7123456789012\r5835678256246\r\n\r7000012050002\r");
  EXPECT_EQ(run.err, "-:3: wrong-length: 12345678901\n");

  // A CR inside quotes is data: "a\rb" stays in one field of one record, while the CR after the
  // closing quote ends the row.
  cli.stdin_bytes = "id,番号,memo\r1,123456789012,x\r2,835678256246,\"a\rb\"\r3,000012050002,\"x\"\r";
  run = RunAtEveryReadSize(cli, {"complete", "--csv", "番号"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "id,番号,memo,corporate_number\r1,123456789012,x,7123456789012\r2,835678256246,\"a\rb\",5835678256246\r"
            "3,000012050002,\"x\",7000012050002\r");
}

TEST(CliLines, ReadsSeveralFilesAndStandardInputAndGoesOnPastAMissingOne) {
  CliHarness cli;
  cli.files["a.txt"] = "123456789012\n";
  cli.files["/data/b.txt"] = "12345678901\n835678256246\n";  // a name with a slash first is a file, on Windows too
  cli.stdin_bytes = "000012050002\n";
  // Inputs are read in the order given, with "-" taking its turn between the two files. The output
  // runs on without a break, but line numbers start again at 1 in each file.
  CliRun run = cli.Run({"complete", "a.txt", "-", "/data/b.txt"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "7123456789012\n7000012050002\n\n5835678256246\n");
  EXPECT_EQ(run.err, "/data/b.txt:1: wrong-length: 12345678901\n");

  // The same file may be named twice and is read twice. The missing one between them writes
  // nothing to the output and does not stop the second reading.
  run = cli.Run({"complete", "a.txt", "missing.txt", "a.txt"});
  EXPECT_EQ(run.status, 2);  // an input that cannot be read outweighs everything else
  EXPECT_EQ(run.out, "7123456789012\n7123456789012\n");
  EXPECT_EQ(run.err, "pelinor-cli: missing.txt: cannot open: No such file or directory\n");

  // An empty file is not a missing one: it opens, holds no records and leaves the status at 0.
  cli.files["empty.txt"] = "";
  run = cli.Run({"check", "empty.txt"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "0 records read, 0 invalid\n");
}

TEST(CliLines, ShowsRecordsSafelyAndShort) {
  CliHarness cli;
  // An escape sequence must not reach the terminal; a long record is cut.
  cli.stdin_bytes = "\x1b[31m7123456789012\x07\n" + std::string(150, 'x') + "\n";
  const CliRun run = cli.Run({"check"});
  // A control byte is written as \x and two upper-case hex digits, so the bell becomes \x07, while
  // the printable "[31m" after the escape stays as it is. The 150 letters are cut to 100 and a
  // single ellipsis character.
  EXPECT_EQ(run.out,
            "-:1: not-a-number: \\x1B[31m7123456789012\\x07\n"
            "-:2: not-a-number: " + std::string(100, 'x') + "\u2026\n");
}

TEST(CliLines, AnswersInJapaneseWithTheSameKeywords) {
  CliHarness cli;
  cli.japanese = true;
  cli.stdin_bytes = "7123456789013\n";
  CliRun run = cli.Run({"check"});
  // The message around it is translated, but the keyword wrong-check-digit is not, so a program
  // that looks for it works in either language.
  EXPECT_EQ(run.out, "-:1: wrong-check-digit (正しくは 6): 7123456789013\n");
  EXPECT_EQ(run.err, "1 件読み込み、うち 1 件が正しくありません\n");
  run = cli.Run({"check", "--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("使い方: pelinor-cli check [オプション]"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\nオプション:\n"), std::string::npos) << run.out;
  // The English heading must be gone, not merely joined by the Japanese one.
  EXPECT_EQ(run.out.find("Options"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("--all"), std::string::npos);
  // The parser's own errors too.
  run = cli.Run({"check", "--bogus"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "pelinor-cli: ここでは使えない引数です: --bogus\n'pelinor-cli --help' で使い方を表示します。\n");
  // Comparing the position with 0 asks that the error output begins with this message; the checks
  // against npos accept it anywhere.
  EXPECT_EQ(cli.Run({"check", "--csv"}).err.find("pelinor-cli: --csv には値を指定してください\n"), 0u);
  EXPECT_NE(cli.Run({}).err.find("サブコマンドを指定してください"), std::string::npos);
  EXPECT_NE(cli.Run({"register", "import"}).err.find("files を指定してください"), std::string::npos);
  EXPECT_EQ(cli.Run({"verify"}).err.find("pelinor-cli: 不明なコマンド verify: complete, check, lookup, find, register のいずれか"), 0u);
}

TEST(CliLines, HelpVersionAndUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* in_out;  // a piece the standard output must hold
    const char* in_err;  // and the error output
  };
  // Each row breaks one rule, and the text names the options concerned. 2026-02-30 has the shape
  // of a date but is no day of the calendar. The lookup row without a folder relies on the harness
  // supplying no default one. PELINOR_VERSION is joined to the literal before it, so it must
  // expand to a string literal.
  const std::vector<Case> cases = {
      {{"--help"}, 0, "Usage: pelinor-cli [OPTIONS] SUBCOMMAND", ""},
      {{"complete", "--help"}, 0, "--csv COLUMN", ""},
      {{"check", "--help"}, 0, "--register-dir DIR", ""},
      {{"lookup", "--help"}, 0, "--register-dir DIR", ""},
      {{"--version"}, 0, "pelinor-cli " PELINOR_VERSION, ""},
      {{}, 2, "", "A subcommand is required"},
      {{"verify"}, 2, "", "unknown command verify: use complete, check, lookup, find or register"},
      {{"register"}, 2, "", "A subcommand is required"},
      {{"register", "import"}, 2, "", "files is required"},
      {{"check", "--csv", "1", "--name-column", "2"}, 2, "", "--name-column needs --csv and --register"},
      {{"lookup", "7123456789012"}, 2, "", "no folder for the register: set XDG_DATA_HOME or HOME"},
      {{"check", "--register"}, 2, "", "no folder for the register"},
      {{"complete", "--all"}, 2, "", "--all"},
      {{"check", "--csv"}, 2, "", "--csv"},
      {{"check", "--csv", "0"}, 2, "", "--csv takes a column number from 1 or a header name"},
      {{"check", "--tsv", "0"}, 2, "", "--tsv takes a column number from 1 or a header name"},
      // before the register is opened, with the same rule as --csv
      {{"check", "--csv", "1", "--register", "--name-column", "0"}, 2, "",
       "--name-column takes a column number from 1 or a header name"},
      {{"check", "--register-dir", "d"}, 2, "", "--register-dir needs --register"},
      {{"check", "--date", "2026-11-01"}, 2, "", "--date needs --register"},
      {{"check", "--register", "--date", "2026-02-30"}, 2, "", "--date takes a date such as 2026-11-01 or 令和8年11月1日, not '2026-02-30'"},
      {{"check", "--register", "--date-column", "2"}, 2, "", "--date-column needs --csv and --register"},
      {{"check", "--register", "--csv", "1", "--date-column", "2", "--date", "2026-11-01"}, 2, "",
       "--date and --date-column cannot be used together"},
      {{"check", "--register=a", "--register-dir", "b"}, 2, "", "--register-dir and --register=DIR cannot be used together"},
      {{"lookup", "--register", "a", "--register-dir", "b"}, 2, "", "--register-dir and --register cannot be used together"},
      {{"check", "--register", "--register-dir", "no-such-folder"}, 2, "",
       "no register in no-such-folder: import one with 'pelinor-cli register import --register-dir no-such-folder FILE'"},
      {{"check", "--csv", "name", "--no-header"}, 2, "", "a column name needs a header row"},
      // options that shape a table do nothing without one
      {{"check", "--no-header"}, 2, "", "--no-header needs --csv or --tsv"},
      {{"complete", "--name", "n"}, 2, "", "--name needs --csv or --tsv"},
      {{"check", "--delimiter", ";"}, 2, "", "--delimiter needs --csv or --tsv"},
      {{"check", "--csv", "1", "--delimiter", ";;"}, 2, "", "--delimiter takes one ASCII character"},
      {{"check", "--csv", "1", "--delimiter", "\""}, 2, "", "--delimiter takes one ASCII character"},
      {{"check", "--tsv", "1", "--csv", "1"}, 2, "", "--tsv and --csv cannot be used together"},
      {{"check", "--bogus", "x"}, 2, "", "pelinor-cli: not expected here: --bogus"},
      {{"check", "--encoding", "latin1"}, 2, "", "unknown encoding latin1"},
  };
  // One harness serves all the rows, since none of them gives it input or changes its settings.
  CliHarness cli;
  for (const Case& c : cases) {
    // The bare command has no arguments, so the list is tested before front() is called, and its
    // size before the second element is read.
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.front() + " " + (c.args.size() > 1 ? c.args[1] : ""));
    const CliRun run = cli.Run(c.args);
    EXPECT_EQ(run.status, c.status);
    // A piece is looked for instead of the whole text, so the rest of the help may change without
    // touching these rows.
    EXPECT_NE(run.out.find(c.in_out), std::string::npos) << run.out;
    EXPECT_NE(run.err.find(c.in_err), std::string::npos) << run.err;
  }
}

// PELINOR_REGISTER_DIR names the folder where no option does; a folder it
// names is not repeated in the commands suggested.
TEST(CliLines, RegisterDirVariable) {
  CliHarness cli;
  cli.register_dir_variable = "no-such-folder";
  // The suggested command has no --register-dir, because the variable will lead the next run to
  // the same folder. Comparing the whole text proves the option is absent.
  EXPECT_EQ(cli.Run({"lookup", "7123456789012"}).err,
            "pelinor-cli: no register in no-such-folder: import one with 'pelinor-cli register import FILE'\n");
  // The option wins over the variable. The colon ends the folder's name, so a longer name that
  // begins with "other" would not match.
  EXPECT_NE(cli.Run({"lookup", "--register-dir", "other", "7123456789012"}).err.find("no register in other:"),
            std::string::npos);
  // Help shows the default in force and the variable it came from.
  EXPECT_NE(cli.Run({"register", "info", "--help"}).out.find("(default: no-such-folder (PELINOR_REGISTER_DIR))"),
            std::string::npos);
}

// These words are output that users' programs read: check --all prints them after the record, and
// the table commands write them in a column. Changing a spelling here changes that output.
TEST(Verdicts, KeywordsAreStable) {
  // The list is written by hand, so a verdict added to the enum is not covered until it gets a
  // row.
  const std::pair<Verdict, const char*> keywords[] = {
      {Verdict::kOk, "ok"}, {Verdict::kWrongLength, "wrong-length"}, {Verdict::kNotANumber, "not-a-number"},
      {Verdict::kWrongCheckDigit, "wrong-check-digit"}, {Verdict::kEmpty, "empty"}, {Verdict::kBadEncoding, "bad-encoding"},
      {Verdict::kBadCsv, "bad-csv"}, {Verdict::kNotRegistered, "not-registered"}, {Verdict::kClosed, "closed"},
      {Verdict::kNameMismatch, "name-mismatch"},
      {Verdict::kNotAnIssuer, "not-an-issuer"}, {Verdict::kNotYetRegistered, "not-yet-registered"},
      {Verdict::kCancelled, "cancelled"}, {Verdict::kExpired, "expired"}, {Verdict::kBadDate, "bad-date"},
      {Verdict::kChanged, "changed"}};
  for (const auto& [verdict, keyword] : keywords) EXPECT_EQ(KeywordOf(verdict), keyword);
  // The strict rule's own verdicts keep their names.
  EXPECT_EQ(VerdictOf(NumberVerdict::kWrongCheckDigit), Verdict::kWrongCheckDigit);
  // NumberVerdict and Verdict are separate enums, so the conversion has to be checked by name; two
  // of its values are checked here.
  EXPECT_EQ(VerdictOf(NumberVerdict::kEmpty), Verdict::kEmpty);
}

}  // namespace
