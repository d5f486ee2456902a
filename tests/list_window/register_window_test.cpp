// 「登録簿」, opened from the list window's button on the real window of this
// build's back end: the registers' state read back from its fields, NTA
// files imported into them (through the file dialog, and dropped) as
// `pelinor-cli register import` imports them, the dialog kept open while an
// import waits for the registers' lock, and a refused file leaving every
// file of the register folder as it was, its path in the status wrapped and
// drawn with its '&'.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/list_dialog.h"
#include "app/list_text.h"
#include "read_bytes.h"
#include "invoice_rows.h"
#include "engine/messages.h"
#include "list/register_state.h"
#include "nta_rows.h"
#include "register/register_folder.h"
#include "register_age.h"
#include "register_window_opening.h"
#include "register_variable.h"
#include "tests/dialog/dialog_driver.h"

namespace {

namespace fs = std::filesystem;

#define EXPECT_TEXT(actual, expected) EXPECT_EQ(ToUtf8(actual), ToUtf8(expected))

constexpr const char16_t* kNotImported = u"まだ取り込まれていません";
constexpr int kImportMs = 60'000;
constexpr const char* kLongFolder =
    "NTA downloads & Pelinor copies kept for the year 2026 by the accounts team of the head office in Tokyo";

// Every file of a folder, by name, with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = ReadBytes(entry.path());
  }
  return files;
}

// What one register row of each kind shows: 状態, データの日付, 件数.
struct RegisterFields {
  int state, date, count;
};
constexpr RegisterFields kCorporations{IDC_CORPORATIONS_STATE, IDC_CORPORATIONS_DATE, IDC_CORPORATIONS_COUNT};
constexpr RegisterFields kInvoices{IDC_INVOICES_STATE, IDC_INVOICES_DATE, IDC_INVOICES_COUNT};

std::vector<std::string> Shown(DialogDriver& window, const RegisterFields& fields) {
  return {ToUtf8(window.ItemText(fields.state)), ToUtf8(window.ItemText(fields.date)),
          ToUtf8(window.ItemText(fields.count))};
}

class RegisterWindow : public testing::Test {
 protected:
  void SetUp() override {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    m_folder = fs::temp_directory_path() / ("pelinor-register-window-" + std::to_string(stamp));
    m_registers = m_folder / "registers";
    fs::create_directories(m_registers);
    SetRegisterVariable(m_registers.string());
    m_startFolder = fs::current_path();
  }
  void TearDown() override {
    fs::current_path(m_startFolder);
    SetRegisterVariable("");
    fs::remove_all(m_folder);
  }

