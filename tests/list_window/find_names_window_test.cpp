// The list window's 「名前から番号を探す」 on the real window of this build's
// back end: the name and address columns offered by their headers, the run
// on the worker with its counts, the records not found listed, an
// ambiguous record's candidates shown and one picked with Enter and with a
// double click, and the file saved as pelinor-cli find --csv writes it with
// the pick applied; without the register, 「登録簿」 offered.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/list_dialog.h"
#include "app/list_text.h"
#include "read_bytes.h"
#include "cli_harness.h"
#include "names_register.h"
#include "nta_rows.h"
#include "register_variable.h"
#include "tests/dialog/dialog_driver.h"

namespace {

namespace fs = std::filesystem;

#define EXPECT_TEXT(actual, expected) EXPECT_EQ(ToUtf8(actual), ToUtf8(expected))

std::string Utf8(const Text& text) { return ToUtf8(text); }

class FindNamesWindow : public testing::Test {
 protected:
  void SetUp() override {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    m_folder = fs::temp_directory_path() / ("pelinor-find-window-" + std::to_string(stamp));
    fs::create_directories(m_folder);
    m_registers = m_folder / "registers";
    SetRegisterVariable(m_registers.string());
  }
  void TearDown() override {
    SetRegisterVariable("");
    fs::remove_all(m_folder);
  }

