// The list window's check of a whole file gives what pelinor-cli gives: the
// saved bytes are its standard output for the same file and options, in
// each encoding a spreadsheet saves; the problems it lists are its reports,
// the counts its summary. A run stopped or refused keeps nothing.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <cstring>
#include <stop_token>

#include "cli_harness.h"
#include "command_line_view.h"
#include "list/list_check.h"
#include "list_files.h"
#include "memory_source.h"
#include "nta_rows.h"
#include "list/save_checked_file.h"
#include "register/register_folder.h"
#include "text/utf8_path.h"

namespace {

namespace fs = std::filesystem;

// A supplier list as it is typed: numbers of each kind and each mistake, a
// quoted name with a comma, full-width digits, a blank row.
const std::string kList =
    "取引先,会社法人等番号,法人番号\r\n"
    "株式会社テスト,123456789012,7123456789012\r\n"
    "誤り商事,12345678901,7123456789013\r\n"
    "空欄,,\r\n"
    "\"引用,社\",１２３４５６７８９０１２,T７１２３４５６７８９０１２\r\n"
    "文字社,abc,ABC\r\n";

// Lines ending in LF alone, the last without one.
std::string LfOnly(const std::string& text) {
  std::string lf;
  for (const char c : text) {
    if (c != '\r') lf += c;
  }
  // The text has to hold something besides CRs, as pop_back on an empty string is undefined. The
  // character dropped is the LF that ends kList, so rows a and b, each with CRLF, come out as a,
  // LF, b.
  lf.pop_back();
  return lf;
}

// Runs the check with no progress callback and an empty stop token, through which no stop can be
// asked, so the tests that use it see how a run ends by itself.
ListResult Checked(const ListSettings& settings, const Messages& m = EnglishMessages()) {
  return RunListCheck(settings, m, nullptr, {});
}

TEST(ListCheck, SavesWhatTheCommandLineWritesInEachEncoding) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The three files hold the same records, so only the encoding and the separator differ. Replaced
  // turns the comma inside the quoted name into a TAB too, so that field still holds its file's
  // separator and still needs its quotes.
  const std::vector<Case> files = {
      {"UTF-8, LF", LfOnly(kList)},
      {"UTF-8 with BOM", Encoded(Encoding::kUtf8, kList, true)},
      {"Shift_JIS as Excel saves it", Encoded(Encoding::kCp932, kList, false)},
      {"UTF-16LE with BOM, TAB-separated", Encoded(Encoding::kUtf16Le, Replaced(kList, ',', '\t'), true)},
  };
  struct Task {
    ListTask task;
    Column column;
    std::vector<std::string> args;
  };
  // A Column counts from 0 and the command line from 1, so {2, ""} stands beside "3"; a name,
  // where there is one, is what chooses. The first two tasks reach the same column, 法人番号, by
  // number and by name, while complete reads the 12-digit numbers of the second.
  const std::vector<Task> tasks = {
      {ListTask::kCheck, {2, ""}, {"check", "--csv", "3", "list.csv"}},
      {ListTask::kCheck, {0, "法人番号"}, {"check", "--csv", "法人番号", "list.csv"}},
      {ListTask::kComplete, {1, ""}, {"complete", "--csv", "2", "list.csv"}},
  };
  for (const Case& file : files) {
    for (const Task& task : tasks) {
      SCOPED_TRACE(std::string(file.name) + ": " + task.args[0] + " " + task.args[2]);
      const TestFolder folder;
      ListSettings settings;
      settings.input = folder.Write("取引先一覧.csv", file.bytes);
      settings.task = task.task;
      settings.number_column = task.column;
      const ListResult result = Checked(settings);
      ASSERT_EQ(result.status, ListStatus::kDone) << result.message;

      CliHarness cli;
      cli.files["list.csv"] = file.bytes;
      const CliRun run = cli.Run(task.args);
      EXPECT_EQ(Saved(folder, result), run.out);
      // The command line was given the file as list.csv while the one on disk has a Japanese name,
      // so ReportsOf gets the name the command line's reports use. Its last argument is true for
      // check and false for complete.
      EXPECT_EQ(ReportsOf(result, "list.csv", EnglishMessages(), task.task == ListTask::kCheck), run.err);
      // Every record counted once, under its verdict.
      std::uint64_t counted = 0;
      for (const std::uint64_t count : result.summary.by_verdict) counted += count;
      EXPECT_EQ(counted, result.summary.records);
      // Together with the sum above this makes all the verdicts but kOk add up to summary.invalid.
      EXPECT_EQ(result.summary.by_verdict[static_cast<std::size_t>(Verdict::kOk)],
                result.summary.records - result.summary.invalid);
    }
  }
}