  fs::path Write(const std::string& name, const std::string& bytes) {
    const fs::path path = m_folder / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // A full file of the corporations' register, its rows updated on the
  // days given; the newest is the data's date.
  fs::path CorporationsFile(const std::vector<std::string>& updated,
                            const std::string& name = "13_tokyo_all_20260401.csv") {
    std::string csv;
    for (std::size_t i = 0; i < updated.size(); ++i) {
      NtaRowText row;
      row.sequence = i + 1;
      row.number = std::to_string(NumberOfBase(234567890100 + i));
      row.updated = updated[i];
      csv += row.Csv();
    }
    return Write(name, csv);
  }

  // A full file of the invoice issuers' register, one registration each.
  fs::path InvoicesFile(const std::vector<std::string>& updated) {
    std::string csv;
    for (std::size_t i = 0; i < updated.size(); ++i) {
      InvoiceRowText row;
      row.sequence = i + 1;
      row.number = std::string("T").append(std::to_string(NumberOfBase(345678901200 + i)));
      row.updated = updated[i];
      csv += row.Csv();
    }
    return Write("j_all_20260401.csv", csv);
  }

  fs::path m_folder;
  fs::path m_registers;
  fs::path m_startFolder;  // the current folder, which a test may change
};

// A file's name between quotes, as a file dialog takes several.
std::string QuotedName(const fs::path& file) {
  std::string name = "\"";
  name += file.filename().string();
  name += '"';
  return name;
}

std::string Newest(std::vector<std::string> dates) { return *std::max_element(dates.begin(), dates.end()); }

TEST_F(RegisterWindow, SaysPlainlyWhatIsNotImportedAndClosesWithEscape) {
  const bool opened = RunRegisterWindow([&](DialogDriver& window) {
    const std::vector<std::string> absent{ToUtf8(kNotImported), "", ""};
    EXPECT_EQ(Shown(window, kCorporations), absent);
    EXPECT_EQ(Shown(window, kInvoices), absent);
    EXPECT_TEXT(window.ItemText(IDC_REGISTER_FOLDER), TextFromUtf8(m_registers.string()));

    // Enter, from the folder's field, is 「取り込み」: it asks for files in a
    // dialog the window owns (cancelled here).
    ASSERT_EQ(window.FocusedItem(), IDC_REGISTER_FOLDER);
    window.Press(Key::Return);
    EXPECT_EQ(window.TakeFileDialogs(), std::vector<bool>{true});
    EXPECT_TRUE(window.IsOpen());
    EXPECT_EQ(Shown(window, kCorporations), absent) << "nothing imported";
    // Tab goes on to 「取り込み」, 「最新にする」 (中止 takes no input), then 「閉じる」.
    window.Press(Key::Tab);
    EXPECT_EQ(window.FocusedItem(), IDC_IMPORT);
    window.Press(Key::Tab);
    EXPECT_EQ(window.FocusedItem(), IDC_SYNC);
    window.Press(Key::Tab);
    EXPECT_EQ(window.FocusedItem(), IDCANCEL);

    window.Press(Key::Escape);
    EXPECT_FALSE(window.IsOpen());
  });
  EXPECT_TRUE(opened);
  EXPECT_TRUE(Snapshot(m_registers).empty()) << "looking writes nothing";
}

TEST_F(RegisterWindow, ImportsEachRegistersFilesAndShowsTheirDatesAndCounts) {
  const std::vector<std::string> corporationDays{"2026-03-27", "2026-03-31", "2026-03-29"};
  const std::vector<std::string> invoiceDays{"2026-02-10", "2026-03-05"};
  const std::vector<std::string> laterDays{"2026-04-28", "2026-04-30"};
  const fs::path corporations = CorporationsFile(corporationDays);
  const fs::path invoices = InvoicesFile(invoiceDays);
  const fs::path later = CorporationsFile(laterDays, "13_tokyo_all_20260501.csv");
  const auto imported = [](const std::vector<std::string>& days) {
    return std::vector<std::string>{StateOfDataDated(Newest(days)), Newest(days), std::to_string(days.size())};
  };
  // The invoice issuers' register is dated by the edition its file is named
  // by (j_all_20260401.csv), later than its rows' newest update.
  const std::vector<std::string> invoicesImported{StateOfDataDated("2026-04-01"), "2026-04-01",
                                                 std::to_string(invoiceDays.size())};
  const bool opened = RunRegisterWindow([&](DialogDriver& window) {
    // Both registers' files at once, chosen in the file dialog that
    // 「取り込み」 opens in the current folder; each goes to its own register.
    fs::current_path(m_folder);
    window.AnswerFileDialogsWith(TextFromUtf8(QuotedName(corporations) + " " + QuotedName(invoices)));
    window.Click(IDC_IMPORT);
    EXPECT_EQ(window.TakeFileDialogs(), std::vector<bool>{true});
    ASSERT_TRUE(window.WaitUntil([&] { return window.IsEnabled(IDC_IMPORT); }, kImportMs));
    EXPECT_EQ(Shown(window, kCorporations), imported(corporationDays));
    EXPECT_EQ(Shown(window, kInvoices), invoicesImported);
    EXPECT_EQ(window.ProgressPos(IDC_IMPORT_PROGRESS), 1000);
    EXPECT_TRUE(window.TakeMessageBoxes().empty());

    // A later full file dropped on the dialog while another writer holds
    // the registers' lock: the import waits for it, and the dialog does not
    // close meanwhile.
    std::string error;
    auto lock = WriterLock::Take(m_registers.string(), error, [] {});
    ASSERT_TRUE(lock) << error;
    ASSERT_TRUE(window.DropFiles({TextFromUtf8(later.string())}));
    EXPECT_FALSE(window.IsEnabled(IDC_IMPORT));
    EXPECT_FALSE(window.IsEnabled(IDCANCEL));
    window.Press(Key::Escape);
    EXPECT_TRUE(window.IsOpen()) << "closed during an import";
    EXPECT_EQ(window.TakeMessageBoxes().size(), 1u) << "Esc says why it does not close";
    lock.reset();
    ASSERT_TRUE(window.WaitUntil([&] { return window.IsEnabled(IDC_IMPORT); }, kImportMs));
    EXPECT_EQ(Shown(window, kCorporations), imported(laterDays)) << "the later file's register";
    EXPECT_EQ(Shown(window, kInvoices), invoicesImported) << "left as it was";
    EXPECT_TRUE(window.TakeMessageBoxes().empty());
  });
  EXPECT_TRUE(opened);
}

// One 取り込み for every file: a day's changes dropped on the window are
// applied to the register it holds, and where it holds none yet, the window
// says what to do in its own terms, never as a command to type.
TEST_F(RegisterWindow, ADaysChangesAreAppliedToTheRegisterItHolds) {
  const fs::path changes = CorporationsFile({"2026-04-03", "2026-04-04", "2026-04-05", "2026-04-05"},
                                            "diff_20260405.csv");
  const fs::path full = CorporationsFile({"2026-03-27", "2026-03-31"});
  const bool opened = RunRegisterWindow([&](DialogDriver& window) {
    ASSERT_TRUE(window.DropFiles({TextFromUtf8(changes.string())}));
    ASSERT_TRUE(window.WaitUntil([&] { return window.IsEnabled(IDC_IMPORT); }, kImportMs));
    const std::vector<MessageBoxSeen> boxes = window.TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    const std::string said = ToUtf8(boxes[0].text);
    EXPECT_NE(said.find(changes.string()), std::string::npos) << said;
    EXPECT_NE(said.find("最新にする"), std::string::npos) << said;
    EXPECT_EQ(said.find("pelinor-cli"), std::string::npos) << said;
    EXPECT_EQ(Shown(window, kCorporations), (std::vector<std::string>{ToUtf8(kNotImported), "", ""}));

    ASSERT_TRUE(window.DropFiles({TextFromUtf8(full.string())}));
    ASSERT_TRUE(window.WaitUntil([&] { return window.IsEnabled(IDC_IMPORT); }, kImportMs));
    EXPECT_TRUE(window.TakeMessageBoxes().empty());
    EXPECT_EQ(Shown(window, kCorporations)[2], "2");

    // The two corporations of the full file changed, two more added.
    ASSERT_TRUE(window.DropFiles({TextFromUtf8(changes.string())}));
    ASSERT_TRUE(window.WaitUntil([&] { return window.IsEnabled(IDC_IMPORT); }, kImportMs));
    EXPECT_TRUE(window.TakeMessageBoxes().empty()) << ToUtf8(window.ItemText(IDC_IMPORT_STATUS));
    EXPECT_EQ(Shown(window, kCorporations),
              (std::vector<std::string>{StateOfDataDated("2026-04-05"), "2026-04-05", "4"}));
  });
  EXPECT_TRUE(opened);
}

// A register that cannot be read is said where the imports report, in the
// window's terms: what to press in 「登録簿」, never a command to type.
TEST_F(RegisterWindow, ARegisterThatCannotBeReadIsSaidInTheWindowsTerms) {
  const struct {
    const char* what;
    std::function<std::string(const std::string& index)> damage;  // the path said
  } cases[] = {
      {"the register's file cut short",
       [](const std::string& index) {
         fs::resize_file(index, fs::file_size(index) - 1);
         return index;
       }},
      {"the list of the folder's files damaged",
       [&](const std::string&) {
         std::ofstream(m_registers / "register.current", std::ios::binary) << "not a list of registers\n";
         return CurrentListPath(m_registers.string());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(m_registers);
    const RegisterPlace place{m_registers.string(), true};
    ASSERT_TRUE(ImportIntoRegisters({CorporationsFile({"2026-03-30"}).string()}, place, JapaneseMessages(), {}).imported);
    CurrentFiles current;
    std::string detail;
    ASSERT_EQ(ReadCurrentFiles(m_registers.string(), current, detail), CurrentListing::kListed);
    const std::string path = c.damage(current.corporations);
    const bool opened = RunRegisterWindow([&](DialogDriver& window) {
      EXPECT_EQ(Shown(window, kCorporations)[0], std::string(JapaneseWindowMessages().unreadable));
      const std::string said = ToUtf8(window.ItemText(IDC_IMPORT_STATUS));
      EXPECT_NE(said.find(path), std::string::npos) << said;
      EXPECT_NE(said.find("「最新にする」"), std::string::npos) << said;
      EXPECT_NE(said.find("「取り込み」"), std::string::npos) << said;
      EXPECT_EQ(said.find("pelinor-cli"), std::string::npos) << said;
      EXPECT_EQ(said.find("FILE"), std::string::npos) << said;
      EXPECT_TRUE(window.TextFits(IDC_IMPORT_STATUS)) << said;
    });
    EXPECT_TRUE(opened);
  }
}

TEST_F(RegisterWindow, ARefusedFileIsSaidAndLeavesTheRegistersAsTheyWere) {
  const fs::path corporations = CorporationsFile({"2026-03-30"});
  const fs::path invoices = InvoicesFile({"2026-03-05"});
  // In a folder whose name is longer than the status line and holds an '&'.
  fs::create_directories(m_folder / kLongFolder);
  const fs::path broken = m_folder / kLongFolder / "13_tokyo_all_20260402.zip";
  std::ofstream(broken, std::ios::binary) << "PK\x03\x04 not an archive";
  std::map<std::string, std::string> before;
  const bool opened = RunRegisterWindow([&](DialogDriver& window) {
    ASSERT_TRUE(window.DropFiles({TextFromUtf8(corporations.string())}));
    ASSERT_TRUE(window.WaitUntil([&] { return window.IsEnabled(IDC_IMPORT); }, kImportMs));
    const std::vector<std::string> corporationsShown = Shown(window, kCorporations);
    ASSERT_EQ(corporationsShown[0], StateOfDataDated("2026-03-30"));
    before = Snapshot(m_registers);

    // A good file first, then the broken one: neither is kept.
    ASSERT_TRUE(window.DropFiles({TextFromUtf8(invoices.string()), TextFromUtf8(broken.string())}));
    ASSERT_TRUE(window.WaitUntil([&] { return window.IsEnabled(IDC_IMPORT); }, kImportMs));
    const std::vector<MessageBoxSeen> boxes = window.TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    const std::string said = ToUtf8(boxes[0].text);
    EXPECT_NE(said.find(broken.string()), std::string::npos) << said;
    EXPECT_TRUE(said.ends_with(JapaneseMessages().register_unchanged)) << said;
    EXPECT_TRUE(boxes[0].ownedByDialog);
    // The status says it too, the path drawn with its '&', wrapped to the
    // status's width rather than cut at its right.
    EXPECT_TEXT(window.ShownText(IDC_IMPORT_STATUS), boxes[0].text);
    EXPECT_TRUE(window.TextFits(IDC_IMPORT_STATUS)) << said;
    EXPECT_EQ(Shown(window, kCorporations), corporationsShown);
    EXPECT_EQ(Shown(window, kInvoices), (std::vector<std::string>{ToUtf8(kNotImported), "", ""}));
  });
  EXPECT_TRUE(opened);
  EXPECT_EQ(Snapshot(m_registers), before) << "every file of the folder as it was";
  EXPECT_FALSE(before.empty());
}

// An edition of the invoice issuers' register comes in about eleven
// files: what the import says of each is in the status, and all of it is
// drawn (wrapped, and scrolled to below its last line).
TEST_F(RegisterWindow, SaysWhatEachFileOfAWholeEditionGaveAllOfItReachable) {
  fs::create_directories(m_folder / kLongFolder);
  std::vector<Text> files;
  for (int part = 1; part <= 11; ++part) {
    InvoiceRowText row;
    row.sequence = 1;
    row.number = std::string("T").append(std::to_string(NumberOfBase(345678901200 + static_cast<std::uint64_t>(part))));
    row.updated = "2026-03-05";
    const std::string name = std::string(kLongFolder) + "/j_all_20260401_" + (part < 10 ? "00" : "0") +
                             std::to_string(part) + ".csv";
    files.push_back(TextFromUtf8(Write(name, row.Csv()).string()));
  }
  const bool opened = RunRegisterWindow([&](DialogDriver& window) {
    ASSERT_TRUE(window.DropFiles(files));
    ASSERT_TRUE(window.WaitUntil([&] { return window.IsEnabled(IDC_IMPORT); }, kImportMs));
    // Dated by the edition its files are named by (j_all_20260401_…).
    EXPECT_EQ(Shown(window, kInvoices)[0], StateOfDataDated("2026-04-01"));
    const Text shown = window.ShownText(IDC_IMPORT_STATUS);
    for (const Text& file : files) {
      const Text name = TextFromUtf8(fs::path(ToUtf8(file)).filename().string());
      EXPECT_NE(shown.find(name), Text::npos) << ToUtf8(name) << " in " << ToUtf8(shown);
    }
    EXPECT_TRUE(window.TextFits(IDC_IMPORT_STATUS)) << ToUtf8(shown);

    // Maximised, the status grows both ways; 「閉じる」 keeps to its corner.
    const ItemPlace size = window.ClientSize();
    const ItemPlace status = window.PlaceOf(IDC_IMPORT_STATUS);
    const ItemPlace close = window.PlaceOf(IDCANCEL);
    const ItemPlace table = window.PlaceOf(IDC_INVOICES_COUNT);
    window.Maximise();
    const int dx = window.ClientSize().width - size.width, dy = window.ClientSize().height - size.height;
    ASSERT_GT(dx, 0);
    ASSERT_GT(dy, 0);
    EXPECT_EQ(window.PlaceOf(IDC_IMPORT_STATUS),
              (ItemPlace{status.x, status.y, status.width + dx, status.height + dy}));
    EXPECT_EQ(window.PlaceOf(IDCANCEL), (ItemPlace{close.x + dx, close.y + dy, close.width, close.height}));
    EXPECT_EQ(window.PlaceOf(IDC_INVOICES_COUNT), table);
    EXPECT_TRUE(window.TextFits(IDC_IMPORT_STATUS));
  });
  EXPECT_TRUE(opened);
}

}  // namespace