  fs::path Write(const std::string& name, const std::string& bytes) {
    const fs::path path = m_folder / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  fs::path m_folder, m_registers;
};

// Opens the window on `file` and chooses 「名前から番号を探す」 with the keys:
// Tab to 「処理」, Down twice.
void RunFindWindow(const fs::path& file, const std::function<void(DialogDriver&)>& scenario) {
  CListCheckDlg dialog(JapaneseWindowMessages());
  dialog.m_strInputFile = TextFromUtf8(file.string());
  RunDialog([&] { return dialog.DoModal(); }, u"Pelinor 一覧チェック", [&](DialogDriver& window) {
    for (int i = 0; i < 4; ++i) window.Press(Key::Tab);
    ASSERT_EQ(window.FocusedItem(), IDC_TASK);
    window.Press(Key::Down);
    window.Press(Key::Down);
    EXPECT_TEXT(window.ItemText(IDC_TASK), u"名前から番号を探す");
    scenario(window);
  });
}

// What pelinor-cli find --csv writes for the list, with `number` chosen for
// the one ambiguous record.
std::string CommandLinesFile(const std::string& list, const std::string& registers, const std::string& number) {
  CliHarness cli;
  cli.files["list.csv"] = list;
  const CliRun run = cli.Run({"find", "--register-dir", registers, "--csv", "1", "--address-column", "2", "list.csv"});
  EXPECT_EQ(run.status, 1) << run.err;
  const std::string ambiguous = ",,ambiguous";
  const std::size_t at = run.out.find(ambiguous);
  EXPECT_NE(at, std::string::npos) << run.out;
  if (at == std::string::npos || number.empty()) return run.out;
  return run.out.substr(0, at) + "," + number + ",chosen" + run.out.substr(at + ambiguous.size());
}

TEST_F(FindNamesWindow, FindsTheNamesAndSavesTheCandidatePickedWithEnterOrADoubleClick) {
  std::string error;
  ASSERT_TRUE(ImportNamesRegister(m_registers.string(), error)) << error;
  const std::string list = NamesList();
  const fs::path input = Write("取引先.csv", list);
  const std::string minato = std::to_string(NumberOfBase(kTakahashiMinatoBase));
  const std::string yokohama = std::to_string(NumberOfBase(kTakahashiYokohamaBase));
  const fs::path byEnter = m_folder / "enter.csv", byClick = m_folder / "click.csv";

  RunFindWindow(input, [&](DialogDriver& window) {
    // The columns by their headers; numbers are not read.
    EXPECT_TEXT(window.ItemText(IDC_NAME_COLUMN), u"1: 取引先");
    EXPECT_TEXT(window.ItemText(IDC_ADDRESS_COLUMN), u"2: 所在地");
    EXPECT_TRUE(window.IsEnabled(IDC_ADDRESS_COLUMN));
    EXPECT_FALSE(window.IsEnabled(IDC_NUMBER_COLUMN));
    EXPECT_FALSE(window.IsEnabled(IDC_USE_REGISTER));
    EXPECT_TEXT(window.ItemText(IDOK), u"探す(&C)");

    window.Press(Key::Return);
    ASSERT_TRUE(window.WaitUntil([&] { return window.ItemText(IDC_SUMMARY).starts_with(u"件数"); }, 20000));
    EXPECT_TEXT(window.ItemText(IDC_SUMMARY), u"件数 4　見つかった 2　候補が複数 1　見つからない 1");
    EXPECT_EQ(window.ProgressPos(IDC_PROGRESS), 1000);
    ASSERT_EQ(window.ListRowCount(IDC_PROBLEMS), 2);
    const Text rows[][4] = {{u"3", u"候補が複数", u"", u"株式会社高橋商店"},
                            {u"5", u"見つからない", u"", u"存在しない商事　大阪府大阪市北区"}};
    for (int row = 0; row < 2; ++row) {
      for (int column = 0; column < 4; ++column) {
        EXPECT_TEXT(window.ListCell(IDC_PROBLEMS, row, column), rows[row][column]) << row << "," << column;
      }
    }
    EXPECT_EQ(window.ListRowCount(IDC_CANDIDATES), 0);
    EXPECT_TEXT(window.ShownText(IDC_CANDIDATES_LABEL), u"候補(K)：候補が複数の行で Enter またはダブルクリック");

    // Enter on the ambiguous record: its candidates, best first (of equals,
    // the lower number); Enter on the second picks it.
    window.Click(IDC_PROBLEMS);
    ASSERT_EQ(window.FocusedItem(), IDC_PROBLEMS);
    window.Press(Key::Home);
    window.Press(Key::Return);
    ASSERT_EQ(window.ListRowCount(IDC_CANDIDATES), 2);
    EXPECT_EQ(window.FocusedItem(), IDC_CANDIDATES);
    EXPECT_TEXT(window.ShownText(IDC_CANDIDATES_LABEL),
                u"候補(K)：「株式会社高橋商店」（3 行目）。正しいものを Enter またはダブルクリック");
    ASSERT_LT(yokohama, minato);
    const Text candidates[][4] = {{TextFromUtf8(yokohama), u"株式会社高橋商店", u"神奈川県横浜市中区", u"存続"},
                                  {TextFromUtf8(minato), u"株式会社高橋商店", u"東京都港区", u"存続"}};
    for (int row = 0; row < 2; ++row) {
      for (int column = 0; column < 4; ++column) {
        EXPECT_TEXT(window.ListCell(IDC_CANDIDATES, row, column), candidates[row][column]) << row << "," << column;
      }
    }
    window.Press(Key::Home);
    window.Press(Key::Down);
    window.Press(Key::Return);
    EXPECT_TEXT(window.ListCell(IDC_PROBLEMS, 0, 1), u"選択済み");
    EXPECT_TEXT(window.ListCell(IDC_PROBLEMS, 0, 2), TextFromUtf8(minato));
    EXPECT_TEXT(window.ItemText(IDC_SUMMARY), u"件数 4　見つかった 2　候補が複数 1　見つからない 1\n候補から選択 1");
    EXPECT_EQ(window.FocusedItem(), IDC_PROBLEMS) << "back to the records, for the next";
    EXPECT_TRUE(window.TakeMessageBoxes().empty());
    window.AnswerNextFileDialogsWith({TextFromUtf8(byEnter.string())});
    window.Click(IDC_SAVE);

    // A double click on the record, then on its first candidate.
    window.DoubleClickListRow(IDC_PROBLEMS, 0);
    ASSERT_EQ(window.ListRowCount(IDC_CANDIDATES), 2);
    window.DoubleClickListRow(IDC_CANDIDATES, 0);
    EXPECT_TEXT(window.ListCell(IDC_PROBLEMS, 0, 2), TextFromUtf8(yokohama));
    // A record not found has no candidates to show.
    window.DoubleClickListRow(IDC_PROBLEMS, 1);
    EXPECT_TEXT(window.ListCell(IDC_CANDIDATES, 0, 0), TextFromUtf8(yokohama)) << "the last record's stay";
    window.AnswerNextFileDialogsWith({TextFromUtf8(byClick.string())});
    window.Click(IDC_SAVE);
    EXPECT_TRUE(window.TakeMessageBoxes().empty());
  });
  EXPECT_EQ(ReadBytes(byEnter), CommandLinesFile(list, m_registers.string(), minato));
  EXPECT_EQ(ReadBytes(byClick), CommandLinesFile(list, m_registers.string(), yokohama));
  EXPECT_EQ(ReadBytes(input), list) << "the list itself untouched";
}

// 「中止」 ends the run with nothing kept, as it ends a check.
TEST_F(FindNamesWindow, StopEndsTheRunWithNothingKept) {
  std::string error;
  ASSERT_TRUE(ImportNamesRegister(m_registers.string(), error)) << error;
  // Long enough that 「中止」 comes while it is still being read.
  std::string rows = "取引先,所在地\n";
  const std::string line = "株式会社高橋商店,\n";
  rows.reserve(line.size() * 2'000'000 + rows.size());
  for (int i = 0; i < 2'000'000; ++i) rows += line;
  RunFindWindow(Write("long.csv", rows), [&](DialogDriver& window) {
    window.Click(IDOK);
    ASSERT_TRUE(window.WaitUntil([&] { return window.ProgressPos(IDC_PROGRESS) > 0; }, 20000))
        << "the window answers while the worker reads";
    EXPECT_TEXT(window.ItemText(IDC_SUMMARY), u"名前を探しています…");
    ASSERT_EQ(window.FocusedItem(), IDC_STOP);
    window.Press(Key::Space);
    ASSERT_TRUE(window.WaitUntil([&] { return window.IsEnabled(IDOK); }, 20000));
    EXPECT_TEXT(window.ItemText(IDC_SUMMARY), TextFromUtf8(JapaneseMessages().list_cancelled));
    EXPECT_EQ(window.ListRowCount(IDC_PROBLEMS), 0);
    EXPECT_EQ(window.ProgressPos(IDC_PROGRESS), 0);
    window.Click(IDC_SAVE);
    const std::vector<MessageBoxSeen> boxes = window.TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TEXT(boxes[0].text, TextFromUtf8(JapaneseMessages().list_nothing_to_save));
    EXPECT_TRUE(window.TakeFileDialogs().empty());
  });
}

// Without the corporations' register: said, and 「登録簿」 offered (No
// leaves the window as it was), never a command line.
TEST_F(FindNamesWindow, WithoutTheRegisterOffersRegisters) {
  fs::create_directories(m_registers);
  RunFindWindow(Write("取引先.csv", NamesList()), [&](DialogDriver& window) {
    window.AnswerMessageBoxesWith({Key::Tab, Key::Return});  // No
    window.Click(IDOK);
    std::vector<MessageBoxSeen> boxes;
    ASSERT_TRUE(window.WaitUntil(
        [&] {
          for (MessageBoxSeen& box : window.TakeMessageBoxes()) boxes.push_back(std::move(box));
          return !boxes.empty() && window.IsEnabled(IDOK);
        },
        20000));
    ASSERT_EQ(boxes.size(), 1u);
    const std::string text = Utf8(boxes[0].text);
    EXPECT_TRUE(text.starts_with("法人番号の登録簿がまだ取り込まれていません（" + m_registers.string() + "）。")) << text;
    EXPECT_TRUE(text.ends_with("「登録簿」を開きますか？")) << text;
    EXPECT_EQ(text.find("pelinor-cli"), std::string::npos) << text;
    ASSERT_EQ(boxes[0].buttons.size(), 2u);
    EXPECT_TRUE(window.IsOpen());
    EXPECT_EQ(window.ListRowCount(IDC_PROBLEMS), 0);
  });
}

}  // namespace