TEST(ListCheck, ChecksAgainstTheRegisterAsTheCommandLineDoes) {
  const TestFolder folder;
  const std::string active = std::to_string(NumberOfBase(100000000001));
  const std::string closed = std::to_string(NumberOfBase(100000000002));
  const std::string unknown = std::to_string(NumberOfBase(100000000004));
  std::string full = "\xEF\xBB\xBF";
  const std::array<std::array<std::string, 4>, 2> rows = {{{active, "01", "株式会社サンプル", ""},
                                                           {closed, "21", "有限会社閉店", "2024-03-31"}}};
  // The active row gets sequence 1 and the closed one 2. A close cause goes only with a close
  // date, so the active row leaves both empty. `unknown` gets no row, which is what makes it
  // unregistered.
  for (const auto& [number, process, name, close_date] : rows) {
    NtaRowText row;
    row.sequence = number == active ? 1 : 2;
    row.updated = "2026-11-30";
    row.number = number;
    row.process = process;
    row.name = name;
    row.close_date = close_date;
    row.close_cause = close_date.empty() ? "" : "01";
    full += row.Csv();
  }
  CliHarness cli;
  cli.files["13_tokyo_all_20261130.csv"] = full;
  const std::string register_folder = folder.Path("register");
  // The import takes the CSV from the harness's files but writes the register to a real folder,
  // since RunListCheck reads it from there below.
  ASSERT_EQ(cli.Run({"register", "import", "--register-dir", register_folder, "13_tokyo_all_20261130.csv"}).status, 0);

  const std::string list = "取引先,法人番号\r\n㈱ｻﾝﾌﾟﾙ," + active + "\r\n別の会社," + active + "\r\n閉店," + closed +
                           "\r\n未登録," + unknown + "\r\n";
  cli.files["list.csv"] = list;
  ListSettings settings;
  settings.input = folder.Write("list.csv", list);
  settings.number_column = {1, ""};
  settings.use_registers = true;
  settings.register_folder = register_folder;
  settings.name_column = Column{0, "取引先"};
  const ListResult result = Checked(settings);
  ASSERT_EQ(result.status, ListStatus::kDone) << result.message;
  const CliRun run = cli.Run({"check", "--register", "--register-dir", register_folder, "--csv", "2", "--name-column",
                              "取引先", "list.csv"});
  EXPECT_EQ(Saved(folder, result), run.out);
  EXPECT_EQ(ReportsOf(result, "list.csv", EnglishMessages(), true), run.err);
  // Only 別の会社 counts: it carries the active number under another name. ㈱ｻﾝﾌﾟﾙ, in half-width kana
  // with the one-character ㈱, has to match the register's 株式会社サンプル, and the closed and the
  // unregistered row get verdicts other than a name mismatch.
  EXPECT_EQ(result.summary.by_verdict[static_cast<std::size_t>(Verdict::kNameMismatch)], 1u);
}

TEST(ListCheck, ARegisterNotImportedIsSaidBeforeAnythingIsRead) {
  const TestFolder folder;
  ListSettings settings;
  settings.input = folder.Write("list.csv", "法人番号\n7123456789012\n");
  settings.use_registers = true;
  settings.register_folder = folder.Path("none");
  CliHarness cli;
  cli.files["list.csv"] = ReadBytes(settings.input);
  for (const bool named : {false, true}) {  // the folder pelinor-cli finds by itself, or one named to it
    SCOPED_TRACE(named);
    // Unnamed, the command line has to find the missing folder through the harness's variable;
    // named, the variable is emptied so that only --register-dir can lead there.
    cli.register_dir_variable = named ? "" : settings.register_folder;
    const CliRun run = named ? cli.Run({"check", "--register-dir", settings.register_folder, "--register", "--csv", "1",
                                        "list.csv"})
                             : cli.Run({"check", "--register", "--csv", "1", "list.csv"});
    settings.register_folder_named = named;
    const ListResult result = Checked(settings);
    EXPECT_EQ(result.status, ListStatus::kFailed);
    // The same in the window's terms: what to do in 「登録簿」, where the
    // command line names its command.
    EXPECT_EQ(result.message, Format(EnglishMessages().no_register_window, {settings.register_folder}));
    EXPECT_NE(run.err.find("'pelinor-cli register import"), std::string::npos) << run.err;
    EXPECT_FALSE(result.output);
  }
}

