// complete and check on plain lists: output, reports, exit status, files.
#include <gtest/gtest.h>

#include "cli_harness.h"

namespace {

TEST(CliLines, CompleteWritesOneLinePerRecordInOrder) {
  CliHarness cli;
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
  EXPECT_EQ(run.out,
            "7123456789012\n"
            "9010401012345\r\n"  // each line keeps its own ending
            "7123456789012\n"
            "\n"
            "\n"
            "\n"
            "5835678256246\n");  // a missing ending becomes the last one seen
  EXPECT_EQ(run.err,
            "-:4: wrong-length: 12345678901\n"
            "-:5: wrong-length: \n"
            "-:6: not-a-number: 12345678901a\n");
}

TEST(CliLines, CheckReportsInvalidRecordsAndASummary) {
  CliHarness cli;
  cli.stdin_bytes =
      "7123456789013\n"
      "T5835678256246\n"
      "7000012050002\n"
      "t4011001098993\n"
      "T 7123-4567-89012\n"
      "T712345678901\n"
      "七一二三四五六七八九〇一二\n";
  CliRun run = RunAtEveryReadSize(cli, {"check"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "-:1: wrong-check-digit (expected 6): 7123456789013\n"
            "-:6: wrong-length: T712345678901\n"
            "-:7: not-a-number: 七一二三四五六七八九〇一二\n");
  EXPECT_EQ(run.err, "7 records read, 3 invalid\n");

  run = RunAtEveryReadSize(cli, {"check", "--all"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "7123456789013\twrong-check-digit\n"
            "T5835678256246\tok\n"
            "7000012050002\tok\n"
            "t4011001098993\tok\n"
            "T 7123-4567-89012\tok\n"
            "T712345678901\twrong-length\n"
            "七一二三四五六七八九〇一二\tnot-a-number\n");
  EXPECT_EQ(run.err, "7 records read, 3 invalid\n");

  cli.stdin_bytes = "7123456789012\r\n5835678256246\r\n";
  run = cli.Run({"check"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "2 records read, 0 invalid\n");
}

TEST(CliLines, ReadsSeveralFilesAndStandardInputAndGoesOnPastAMissingOne) {
  CliHarness cli;
  cli.files["a.txt"] = "123456789012\n";
  cli.files["/data/b.txt"] = "12345678901\n835678256246\n";  // a name with a slash first is a file, on Windows too
  cli.stdin_bytes = "000012050002\n";
  CliRun run = cli.Run({"complete", "a.txt", "-", "/data/b.txt"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "7123456789012\n7000012050002\n\n5835678256246\n");
  EXPECT_EQ(run.err, "/data/b.txt:1: wrong-length: 12345678901\n");

  run = cli.Run({"complete", "a.txt", "missing.txt", "a.txt"});
  EXPECT_EQ(run.status, 2);  // an input that cannot be read outweighs everything else
  EXPECT_EQ(run.out, "7123456789012\n7123456789012\n");
  EXPECT_EQ(run.err, "pelinor-cli: missing.txt: cannot open: No such file or directory\n");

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
  EXPECT_EQ(run.out,
            "-:1: not-a-number: \\x1B[31m7123456789012\\x07\n"
            "-:2: not-a-number: " + std::string(100, 'x') + "\u2026\n");
}

TEST(CliLines, AnswersInJapaneseWithTheSameKeywords) {
  CliHarness cli;
  cli.japanese = true;
  cli.stdin_bytes = "7123456789013\n";
  CliRun run = cli.Run({"check"});
  EXPECT_EQ(run.out, "-:1: wrong-check-digit (正しくは 6): 7123456789013\n");
  EXPECT_EQ(run.err, "1 件読み込み、うち 1 件が正しくありません\n");
  run = cli.Run({"check", "--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("使い方: pelinor-cli check"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("--all"), std::string::npos);
}

TEST(CliLines, HelpVersionAndUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* in_out;  // a piece the standard output must hold
    const char* in_err;  // and the error output
  };
  const std::vector<Case> cases = {
      {{"--help"}, 0, "Usage: pelinor-cli [OPTIONS] SUBCOMMAND", ""},
      {{"complete", "--help"}, 0, "--csv COLUMN", ""},
      {{"--version"}, 0, "pelinor-cli " PELINOR_VERSION, ""},
      {{}, 2, "", "A subcommand is required"},
      {{"verify"}, 2, "", "unknown command verify: use complete, check, lookup or register"},
      {{"register"}, 2, "", "A subcommand is required"},
      {{"register", "import"}, 2, "", "files is required"},
      {{"check", "--csv", "1", "--name-column", "2"}, 2, "", "--name-column needs --csv and --register"},
      {{"lookup", "7123456789012"}, 2, "", "no folder for the register: set XDG_DATA_HOME or HOME"},
      {{"check", "--register"}, 2, "", "no folder for the register"},
      {{"complete", "--all"}, 2, "", "--all"},
      {{"check", "--csv"}, 2, "", "--csv"},
      {{"check", "--csv", "0"}, 2, "", "--csv takes a column number from 1 or a header name"},
      {{"check", "--csv", "name", "--no-header"}, 2, "", "a column name needs a header row"},
      {{"check", "--encoding", "latin1"}, 2, "", "unknown encoding latin1"},
  };
  CliHarness cli;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.front() + " " + (c.args.size() > 1 ? c.args[1] : ""));
    const CliRun run = cli.Run(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.out.find(c.in_out), std::string::npos) << run.out;
    EXPECT_NE(run.err.find(c.in_err), std::string::npos) << run.err;
  }
}

}  // namespace
