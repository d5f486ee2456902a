// The list window (Pelinor 一覧チェック) on the real window of this build's
// back end: a file's columns offered, a check run on the worker and read
// back from the summary and the problem list (ten thousand rows at once), a
// run stopped with 「中止」 the one button taking input meanwhile, a click
// answered while a gigabyte is read, the date and name choices taking input
// only where they count, the checked file saved as the engine writes it (a
// file replaced only on Yes; Esc, with no Cancel, does nothing), and a file
// that cannot be checked.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/list_dialog.h"
#include "app/list_text.h"
#include "core/check_digit.h"
#include "list/list_check.h"
#include "register/register_folder.h"
#include "read_bytes.h"
#include "register_indexes.h"
#include "register_variable.h"
#include "list/save_checked_file.h"
#include "tests/dialog/dialog_driver.h"
#include "engine/verdict.h"

namespace {

namespace fs = std::filesystem;

#define EXPECT_TEXT(actual, expected) EXPECT_EQ(ToUtf8(actual), ToUtf8(expected))
#define ASSERT_TEXT(actual, expected) ASSERT_EQ(ToUtf8(actual), ToUtf8(expected))

std::string Utf8(const Text& text) { return ToUtf8(text); }

// A valid corporate number made from its 12-digit base.
std::string Valid(const char16_t* base) { return Utf8(ComposeCorporateNumber(base)); }

// The same number with its check digit moved on by one.
std::string WrongCheckDigit(const char16_t* base) {
  std::string number = Valid(base);
  number[0] = static_cast<char>('0' + (number[0] - '0' + 1) % 10);
  return number;
}

class ListWindow : public testing::Test {
 protected:
  void SetUp() override {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    m_folder = fs::temp_directory_path() / ("pelinor-list-window-" + std::to_string(stamp));
    fs::create_directories(m_folder);
  }
  void TearDown() override { fs::remove_all(m_folder); }

  fs::path Write(const std::string& name, const std::string& bytes) {
    const fs::path path = m_folder / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // A list of four invoices: one good number, a wrong check digit, one too
  // short, and one that is no number.
  fs::path SmallList() {
    return Write("invoices.csv", "取引先,法人番号,請求日\n"
                                 "甲社," + Valid(u"234567890123") + ",2026-04-01\n"
                                 "乙社," + WrongCheckDigit(u"345678901234") + ",2026-04-02\n"
                                 "丙社,12345,2026-04-03\n"
                                 "丁社,abc,2026-04-04\n");
  }

  // Rows enough that a run is still reading when the test acts on it:
  // millions of valid numbers, written a million at a time.
  fs::path LongList(int millions) {
    const std::string line = Valid(u"234567890123") + "\n";
    std::string block;
    block.reserve(line.size() * 1'000'000);
    for (int i = 0; i < 1'000'000; ++i) block += line;
    const fs::path path = m_folder / "long.csv";
    std::ofstream out(path, std::ios::binary);
    out << "法人番号\n";
    for (int i = 0; i < millions; ++i) out.write(block.data(), static_cast<std::streamsize>(block.size()));
    return path;
  }

  fs::path m_folder;
};

// Opens the window with `file` as the command line would give it.
DialogRun RunListWindow(const fs::path& file, const std::function<void(DialogDriver&)>& scenario) {
  CListCheckDlg dialog(JapaneseWindowMessages());
  dialog.m_strInputFile = TextFromUtf8(file.string());
  return RunDialog([&] { return dialog.DoModal(); }, u"Pelinor 一覧チェック", scenario);
}

// Enter presses the default button, 「チェック」; the run ends on the worker.
bool CheckAndWait(DialogDriver& window, int timeoutMs = 20000) {
  window.Press(Key::Return);
  return window.WaitUntil([&] { return window.ItemText(IDC_SUMMARY).starts_with(u"件数"); }, timeoutMs);
}

TEST_F(ListWindow, OffersTheColumnsOfTheFileItWasStartedWith) {
  const fs::path file = SmallList();
  RunListWindow(file, [&](DialogDriver& window) {
    EXPECT_TEXT(window.ItemText(IDC_INPUT_FILE), TextFromUtf8(file.string()));
    EXPECT_FALSE(window.IsChecked(IDC_NO_HEADER));
    EXPECT_TEXT(window.ItemText(IDC_NUMBER_COLUMN), u"2: 法人番号");
    EXPECT_TEXT(window.ItemText(IDC_DATE_COLUMN), u"3: 請求日");
    EXPECT_TEXT(window.ItemText(IDC_NAME_COLUMN), u"1: 取引先");

    // Tab from the file's field past 「参照」 to the check box; Space ticks it.
    ASSERT_EQ(window.FocusedItem(), IDC_INPUT_FILE);
    window.Press(Key::Tab);
    window.Press(Key::Tab);
    ASSERT_EQ(window.FocusedItem(), IDC_NO_HEADER);
    window.Press(Key::Space);
    EXPECT_TEXT(window.ItemText(IDC_NUMBER_COLUMN), u"2列目") << "the same column, by its number";
    EXPECT_TEXT(window.ItemText(IDC_DATE_COLUMN), u"3列目");
  });
}

TEST_F(ListWindow, ACheckFillsTheSummaryAndTheProblemList) {
  RunListWindow(SmallList(), [&](DialogDriver& window) {
    ASSERT_TRUE(CheckAndWait(window));
    // The verdicts in an accountant's words (the saved file keeps the keywords).
    EXPECT_TEXT(window.ItemText(IDC_SUMMARY),
                u"件数 4　有効 1　問題 3\n正しい\u00A01　 桁数誤り\u00A01　 番号でない\u00A01　 チェックディジット誤り\u00A01");
    EXPECT_EQ(window.ProgressPos(IDC_PROGRESS), 1000);
    const Text expected[][3] = {{u"3", u"チェックディジット誤り", TextFromUtf8(WrongCheckDigit(u"345678901234"))},
                                {u"4", u"桁数誤り", u"12345"},
                                {u"5", u"番号でない", u"abc"}};
    ASSERT_EQ(window.ListRowCount(IDC_PROBLEMS), 3);
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 3; ++column) {
        EXPECT_TEXT(window.ListCell(IDC_PROBLEMS, row, column), expected[row][column]) << row << "," << column;
      }
    }
  });
}