// A register that cannot be read stops the check, said in the window's
// terms; the command line says the same naming its command.
TEST(ListCheck, ARegisterThatCannotBeReadIsSaidInTheWindowsTerms) {
  const TestFolder folder;
  NtaRowText row;
  row.number = std::to_string(NumberOfBase(100000000001));
  CliHarness cli;
  cli.files["13_tokyo_all_20261130.csv"] = row.Csv();
  const std::string register_folder = folder.Path("register");
  ASSERT_EQ(cli.Run({"register", "import", "--register-dir", register_folder, "13_tokyo_all_20261130.csv"}).status, 0);
  CurrentFiles current;
  std::string detail;
  ASSERT_EQ(ReadCurrentFiles(register_folder, current, detail), CurrentListing::kListed);
  // ReadCurrentFiles gives the path of the index the register now uses, so the import has to come
  // first. One byte off its end is enough for the index to be refused as truncated, by the window
  // and by the command line alike.
  fs::resize_file(PathOf(current.corporations), fs::file_size(PathOf(current.corporations)) - 1);
  ListSettings settings;
  settings.input = folder.Write("list.csv", "法人番号\n" + row.number + "\n");
  cli.files["list.csv"] = ReadBytes(settings.input);
  settings.use_registers = true;
  settings.register_folder = register_folder;
  for (const bool japanese : {false, true}) {
    SCOPED_TRACE(japanese ? "Japanese" : "English");
    const Messages& m = japanese ? JapaneseMessages() : EnglishMessages();
    const ListResult result = Checked(settings, m);
    EXPECT_EQ(result.status, ListStatus::kFailed);
    EXPECT_EQ(result.message, Format(m.register_refused_window, {current.corporations, m.index_truncated}));
    cli.japanese = japanese;
    const CliRun run = cli.Run({"check", "--register", "--register-dir", register_folder, "--csv", "1", "list.csv"});
    EXPECT_EQ(run.status, 2);
    // The command line's text takes a third value the window's lacks: the --register-dir option,
    // with its leading space, for the command it names.
    EXPECT_EQ(ProblemText(run.err), Format(m.register_refused, {current.corporations, m.index_truncated,
                                                                " --register-dir " + register_folder}));
  }
}

// A list long enough for the run to look at its stop token on the way.
std::string LongList() {
  std::string list = "法人番号\n";
  // Rows with an even i hold a right number and the others a wrong one, 10000 of each. The header
  // takes 13 bytes in UTF-8 and each row 14, so the list is 13 + 20000 * 14 = 280013 bytes.
  for (int i = 0; i < 20000; ++i) list += i % 2 == 0 ? "7123456789012\n" : "7123456789013\n";
  return list;
}