// 行 is the row a spreadsheet shows, the header row 1: an address typed
// with Alt+Enter (a line break inside quotes) makes no row of its own.
TEST_F(ListWindow, RowsAreNumberedAsASpreadsheetNumbersThem) {
  const std::string wrong = WrongCheckDigit(u"345678901234");
  const std::string rows = "\"甲社\n本店\"," + wrong + "\n乙社,abc\n\"丙社\r\n東京都\r\n千代田区\",12345\n";
  const struct {
    const char* what;
    std::string bytes;
    bool noHeader;
    std::vector<std::u16string> shown;
  } files[] = {
      {"under a header", "取引先,法人番号\n" + rows, false, {u"2", u"3", u"4"}},
      {"without one", rows, true, {u"1", u"2", u"3"}},
  };
  for (const auto& file : files) {
    RunListWindow(Write("addresses.csv", file.bytes), [&](DialogDriver& window) {
      if (window.IsChecked(IDC_NO_HEADER) != file.noHeader) window.Click(IDC_NO_HEADER);
      ASSERT_EQ(window.IsChecked(IDC_NO_HEADER), file.noHeader);
      // Tab on to the number column; Down to the second where it is not.
      for (int i = 0; i < 5; ++i) window.Press(Key::Tab);
      ASSERT_EQ(window.FocusedItem(), IDC_NUMBER_COLUMN);
      if (window.ItemText(IDC_NUMBER_COLUMN).starts_with(u"1")) window.Press(Key::Down);
      ASSERT_TEXT(window.ItemText(IDC_NUMBER_COLUMN), file.noHeader ? u"2列目" : u"2: 法人番号");
      window.Click(IDOK);
      ASSERT_TRUE(window.WaitUntil([&] { return window.ItemText(IDC_SUMMARY).starts_with(u"件数"); }, 20000));
      ASSERT_EQ(window.ListRowCount(IDC_PROBLEMS), 3) << file.what;
      for (int row = 0; row < 3; ++row) {
        EXPECT_TEXT(window.ListCell(IDC_PROBLEMS, row, 0), file.shown[static_cast<std::size_t>(row)]) << file.what;
      }
      EXPECT_TEXT(window.ListCell(IDC_PROBLEMS, 0, 2), TextFromUtf8(wrong)) << file.what;
    });
  }
}

// Where the user reads English, both windows speak it: their captions, what
// a check says, and 「登録簿」 opened from the list window.
TEST_F(ListWindow, SpeaksEnglishWhereTheUserReadsEnglish) {
  const fs::path registers = m_folder / "registers";
  SetRegisterVariable(registers.string());
  CListCheckDlg dialog(EnglishWindowMessages());
  dialog.m_strInputFile = TextFromUtf8(SmallList().string());
  bool registersOpened = false;
  RunDialog([&] { return dialog.DoModal(); }, u"Pelinor List Check", [&](DialogDriver& window) {
    const std::pair<int, const char16_t*> captions[] = {
        {IDC_INPUT_FILE_LABEL, u"Input &file"}, {IDC_NO_HEADER, u"No &header row"},
        {IDC_SKIP_EMPTY, u"Skip &empty cells"}, {IDC_USE_REGISTER, u"Check against the &registers"},
        {IDC_DATE_NOTE, u"Blank: today"},       {IDOK, u"&Check"},
        {IDC_PROBLEMS_LABEL, u"Rows with prob&lems"}, {IDC_CLOSE, u"Close"},
    };
    for (const auto& [id, caption] : captions) EXPECT_TEXT(window.ItemText(id), caption) << id;
    EXPECT_TEXT(window.ItemText(IDC_TASK), u"Check numbers");
    EXPECT_TEXT(window.ItemText(IDC_NAME_COLUMN), u"1: 取引先");

    window.Press(Key::Return);
    ASSERT_TRUE(window.WaitUntil([&] { return window.ItemText(IDC_SUMMARY).starts_with(u"Records"); }, 20000));
    EXPECT_TEXT(window.ItemText(IDC_SUMMARY), u"Records 4   valid 1   with problems 3\n"
                                              u"valid\u00A01   wrong\u00A0length\u00A01   not\u00A0a\u00A0number\u00A01   wrong\u00A0check\u00A0digit\u00A01");
    EXPECT_TEXT(window.ListCell(IDC_PROBLEMS, 0, 1), u"wrong check digit");

    // No header row: the columns by their numbers.
    window.Click(IDC_NO_HEADER);
    ASSERT_TRUE(window.IsChecked(IDC_NO_HEADER));
    EXPECT_TEXT(window.ItemText(IDC_NUMBER_COLUMN), u"column 2");

    RunDialog(
        [&] {
          window.Click(IDC_REGISTERS);
          return 0;
        },
        u"Registers",
        [&](DialogDriver& registersWindow) {
          registersOpened = true;
          EXPECT_TEXT(registersWindow.ItemText(IDC_CORPORATIONS_LABEL), u"Corporate numbers");
          EXPECT_TEXT(registersWindow.ItemText(IDC_CORPORATIONS_STATE), u"Not imported yet");
          EXPECT_TEXT(registersWindow.ItemText(IDC_IMPORT), u"&Import...");
          registersWindow.Press(Key::Escape);
        });
  });
  EXPECT_TRUE(registersOpened);
  SetRegisterVariable("");
}

// 空欄は無視, as --skip-empty: a blank number cell is no problem, and the
// saved file leaves its verdict empty, as pelinor-cli writes it.
TEST_F(ListWindow, BlankCellsAreLeftUnjudgedWhenSoChosen) {
  const fs::path file = Write("blanks.csv", "取引先,法人番号\n甲社," + Valid(u"234567890123") + "\n乙社,\n丙社,12345\n");
  ListSettings settings;
  settings.input = file.string();
  settings.number_column.index = 1;
  settings.skip_empty = true;
  const ListResult engine = RunListCheck(settings, JapaneseMessages(), nullptr, {});
  const fs::path expected = m_folder / "engine.csv";
  ASSERT_EQ(SaveCheckedFile(engine, expected.string(), false, JapaneseMessages()).status, SaveStatus::kSaved);
  const fs::path target = m_folder / "saved.csv";
  RunListWindow(file, [&](DialogDriver& window) {
    ASSERT_TRUE(CheckAndWait(window));
    EXPECT_TEXT(window.ItemText(IDC_SUMMARY), u"件数 3　有効 1　問題 2\n正しい\u00A01　 桁数誤り\u00A01　 空欄\u00A01");
    // Tab from the file's field past 「参照」 and 「見出し行なし」; Space ticks it.
    window.Press(Key::Tab);
    window.Press(Key::Tab);
    window.Press(Key::Tab);
    ASSERT_EQ(window.FocusedItem(), IDC_SKIP_EMPTY);
    window.Press(Key::Space);
    ASSERT_TRUE(window.IsChecked(IDC_SKIP_EMPTY));
    window.Click(IDOK);
    ASSERT_TRUE(window.WaitUntil([&] { return window.ItemText(IDC_SUMMARY).starts_with(u"件数 3　有効 2"); }, 20000))
        << Utf8(window.ItemText(IDC_SUMMARY));
    // Still counted, as pelinor-cli counts them, but no problem.
    EXPECT_TEXT(window.ItemText(IDC_SUMMARY), u"件数 3　有効 2　問題 1\n正しい\u00A01　 桁数誤り\u00A01　 空欄\u00A01");
    ASSERT_EQ(window.ListRowCount(IDC_PROBLEMS), 1);
    EXPECT_TEXT(window.ListCell(IDC_PROBLEMS, 0, 0), u"4");
    window.AnswerFileDialogsWith(TextFromUtf8(target.string()));
    window.Click(IDC_SAVE);
  });
  EXPECT_EQ(ReadBytes(target), ReadBytes(expected));
}