TEST(ListCheck, AStoppedRunKeepsNothing) {
  const TestFolder folder;
  ListSettings settings;
  settings.input = folder.Write("list.csv", LongList());
  const std::uint64_t size = ReadBytes(settings.input).size();
  for (const int stop_at : {1, 2}) {  // before the first record; after some thousands
    SCOPED_TRACE(stop_at);
    std::stop_source stop;
    int calls = 0;
    std::uint64_t last_done = 0;
    // The callback asks for the stop from inside the run, on its first or second call, so the stop
    // falls at a known point without a second thread. The locals it captures by reference outlive
    // the call.
    const ListResult result = RunListCheck(settings, EnglishMessages(), [&](std::uint64_t done, std::uint64_t total) {
      EXPECT_EQ(total, size);
      EXPECT_FALSE(folder.TemporaryFiles().empty());  // the output so far, where it is looked for afterwards
      last_done = done;
      if (++calls == stop_at) stop.request_stop();
    }, stop.get_token());
    EXPECT_EQ(result.status, ListStatus::kCancelled);
    EXPECT_EQ(result.message, EnglishMessages().list_cancelled);
    EXPECT_FALSE(result.output);
    // Every other row is wrong, so by the second call the run has met problems; a stopped run must
    // drop them too, not hand over a partial list.
    EXPECT_TRUE(result.problems.empty());
    EXPECT_LT(last_done, size);
    // Overwriting is allowed here, so the missing output is the only reason left to refuse.
    EXPECT_EQ(SaveCheckedFile(result, folder.Path("out.csv"), true, EnglishMessages()).status, SaveStatus::kNothingToSave);
    EXPECT_FALSE(Exists(folder.Path("out.csv")));
    EXPECT_TRUE(folder.TemporaryFiles().empty());
  }
  // The same run not stopped goes to the end.
  const ListResult whole = RunListCheck(settings, EnglishMessages(), nullptr, {});
  EXPECT_EQ(whole.status, ListStatus::kDone);
  EXPECT_EQ(whole.summary.records, 20000u);
  EXPECT_EQ(whole.problems.size(), 10000u);
}

TEST(ListCheck, BadInputIsSaidInEachLanguageAndNothingIsKept) {
  const std::string list = LongList();
  for (const Messages* m : {&EnglishMessages(), &JapaneseMessages()}) {
    const TestFolder folder;
    const std::string empty = folder.Write("empty.csv", "");
    const std::string bom = folder.Write("bom.csv", "\xEF\xBB\xBF");
    const std::string numbers = folder.Write("numbers.csv", "番号,名前\r\n7123456789012,A\r\n");
    const std::string missing = folder.Path("missing.csv");
    // Whole while its head is read and its size taken, cut short by the
    // time it is checked.
    int opened = 0;
    // The first two opens get the whole list and each later one its first 140006 bytes, which end
    // 7 bytes into a row. This rests on RunListCheck opening the file twice before the pass that
    // checks it; if that changes, the 2 has to change with it.
    const FileOpener cut_while_read = [&](const std::string&, std::string&) {
      return std::make_unique<MemorySource>(++opened <= 2 ? list : list.substr(0, list.size() / 2));
    };
    struct Case {
      const char* name;
      std::string path;
      std::size_t column;
      const char* column_name;  // "" for a column by number
      std::string message;
      FileOpener open = nullptr;
    };
    // Index 2 is asked of a file with two columns, so the message is given "3", counted from 1,
    // and the width "2". The first five cases use paths in the test's folder and have no opener;
    // the last two name list.csv, which is not in the folder, and get their bytes from their
    // opener.
    const Case cases[] = {
        {"an empty file", empty, 0, "", Format(m->list_empty_file, {empty})},
        {"a file of just a BOM", bom, 0, "", Format(m->list_empty_file, {bom})},
        {"no column of that name", numbers, 0, "法人番号", Format(m->no_such_column, {numbers, "法人番号", "番号, 名前"})},
        {"no column of that number", numbers, 2, "", Format(m->list_no_column, {numbers, "3", "2"})},
        {"no such file", missing, 0, "", Format(m->cannot_open, {missing, std::strerror(ENOENT)})},
        {"a file gone while it is read", "list.csv", 0, "", Format(m->read_failed, {"list.csv"}),
         [&](const std::string&, std::string&) { return std::make_unique<MemorySource>(list, 4096, list.size() / 2); }},
        {"a file cut short while it is read", "list.csv", 0, "", Format(m->list_file_changed, {"list.csv"}),
         cut_while_read},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      ListSettings settings;
      settings.input = c.path;
      settings.number_column = Column{c.column, c.column_name};
      settings.open = c.open;
      const ListResult result = Checked(settings, *m);
      EXPECT_EQ(result.status, ListStatus::kFailed);
      EXPECT_EQ(result.message, c.message);
      EXPECT_FALSE(result.output);
      EXPECT_TRUE(folder.TemporaryFiles().empty());
    }
  }
}

}  // namespace