// The name a checked file is offered under: CSV as CSV, tab-separated text
// (Excel's Unicode text) under its own extension.
TEST(CheckedFileName, KeepsTheExtensionOfTabSeparatedText) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"/a/取引先.csv", u"/a/取引先-checked.csv"},   {u"/a/取引先.txt", u"/a/取引先-checked.txt"},
      {u"C:\\a\\LIST.TXT", u"C:\\a\\LIST-checked.TXT"}, {u"/a/list.tsv", u"/a/list-checked.tsv"},
      {u"/a/list", u"/a/list-checked.csv"},             {u"/a.b/list", u"/a.b/list-checked.csv"},
      {u"/a/list.xlsx.csv", u"/a/list.xlsx-checked.csv"},
  };
  for (const auto& [input, offered] : cases) EXPECT_TEXT(CheckedFileName(input), offered);
}

// Counts as an accountant reads them.
TEST(CountText, SeparatesThousands) {
  const std::pair<std::uint64_t, const char16_t*> cases[] = {
      {0, u"0"}, {999, u"999"}, {1000, u"1,000"}, {11'970'000, u"11,970,000"}, {123'456'789'012, u"123,456,789,012"}};
  for (const auto& [value, text] : cases) EXPECT_TEXT(CountText(value), text);
}

TEST_F(ListWindow, StopAloneTakesInputWhileARunGoesAndEndsItWithNothingKept) {
  // Long enough that 「中止」 comes while it is still being read.
  std::string rows = "法人番号\n";
  const std::string line = Valid(u"234567890123") + "\n";
  rows.reserve(line.size() * 6'000'000);
  for (int i = 0; i < 6'000'000; ++i) rows += line;
  const fs::path file = Write("long.csv", rows);
  const auto buttonsTakingInput = [](DialogDriver& window) {
    return std::vector<bool>{window.IsEnabled(IDOK), window.IsEnabled(IDC_STOP), window.IsEnabled(IDC_SAVE),
                             window.IsEnabled(IDC_REGISTERS)};
  };
  RunListWindow(file, [&](DialogDriver& window) {
    EXPECT_EQ(buttonsTakingInput(window), (std::vector<bool>{true, false, true, true})) << "nothing to stop yet";
    window.Click(IDOK);
    ASSERT_TRUE(window.WaitUntil([&] { return window.ProgressPos(IDC_PROGRESS) > 0; }, 20000))
        << "the window answers while the worker reads";
    EXPECT_EQ(buttonsTakingInput(window), (std::vector<bool>{false, true, false, false})) << "running: 「中止」 alone";
    ASSERT_EQ(window.FocusedItem(), IDC_STOP) << "the focus goes on from 「チェック」";
    window.Press(Key::Space);
    ASSERT_TRUE(window.WaitUntil([&] { return window.ItemText(IDC_SUMMARY) != u"チェックしています…"; }, 20000));
    EXPECT_TEXT(window.ItemText(IDC_SUMMARY), TextFromUtf8(JapaneseMessages().list_cancelled));
    EXPECT_EQ(window.ListRowCount(IDC_PROBLEMS), 0);
    EXPECT_EQ(window.ProgressPos(IDC_PROGRESS), 0);
    EXPECT_EQ(buttonsTakingInput(window), (std::vector<bool>{true, false, true, true})) << "stopped";
    EXPECT_EQ(window.FocusedItem(), IDOK) << "the focus comes back from 「中止」";

    window.Click(IDC_SAVE);
    const std::vector<MessageBoxSeen> boxes = window.TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TEXT(boxes[0].text, TextFromUtf8(JapaneseMessages().list_nothing_to_save));
    EXPECT_TRUE(window.TakeFileDialogs().empty());
  });
}

// Esc stops a run as 「中止」 does and leaves the window open; 「閉じる」
// and the title bar's close ask first, and close only on Yes.
TEST_F(ListWindow, EscStopsARunAndClosingDuringOneAsksFirst) {
  const fs::path file = LongList(6);
  const std::u16string question = u"チェックの途中です。中止して閉じますか？";
  const auto startRun = [](DialogDriver& window) {
    window.Click(IDOK);
    return window.WaitUntil([&] { return window.ProgressPos(IDC_PROGRESS) > 0; }, 20000);
  };
  const DialogRun run = RunListWindow(file, [&](DialogDriver& window) {
    EXPECT_TEXT(window.ItemText(IDC_STOP), u"中止(&A)");
    ASSERT_TRUE(startRun(window));
    window.Press(Key::Escape);
    ASSERT_TRUE(window.WaitUntil([&] { return !window.IsEnabled(IDC_STOP); }, 20000));
    EXPECT_TRUE(window.IsOpen()) << "Esc stops the run, not the window";
    EXPECT_TEXT(window.ItemText(IDC_SUMMARY), TextFromUtf8(JapaneseMessages().list_cancelled));
    EXPECT_TRUE(window.TakeMessageBoxes().empty());

    // Each way of closing, answered No: the run goes on.
    ASSERT_TRUE(startRun(window));
    const std::pair<const char*, std::function<void()>> closings[] = {
        {"「閉じる」 clicked", [&] { window.Click(IDC_CLOSE); }},
        {"the title bar's close", [&] { window.RequestClose(); }},
    };
    window.AnswerMessageBoxesWith({Key::Tab, Key::Return});
    for (const auto& [what, close] : closings) {
      close();
      const std::vector<MessageBoxSeen> boxes = window.TakeMessageBoxes();
      ASSERT_EQ(boxes.size(), 1u) << what;
      EXPECT_TEXT(boxes[0].text, question);
      EXPECT_TRUE(window.IsOpen()) << what;
      EXPECT_TRUE(window.IsEnabled(IDC_STOP)) << what << ": still running";
      EXPECT_TEXT(window.ItemText(IDC_SUMMARY), u"チェックしています…");
    }
    // Yes, the default: closed.
    window.AnswerMessageBoxesWith({});
    window.Click(IDC_CLOSE);
    EXPECT_EQ(window.TakeMessageBoxes().size(), 1u);
    EXPECT_FALSE(window.IsOpen());
  });
  EXPECT_TRUE(run.closedDuringScenario);
  EXPECT_EQ(run.result, IDCANCEL);

  // Without a run, 「閉じる」 and Esc close at once.
  for (const bool escape : {false, true}) {
    const DialogRun idle = RunListWindow(SmallList(), [&](DialogDriver& window) {
      if (escape) window.Press(Key::Escape);
      else window.Click(IDC_CLOSE);
      EXPECT_TRUE(window.TakeMessageBoxes().empty());
    });
    EXPECT_TRUE(idle.closedDuringScenario) << escape;
    EXPECT_EQ(idle.result, IDCANCEL) << escape;
  }
}

// A result is kept only for the file and choices it was checked with:
// another file typed in, or any choice changed, clears it, and 「保存」
// has nothing to save until the next check; a choice changed during a run
// leaves its result shown as the earlier choices', never saved.
TEST_F(ListWindow, ResultsGoWithTheFileAndChoicesTheyWereCheckedWith) {
  const fs::path first = SmallList();
  const fs::path second = Write("suppliers.csv", "番号,取引先\n" + Valid(u"456789012345") + ",戊社\n12,己社\n");
  const auto nothingToSave = [](DialogDriver& window) {
    window.Click(IDC_SAVE);
    const std::vector<MessageBoxSeen> boxes = window.TakeMessageBoxes();
    const bool fileDialog = !window.TakeFileDialogs().empty();
    return boxes.size() == 1 && boxes[0].text == TextFromUtf8(JapaneseMessages().list_nothing_to_save) && !fileDialog;
  };
  RunListWindow(first, [&](DialogDriver& window) {
    // 空欄は無視 by the keyboard: back from 「チェック」 past 登録簿と照合,
    // 番号の列 and 処理; Space turns it.
    const auto toggleSkipEmpty = [&](bool ticked) {
      for (int i = 0; i < 4; ++i) window.Press(Key::BackTab);
      ASSERT_EQ(window.FocusedItem(), IDC_SKIP_EMPTY);
      window.Press(Key::Space);
      ASSERT_EQ(window.IsChecked(IDC_SKIP_EMPTY), ticked);
    };
    // Each change, made after a check with the focus on 「チェック」.
    const struct {
      const char* what;
      std::function<void()> change;
    } changes[] = {
        {"another number column",
         [&] {
           for (int i = 0; i < 2; ++i) window.Press(Key::BackTab);
           ASSERT_EQ(window.FocusedItem(), IDC_NUMBER_COLUMN);
           window.Press(Key::Down);
         }},
        {"back to the first", [&] { window.Press(Key::BackTab); window.Press(Key::BackTab); window.Press(Key::Up); }},
        {"no header row", [&] { window.Click(IDC_NO_HEADER); }},
        {"a header row again", [&] { window.Click(IDC_NO_HEADER); }},
        {"blank cells left unjudged", [&] { toggleSkipEmpty(true); }},
        {"blank cells judged again", [&] { toggleSkipEmpty(false); }},
        {"completing 12-digit bases",
         [&] {
           for (int i = 0; i < 3; ++i) window.Press(Key::BackTab);
           ASSERT_EQ(window.FocusedItem(), IDC_TASK);
           window.Press(Key::Down);
         }},
        {"checking again", [&] { for (int i = 0; i < 3; ++i) window.Press(Key::BackTab); window.Press(Key::Up); }},
        {"checking against the registers", [&] { window.Click(IDC_USE_REGISTER); }},
    };
    for (const auto& step : changes) {
      window.Click(IDOK);
      ASSERT_TRUE(window.WaitUntil([&] { return window.ItemText(IDC_SUMMARY).starts_with(u"件数"); }, 20000))
          << step.what;
      ASSERT_GT(window.ListRowCount(IDC_PROBLEMS), 0) << step.what;
      ASSERT_EQ(window.FocusedItem(), IDOK) << step.what;
      step.change();
      EXPECT_TEXT(window.ItemText(IDC_SUMMARY), u"") << step.what;
      EXPECT_EQ(window.ListRowCount(IDC_PROBLEMS), 0) << step.what;
      EXPECT_EQ(window.ProgressPos(IDC_PROGRESS), 0) << step.what;
      EXPECT_TRUE(nothingToSave(window)) << step.what;
    }
    window.Click(IDC_USE_REGISTER);

    // Another file pasted into the field and left with Tab: its columns.
    window.Click(IDOK);
    ASSERT_TRUE(window.WaitUntil([&] { return window.ItemText(IDC_SUMMARY).starts_with(u"件数"); }, 20000));
    for (int i = 0; i < 7; ++i) window.Press(Key::BackTab);
    ASSERT_EQ(window.FocusedItem(), IDC_INPUT_FILE);
    window.Paste(TextFromUtf8(second.string()));
    EXPECT_TEXT(window.ItemText(IDC_SUMMARY), u"") << "the old file's counts";
    EXPECT_EQ(window.ListRowCount(IDC_PROBLEMS), 0);
    window.Press(Key::Tab);
    EXPECT_TEXT(window.ItemText(IDC_NUMBER_COLUMN), u"1: 番号");
    EXPECT_TEXT(window.ItemText(IDC_NAME_COLUMN), u"2: 取引先");
    EXPECT_TRUE(nothingToSave(window));
    window.Click(IDOK);
    ASSERT_TRUE(window.WaitUntil([&] { return window.ItemText(IDC_SUMMARY).starts_with(u"件数"); }, 20000));
    EXPECT_TEXT(window.ItemText(IDC_SUMMARY), u"件数 2　有効 1　問題 1\n正しい\u00A01　 桁数誤り\u00A01");
  });

  // Changed while it ran.
  RunListWindow(LongList(30), [&](DialogDriver& window) {
    window.Click(IDOK);
    ASSERT_TRUE(window.WaitUntil([&] { return window.ProgressPos(IDC_PROGRESS) > 0; }, 20000));
    window.Click(IDC_NO_HEADER);
    ASSERT_TRUE(window.IsEnabled(IDC_STOP)) << "changed while it runs";
    ASSERT_TRUE(window.WaitUntil([&] { return !window.IsEnabled(IDC_STOP); }, 120'000));
    const Text summary = window.ItemText(IDC_SUMMARY);
    EXPECT_TRUE(summary.starts_with(u"チェックの間に設定が変わりました。")) << Utf8(summary);
    EXPECT_NE(summary.find(u"件数 30,000,000"), Text::npos) << Utf8(summary);
    EXPECT_TRUE(nothingToSave(window));
  });
}

TEST_F(ListWindow, AClickIsAnsweredWhileAGigabyteIsBeingChecked) {
  // About a gigabyte of numbers, one block of rows written over and over.
  const fs::path file = m_folder / "gigabyte.csv";
  {
    std::string block;
    const std::string line = Valid(u"234567890123") + "\n";
    while (block.size() + line.size() <= (1u << 20)) block += line;
    std::ofstream out(file, std::ios::binary);
    out << "法人番号\n";
    for (int i = 0; i < 1024; ++i) out.write(block.data(), static_cast<std::streamsize>(block.size()));
    ASSERT_TRUE(out.good());
  }
  RunListWindow(file, [&](DialogDriver& window) {
    window.Press(Key::Return);
    ASSERT_TRUE(window.WaitUntil([&] { return window.ProgressPos(IDC_PROGRESS) > 0; }, 60'000));
    ASSERT_TEXT(window.ItemText(IDC_NUMBER_COLUMN), u"1: 法人番号");

    // 「見出し行なし」 takes input during a run; its answer: the columns
    // named by their numbers.
    window.Click(IDC_NO_HEADER);
    EXPECT_TRUE(window.IsChecked(IDC_NO_HEADER));
    EXPECT_TEXT(window.ItemText(IDC_NUMBER_COLUMN), u"1列目");
    // All while the worker still reads.
    EXPECT_LT(window.ProgressPos(IDC_PROGRESS), 1000);
    EXPECT_TEXT(window.ItemText(IDC_SUMMARY), u"チェックしています…");
    EXPECT_TRUE(window.IsEnabled(IDC_STOP));

    window.Click(IDC_STOP);
    EXPECT_TRUE(window.WaitUntil([&] { return window.ItemText(IDC_SUMMARY) != u"チェックしています…"; }, 60'000));
  });
  fs::remove(file);
}

TEST_F(ListWindow, DateAndNameChoicesTakeInputOnlyWhenCheckingAgainstTheRegisters) {
  RunListWindow(SmallList(), [&](DialogDriver& window) {
    // Each step by mouse or key, the control it leaves the focus on, and
    // whether the date column, the date and the name column then take input.
    const struct {
      const char* what;
      std::function<void()> act;
      int focus;
      bool taken;
    } steps[] = {
        {"opened, not ticked", [] {}, IDC_INPUT_FILE, false},
        {"「登録簿と照合」 clicked", [&] { window.Click(IDC_USE_REGISTER); }, IDC_USE_REGISTER, true},
        {"back to 「処理」", [&] { window.Press(Key::BackTab); window.Press(Key::BackTab); }, IDC_TASK, true},
        {"completing 12-digit bases", [&] { window.Press(Key::Down); }, IDC_TASK, false},
        {"checking again", [&] { window.Press(Key::Up); }, IDC_TASK, true},
        {"Tab on into the date column", [&] { for (int i = 0; i < 4; ++i) window.Press(Key::Tab); }, IDC_DATE_COLUMN,
         true},
        {"back, and Space unticks",
         [&] {
           window.Press(Key::BackTab);
           window.Press(Key::BackTab);
           window.Press(Key::Space);
         },
         IDC_USE_REGISTER, false},
        {"Tab passes them by", [&] { window.Press(Key::Tab); }, IDOK, false},
    };
    for (const auto& step : steps) {
      step.act();
      EXPECT_EQ(window.FocusedItem(), step.focus) << step.what;
      const std::vector<bool> taking{window.IsEnabled(IDC_AS_REGISTRATION), window.IsEnabled(IDC_DATE_COLUMN),
                                     window.IsEnabled(IDC_DATE), window.IsEnabled(IDC_NAME_COLUMN)};
      EXPECT_EQ(taking, std::vector<bool>(4, step.taken)) << step.what;
    }
    EXPECT_TEXT(window.ItemText(IDC_TASK), u"番号をチェック");
  });
}

// 「T のない番号も登録番号として照合」 follows the number column's header
// (ticked under 登録番号, not under 法人番号 nor without a header row), is
// changed by the user, takes input only in a check against the registers,
// and the check reads the column as it says, the summary saying so.
TEST_F(ListWindow, NumbersWithoutTAreReadAsTheNumberColumnsHeaderSaysUnlessTheUserSaysOtherwise) {
  // A corporation whose invoice registration was cancelled, and a sole
  // proprietor registered as an issuer.
  const std::uint64_t corporation = std::stoull(Valid(u"100000000041")), sole = std::stoull(Valid(u"100000000042"));
  const fs::path registers = m_folder / "registers";
  fs::create_directories(registers);
  InvoiceEntry proprietor = InvoicePeriod(sole, 20231001, 20231001);
  proprietor.kind = 1;
  proprietor.name = "";  // as the NTA's files give individuals
  std::string error;
  ASSERT_TRUE(WriteIndex(IndexFilePath(registers.string(), 1, RegisterKind::kCorporations), RegisterKind::kCorporations,
                         {{ActiveCorporation(corporation, "甲社", 20231001)}}, error))
      << error;
  ASSERT_TRUE(WriteIndex(IndexFilePath(registers.string(), 1, RegisterKind::kInvoiceIssuers),
                         RegisterKind::kInvoiceIssuers,
                         {{InvoicePeriod(corporation, 20231001, 20240531, 4, 20240531), proprietor}}, error))
      << error;
  SetRegisterVariable(registers.string());
  const std::string c = std::to_string(corporation), p = std::to_string(sole);
  const fs::path file = Write("suppliers.csv", "取引先,法人番号,登録番号\n甲社," + c + "," + c + "\n乙社,," + p + "\n");
  const auto problems = [](DialogDriver& window) {
    std::string rows;
    for (int row = 0; row < window.ListRowCount(IDC_PROBLEMS); ++row) {
      rows += Utf8(window.ListCell(IDC_PROBLEMS, row, 0)) + " " + Utf8(window.ListCell(IDC_PROBLEMS, row, 1)) + ";";
    }
    return rows;
  };
  RunListWindow(file, [&](DialogDriver& window) {
    // Each step, the number column it leaves chosen, and the box: ticked,
    // taking input.
    const struct {
      const char* what;
      std::function<void()> act;
      const char16_t* column;
      bool ticked, taking;
    } steps[] = {
        {"opened", [] {}, u"2: 法人番号", false, false},
        {"Tab to the number column, Down",
         [&] {
           for (int i = 0; i < 5; ++i) window.Press(Key::Tab);  // past 「参照」 and both boxes
           window.Press(Key::Down);
         },
         u"3: 登録番号", true, false},
        {"Up", [&] { window.Press(Key::Up); }, u"2: 法人番号", false, false},
        {"Down again", [&] { window.Press(Key::Down); }, u"3: 登録番号", true, false},
        {"no header row", [&] { window.Click(IDC_NO_HEADER); }, u"3列目", false, false},
        {"a header row again", [&] { window.Click(IDC_NO_HEADER); }, u"3: 登録番号", true, false},
        {"「登録簿と照合」 ticked", [&] { window.Click(IDC_USE_REGISTER); }, u"3: 登録番号", true, true},
        // Another task suggests its own column, and the box follows it.
        {"back to 「処理」, completing 12-digit bases",
         [&] {
           window.Press(Key::BackTab);
           window.Press(Key::BackTab);
           window.Press(Key::Down);
         },
         u"2: 法人番号", false, false},
        {"checking again", [&] { window.Press(Key::Up); }, u"2: 法人番号", false, true},
        {"Tab, Down", [&] { window.Press(Key::Tab); window.Press(Key::Down); }, u"3: 登録番号", true, true},
    };
    for (const auto& step : steps) {
      step.act();
      EXPECT_TEXT(window.ItemText(IDC_NUMBER_COLUMN), step.column) << step.what;
      EXPECT_EQ(window.IsChecked(IDC_AS_REGISTRATION), step.ticked) << step.what;
      EXPECT_EQ(window.IsEnabled(IDC_AS_REGISTRATION), step.taking) << step.what;
    }
    window.Click(IDC_DATE);
    window.Type(u"2024-06-01");

    // As the header says: the corporation's registration was cancelled.
    window.Click(IDOK);
    ASSERT_TRUE(window.WaitUntil([&] { return window.ItemText(IDC_SUMMARY).starts_with(u"件数"); }, 20000));
    EXPECT_TEXT(window.ItemText(IDC_SUMMARY),
                u"件数 2　有効 1　問題 1　 T のない13桁も登録番号として照合しました。\n正しい\u00A01　 取消\u00A01");
    EXPECT_EQ(problems(window), "2 取消;");

    // The user says otherwise, from the keyboard: Tab from 「登録簿と照合」.
    window.Click(IDC_USE_REGISTER);
    window.Click(IDC_USE_REGISTER);
    ASSERT_EQ(window.FocusedItem(), IDC_USE_REGISTER);
    window.Press(Key::Tab);
    ASSERT_EQ(window.FocusedItem(), IDC_AS_REGISTRATION);
    window.Press(Key::Space);
    EXPECT_FALSE(window.IsChecked(IDC_AS_REGISTRATION));
    window.Press(Key::Tab);
    EXPECT_EQ(window.FocusedItem(), IDC_DATE_COLUMN);
    window.Click(IDOK);
    ASSERT_TRUE(window.WaitUntil([&] { return window.ItemText(IDC_SUMMARY).starts_with(u"件数"); }, 20000));
    EXPECT_TEXT(window.ItemText(IDC_SUMMARY), u"件数 2　有効 1　問題 1\n正しい\u00A01　 登録なし\u00A01");
    EXPECT_EQ(problems(window), "3 登録なし;");
    EXPECT_FALSE(window.IsChecked(IDC_AS_REGISTRATION)) << "as the user left it";
  });
  SetRegisterVariable("");
}

// Every verdict a check against the registers can give, at once, with
// counts of four digits and the note that the list holds only the first
// rows: the counts are all there to read, wrapped and scrolled to, none cut.
TEST_F(ListWindow, TheCountsOfEveryVerdictAtOnceAreAllDrawn) {
  const auto number = [](const char16_t* base) { return std::stoull(Valid(base)); };
  const std::uint64_t active = number(u"100000000011"), closed = number(u"100000000012"),
                      cancelled = number(u"100000000013"), later = number(u"100000000014"),
                      expired = number(u"100000000015");
  const fs::path registers = m_folder / "registers";
  fs::create_directories(registers);
  // Names from literals: the entries hold views of them.
  RegisterEntry open = ActiveCorporation(active, "", 20231001);
  open.name = "甲社";
  RegisterEntry shut = ActiveCorporation(closed, "", 20231001);
  shut.name = "乙社";
  shut.close_date = 20240301;
  std::string error;
  ASSERT_TRUE(WriteIndex(IndexFilePath(registers.string(), 1, RegisterKind::kCorporations), RegisterKind::kCorporations,
                         {{open, shut}}, error))
      << error;
  ASSERT_TRUE(WriteIndex(IndexFilePath(registers.string(), 1, RegisterKind::kInvoiceIssuers),
                         RegisterKind::kInvoiceIssuers,
                         {{InvoicePeriod(active, 20231001, 20231001), InvoicePeriod(cancelled, 20231001, 20240531, 4, 20240531),
                           InvoicePeriod(later, 20270101, 20261201), InvoicePeriod(expired, 20231001, 20250101, 3, 0, 20241231)}},
                         error))
      << error;
  SetRegisterVariable(registers.string());
  const std::string a = std::to_string(active);
  const std::vector<std::string> rows = {
      "甲社," + a + ",2026-04-01",                                    // ok
      "甲社,12345,2026-04-01",                                        // wrong-length
      "甲社,abc,2026-04-01",                                          // not-a-number
      "甲社," + WrongCheckDigit(u"100000000011") + ",2026-04-01",      // wrong-check-digit
      "甲社,,2026-04-01",                                             // empty
      "丙社," + Valid(u"100000000016") + ",2026-04-01",                // not-registered
      "乙社," + std::to_string(closed) + ",2026-04-01",                // closed
      "別の会社," + a + ",2026-04-01",                                 // name-mismatch
      "甲社,T" + Valid(u"100000000017") + ",2026-04-01",               // not-an-issuer
      "甲社,T" + std::to_string(later) + ",2026-04-01",                // not-yet-registered
      "甲社,T" + std::to_string(cancelled) + ",2026-04-01",            // cancelled
      "甲社,T" + std::to_string(expired) + ",2026-04-01",              // expired
      "甲社,T" + a + ",2026-02-30",                                   // bad-date
      "甲社,\"" + a + "\"9,2026-04-01",                               // bad-csv
  };
  std::string csv = "取引先,法人番号,請求日\n";
  for (const std::string& row : rows) {
    for (int i = 0; i < 1000; ++i) csv += row + "\n";
  }
  for (int i = 0; i < 1000; ++i) csv += "甲社,\xff\xfe,2026-04-01\n";  // bad-encoding, after the head
  RunListWindow(Write("everything.csv", csv), [&](DialogDriver& window) {
    window.Click(IDC_USE_REGISTER);
    ASSERT_TEXT(window.ItemText(IDC_DATE_COLUMN), u"3: 請求日");
    ASSERT_TEXT(window.ItemText(IDC_NAME_COLUMN), u"1: 取引先");
    ASSERT_TRUE(CheckAndWait(window, 120'000));
    const Text summary = window.ItemText(IDC_SUMMARY);
    for (const Verdict verdict :
         {Verdict::kOk, Verdict::kWrongLength, Verdict::kNotANumber, Verdict::kWrongCheckDigit, Verdict::kEmpty,
          Verdict::kBadEncoding, Verdict::kBadCsv, Verdict::kNotRegistered, Verdict::kClosed, Verdict::kNameMismatch,
          Verdict::kNotAnIssuer, Verdict::kNotYetRegistered, Verdict::kCancelled, Verdict::kExpired, Verdict::kBadDate}) {
      // Each verdict with its count, held together by no-break spaces.
      Text count = VerdictText(verdict, JapaneseWindowMessages()) + u" 1,000";
      std::replace(count.begin(), count.end(), u' ', u'\u00A0');
      EXPECT_NE(summary.find(count), Text::npos) << KeywordOf(verdict) << " in " << Utf8(summary);
    }
    EXPECT_NE(summary.find(u"（一覧は先頭 10,000 件、すべては保存するファイルに）"), Text::npos) << Utf8(summary);
    EXPECT_TEXT(window.ShownText(IDC_SUMMARY), summary);
    EXPECT_TRUE(window.TextFits(IDC_SUMMARY)) << Utf8(summary);
  });
  SetRegisterVariable("");
}

// The window is resized and maximised as a dialog with anchored controls
// is: the problem list grows both ways and shows more rows, the fields and
// bars widen, the buttons keep to their corners, the rest stays; never
// smaller than it opened.
TEST_F(ListWindow, GrowsWithItsWindowTheProblemListMost) {
  std::string rows = "法人番号\n";
  for (int i = 0; i < 200; ++i) rows += "abc\n";
  RunListWindow(Write("many.csv", rows), [&](DialogDriver& window) {
    // Its columns fit the list as it opens, and with rows and their scroll bar down.
    EXPECT_FALSE(window.ListScrollsAcross(IDC_PROBLEMS));
    ASSERT_TRUE(CheckAndWait(window));
    EXPECT_FALSE(window.ListScrollsAcross(IDC_PROBLEMS));
    const ItemPlace opened = window.ClientSize();
    const int rowsOpened = window.ListRowsShown(IDC_PROBLEMS);
    const int ids[] = {IDC_INPUT_FILE, IDC_BROWSE, IDC_TASK,    IDC_NUMBER_COLUMN, IDOK,  IDC_STOP,
                       IDC_PROGRESS,   IDC_SUMMARY, IDC_PROBLEMS, IDC_SAVE,          IDC_REGISTERS, IDC_CLOSE};
    std::map<int, ItemPlace> before;
    for (const int id : ids) before[id] = window.PlaceOf(id);

    window.ResizeClientTo(opened.width / 2, opened.height / 2);
    EXPECT_EQ(window.ClientSize(), opened) << "no smaller than the template";

    window.Maximise();
    const ItemPlace grown = window.ClientSize();
    const int dx = grown.width - opened.width, dy = grown.height - opened.height;
    ASSERT_GT(dx, 0);
    ASSERT_GT(dy, 0);
    // Each control: moved right, moved down, wider, higher, by the growth.
    const struct {
      int id;
      bool right, down, wider, higher;
    } expected[] = {
        {IDC_INPUT_FILE, false, false, true, false}, {IDC_BROWSE, true, false, false, false},
        {IDC_TASK, false, false, false, false},      {IDC_NUMBER_COLUMN, false, false, false, false},
        {IDOK, false, false, false, false},          {IDC_STOP, false, false, false, false},
        {IDC_PROGRESS, false, false, true, false},   {IDC_SUMMARY, false, false, true, false},
        {IDC_PROBLEMS, false, false, true, true},    {IDC_SAVE, false, true, false, false},
        {IDC_REGISTERS, false, true, false, false},  {IDC_CLOSE, true, true, false, false},
    };
    for (const auto& control : expected) {
      const ItemPlace& was = before[control.id];
      const ItemPlace now = window.PlaceOf(control.id);
      EXPECT_EQ(now, (ItemPlace{was.x + (control.right ? dx : 0), was.y + (control.down ? dy : 0),
                                was.width + (control.wider ? dx : 0), was.height + (control.higher ? dy : 0)}))
          << "control " << control.id;
    }
    EXPECT_GE(window.ListRowsShown(IDC_PROBLEMS), rowsOpened + dy / 20) << "from " << rowsOpened;
    EXPECT_FALSE(window.ListScrollsAcross(IDC_PROBLEMS));
    EXPECT_TRUE(window.IsEnabled(IDC_SAVE));
  });
}

// A check against registers not imported yet says which one is missing and
// offers 「登録簿」 (Yes, the default), never a command line; No leaves the
// window as it was.
TEST_F(ListWindow, ARegisterNotImportedIsSaidAndRegistersAreOffered) {
  const fs::path registers = m_folder / "registers";
  fs::create_directories(registers);
  SetRegisterVariable(registers.string());
  // The register the column's header calls for.
  const struct {
    const char* header;
    std::string said;
  } cases[] = {
      {"法人番号", "法人番号の登録簿がまだ取り込まれていません（" + registers.string() + "）。"},
      {"登録番号", "適格請求書発行事業者の登録簿がまだ取り込まれていません（" + registers.string() + "）。"},
  };
  for (const auto& c : cases) {
    const std::string number = Valid(u"234567890123");
    RunListWindow(Write("list.csv", c.header + ("\n" + number + "\n")), [&](DialogDriver& window) {
      window.Click(IDC_USE_REGISTER);
      window.AnswerMessageBoxesWith({Key::Tab, Key::Return});  // No
      window.Click(IDOK);
      std::vector<MessageBoxSeen> boxes;
      ASSERT_TRUE(window.WaitUntil(
          [&] {
            for (MessageBoxSeen& box : window.TakeMessageBoxes()) boxes.push_back(std::move(box));
            return !boxes.empty() && window.IsEnabled(IDOK);
          },
          20000));
      ASSERT_EQ(boxes.size(), 1u) << number;
      const std::string text = Utf8(boxes[0].text);
      EXPECT_TRUE(text.starts_with(c.said)) << text;
      EXPECT_TRUE(text.ends_with("「登録簿」を開きますか？")) << text;
      EXPECT_EQ(text.find("pelinor-cli"), std::string::npos) << text;
      ASSERT_EQ(boxes[0].buttons.size(), 2u);
      EXPECT_TRUE(boxes[0].ownedByDialog);
      EXPECT_TRUE(window.IsOpen());
      EXPECT_EQ(window.ListRowCount(IDC_PROBLEMS), 0);
    });
  }
  SetRegisterVariable("");
}

TEST_F(ListWindow, SavesTheCheckedFileAsTheEngineWritesItAskingBeforeReplacing) {
  const fs::path input = SmallList();
  ListSettings settings;
  settings.input = input.string();
  settings.number_column.index = 1;
  const ListResult engine = RunListCheck(settings, JapaneseMessages(), nullptr, {});
  const fs::path expected = m_folder / "engine.csv";
  ASSERT_EQ(SaveCheckedFile(engine, expected.string(), false, JapaneseMessages()).status, SaveStatus::kSaved);

  const fs::path target = Write("checked.csv", "an older file\n");
  RunListWindow(input, [&](DialogDriver& window) {
    ASSERT_TRUE(CheckAndWait(window));
    // Asked with Yes, the default, and No. There is no Cancel, so Esc does
    // nothing and the box waits on; each answer to the older file again.
    // No goes back to the file dialog, for another name (cancelled here).
    const struct {
      const char* what;
      std::vector<Key> keys;
      bool replaced;
    } answers[] = {
        {"Tab to No, Enter", {Key::Tab, Key::Return}, false},
        {"Esc, then Enter on Yes", {Key::Escape, Key::Return}, true},
        {"Esc, then Tab to No, Enter", {Key::Escape, Key::Tab, Key::Return}, false},
        {"Enter on Yes", {}, true},
    };
    for (const auto& answer : answers) {
      std::ofstream(target, std::ios::binary) << "an older file\n";
      window.AnswerMessageBoxesWith(answer.keys);
      window.AnswerNextFileDialogsWith({TextFromUtf8(target.string())});
      window.Click(IDC_SAVE);
      EXPECT_EQ(window.TakeFileDialogs(), std::vector<bool>(answer.replaced ? 1 : 2, true))
          << answer.what << ": owned by the window";
      std::vector<MessageBoxSeen> boxes = window.TakeMessageBoxes();
      ASSERT_EQ(boxes.size(), 1u) << answer.what;
      EXPECT_TEXT(boxes[0].text, TextFromUtf8(target.string()) + u" は既にあります\n置き換えますか？");
      ASSERT_EQ(boxes[0].buttons.size(), 2u);
      const std::string buttons = Utf8(boxes[0].buttons[0]) + "|" + Utf8(boxes[0].buttons[1]);
      EXPECT_NE(buttons.find("&Y"), std::string::npos) << buttons;
      EXPECT_NE(buttons.find("&N"), std::string::npos) << buttons;
      EXPECT_EQ(ReadBytes(target), answer.replaced ? ReadBytes(expected) : "an older file\n") << answer.what;
    }

    // Once saved, the summary says where, under the counts.
    EXPECT_TEXT(window.ItemText(IDC_SUMMARY), u"件数 4　有効 1　問題 3\n"
                                              u"正しい\u00A01　 桁数誤り\u00A01　 番号でない\u00A01　 チェックディジット誤り\u00A01\n"
                                              u"保存しました: " + TextFromUtf8(target.string()));

    // The checked file itself is never the place: said, and back to the
    // file dialog.
    window.AnswerNextFileDialogsWith({TextFromUtf8(input.string())});
    window.Click(IDC_SAVE);
    const std::vector<MessageBoxSeen> boxes = window.TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(ToUtf8(boxes[0].text).starts_with(input.string() + " はチェックした元のファイルです"));
    EXPECT_EQ(window.TakeFileDialogs(), std::vector<bool>(2, true));
  });
  EXPECT_NE(ReadBytes(input), ReadBytes(expected));
  EXPECT_TRUE(ReadBytes(input).starts_with("取引先,法人番号,請求日\n甲社,"));
}

TEST_F(ListWindow, ListsTheFirstTenThousandProblemsSayingTheSavedFileHoldsThemAll) {
  std::string rows = "法人番号\n";
  for (int i = 0; i < 10'005; ++i) rows += "abc\n";
  RunListWindow(Write("many.csv", rows), [&](DialogDriver& window) {
    ASSERT_TRUE(CheckAndWait(window, 120'000));
    EXPECT_TRUE(window.ItemText(IDC_SUMMARY).ends_with(u"（一覧は先頭 10,000 件、すべては保存するファイルに）"))
        << Utf8(window.ItemText(IDC_SUMMARY));
    ASSERT_EQ(window.ListRowCount(IDC_PROBLEMS), 10'000);
    EXPECT_TEXT(window.ListCell(IDC_PROBLEMS, 9'999, 0), u"10001") << "the file's line, after its heading";
  });
}

TEST_F(ListWindow, AnEmptyFileIsSaidInAMessageBox) {
  const fs::path empty = Write("empty.csv", "");
  RunListWindow(SmallList(), [&](DialogDriver& window) {
    // The last file's findings go with it.
    ASSERT_TRUE(CheckAndWait(window));
    ASSERT_EQ(window.ListRowCount(IDC_PROBLEMS), 3);
    ASSERT_TRUE(window.DropFiles({TextFromUtf8(empty.string())}));
    EXPECT_EQ(window.ListRowCount(IDC_PROBLEMS), 0);
    EXPECT_TEXT(window.ItemText(IDC_SUMMARY), u"");
    std::vector<MessageBoxSeen> boxes = window.TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TEXT(boxes[0].text, TextFromUtf8(empty.string()) + u": ファイルが空です");
    EXPECT_TRUE(boxes[0].ownedByDialog);
    EXPECT_TEXT(window.ItemText(IDC_INPUT_FILE), TextFromUtf8(empty.string()));

    // Checking it says the same, and nothing is listed.
    window.Press(Key::Return);
    boxes = window.TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TEXT(boxes[0].text, TextFromUtf8(empty.string()) + u": ファイルが空です");
    EXPECT_EQ(window.ListRowCount(IDC_PROBLEMS), 0);
  });
}

}  // namespace
