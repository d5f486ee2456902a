// 「登録簿」's 「最新にする」 on the real window of this build's back end,
// against the local imitation of both sites (started by with_nta_sites.py,
// named to the window by PELINOR_CORPORATE_SITE and PELINOR_INVOICE_SITE as
// a user names a mirror): an empty folder filled and then said current, the
// age of each register's data beside its state, 中止 during the download
// leaving no register, and a page of another shape said in a message box
// with the registers as they were.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/list_dialog.h"
#include "app/list_text.h"
#include "app/register_dialog.h"
#include "register/register_folder.h"
#include "register_age.h"
#include "register_window_opening.h"
#include "register_variable.h"
#include "tests/dialog/dialog_driver.h"
#include "tests/sync/test_sites.h"

namespace {

namespace fs = std::filesystem;

// Two minutes, the limit for each wait below, whether for a whole sync or only for the first
// partial file.
constexpr int kSyncMs = 120'000;

// The newest day of differences the site lists today, as "YYYY-MM-DD".
std::string ListedNewest(const std::string& site) {
  // Listed dates are eight characters without separators, so the greatest as text is also the
  // latest day: "20240105" > "20231231".
  std::string newest;
  for (const ListedOnSite& listed : site_control::Listing()) {
    if (listed.site == site && listed.kind == "diff" && listed.date > newest) newest = listed.date;
  }
  // "20240105" becomes "2024-01-05", the form the window's date fields show and StateOfDataDated
  // cuts apart. With nothing listed the result stays empty.
  return newest.size() == 8 ? newest.substr(0, 4) + "-" + newest.substr(4, 2) + "-" + newest.substr(6, 2) : newest;
}

// True as soon as either register has an index file, so expecting false demands that both kinds
// are absent on disk.
bool HasIndex(const fs::path& folder) {
  return !ListIndexFiles(folder.string(), RegisterKind::kCorporations).empty() ||
         !ListIndexFiles(folder.string(), RegisterKind::kInvoiceIssuers).empty();
}

// Gives each test its own empty register folder and points the window at it and at the local sites
// through environment variables. These belong to the whole process, so they must be set before a
// test opens the window and unset after it.
class RegisterSyncWindow : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body, but GoogleTest still runs TearDown.
    ASSERT_FALSE(Sites().corporate.empty()) << "run through tests/sync/with_nta_sites.py";
    // TearDown does not undo a rate or shape that a test has set, so the sites are reset before
    // each test.
    site_control::Reset();
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    m_folder = fs::temp_directory_path() / ("pelinor-sync-window-" + std::to_string(stamp));
    fs::create_directories(m_folder);
    SetRegisterVariable(m_folder.string());
    SetVariable("PELINOR_CORPORATE_SITE", Sites().corporate);
    SetVariable("PELINOR_INVOICE_SITE", Sites().invoice);
  }
  void TearDown() override {
    SetRegisterVariable("");
    SetVariable("PELINOR_CORPORATE_SITE", "");
    SetVariable("PELINOR_INVOICE_SITE", "");
    fs::remove_all(m_folder);
  }
  fs::path m_folder;
};

TEST_F(RegisterSyncWindow, FillsAnEmptyFolderThenSaysItIsCurrent) {
  const bool opened = RunRegisterWindow([&](DialogDriver& window) {
    EXPECT_FALSE(window.IsEnabled(IDC_SYNC_STOP)) << "nothing to stop yet";
    window.Click(IDC_SYNC);
    // The sync button is disabled while a sync runs, so its being enabled again marks the end. A
    // failed ASSERT leaves only this lambda; the checks after RunRegisterWindow still run.
    ASSERT_TRUE(window.WaitUntil([&] { return window.IsEnabled(IDC_SYNC); }, kSyncMs));
    EXPECT_TRUE(window.TakeMessageBoxes().empty());
    const std::string corporate = ListedNewest("corporate"), invoice = ListedNewest("invoice");
    EXPECT_EQ(ToUtf8(window.ItemText(IDC_CORPORATIONS_DATE)), corporate);
    EXPECT_EQ(ToUtf8(window.ItemText(IDC_INVOICES_DATE)), invoice);
    // The expected state depends on today's date: data 12 days old gives 取り込み済み（12日前）, data 41
    // days old asks for a full download.
    EXPECT_EQ(ToUtf8(window.ItemText(IDC_CORPORATIONS_STATE)), StateOfDataDated(corporate));
    EXPECT_EQ(ToUtf8(window.ItemText(IDC_INVOICES_STATE)), StateOfDataDated(invoice));
    const std::string status = ToUtf8(window.ItemText(IDC_IMPORT_STATUS));
    EXPECT_NE(status.find("法人番号の登録簿: " + corporate + " までのデータを取り込みました"), std::string::npos) << status;
    EXPECT_NE(status.find("適格請求書発行事業者の登録簿: " + invoice + " までのデータを取り込みました"), std::string::npos)
        << status;
    EXPECT_EQ(window.ProgressPos(IDC_IMPORT_PROGRESS), 1000);
    EXPECT_FALSE(window.IsEnabled(IDC_SYNC_STOP));

    // Again: nothing newer.
    window.Click(IDC_SYNC);
    ASSERT_TRUE(window.WaitUntil([&] { return window.IsEnabled(IDC_SYNC); }, kSyncMs));
    EXPECT_TRUE(window.TakeMessageBoxes().empty());
    // Compared whole, unlike the first sync's status: one line for each register and nothing else.
    EXPECT_EQ(ToUtf8(window.ItemText(IDC_IMPORT_STATUS)),
              "法人番号の登録簿: 最新です（" + corporate + " までのデータ）\n適格請求書発行事業者の登録簿: 最新です（" +
                  invoice + " までのデータ）");
  });
  EXPECT_TRUE(opened);
}

TEST_F(RegisterSyncWindow, StopDuringTheDownloadLeavesNoRegister) {
  site_control::Set("rate=3000");  // slow enough to be stopped midway
  const bool opened = RunRegisterWindow([&](DialogDriver& window) {
    window.Click(IDC_SYNC);
    // Once the first file is on its way, and while nothing is imported.
    ASSERT_TRUE(window.WaitUntil(
        [&] {
          // The downloads folder may not exist yet when polling starts. With the error code the
          // iterator is then simply at its end, so the condition is false and is tried again
          // instead of throwing.
          std::error_code ignored;
          for (const auto& entry : fs::recursive_directory_iterator(m_folder / "downloads", ignored)) {
            if (entry.path().extension() == ".part") return true;
          }
          return false;
        },
        kSyncMs));
    EXPECT_FALSE(window.IsEnabled(IDC_SYNC));
    EXPECT_FALSE(window.IsEnabled(IDCANCEL));
    ASSERT_TRUE(window.IsEnabled(IDC_SYNC_STOP));
    window.Click(IDC_SYNC_STOP);
    ASSERT_TRUE(window.WaitUntil([&] { return window.IsEnabled(IDC_SYNC); }, kSyncMs));
    EXPECT_TRUE(window.TakeMessageBoxes().empty()) << "a stop asked for needs no warning";
    const std::string status = ToUtf8(window.ItemText(IDC_IMPORT_STATUS));
    EXPECT_NE(status.find("中止しました"), std::string::npos) << status;
    EXPECT_EQ(ToUtf8(window.ItemText(IDC_CORPORATIONS_STATE)), "まだ取り込まれていません");
  });
  EXPECT_TRUE(opened);
  // Looks at the disk as well, since the state text alone would not show an index left behind.
  EXPECT_FALSE(HasIndex(m_folder));
}

TEST_F(RegisterSyncWindow, APageOfAnotherShapeIsSaidAndChangesNothing) {
  site_control::Set("shape=other");
  const bool opened = RunRegisterWindow([&](DialogDriver& window) {
    // The answer is set before the click because the box comes up while the test is waiting for
    // the sync to end.
    window.AnswerMessageBoxesWith({Key::Return});
    window.Click(IDC_SYNC);
    ASSERT_TRUE(window.WaitUntil([&] { return window.IsEnabled(IDC_SYNC); }, kSyncMs));
    const std::vector<MessageBoxSeen> boxes = window.TakeMessageBoxes();
    // Fatal, because boxes[0] is read next.
    ASSERT_EQ(boxes.size(), 1u);
    const std::string text = ToUtf8(boxes[0].text);
    EXPECT_TRUE(boxes[0].exclamationIcon);
    EXPECT_NE(text.find("法人番号の登録簿: 最新にできませんでした: 国税庁のページを読めませんでした: " + Sites().corporate +
                        "/download/sabun/（CSV形式・Unicode の欄）"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("登録簿は作られていません"), std::string::npos) << text;
  });
  EXPECT_TRUE(opened);
  EXPECT_FALSE(HasIndex(m_folder));
}

TEST_F(RegisterSyncWindow, OpenedToSyncItStartsAtOnce) {
  // Built here rather than through RunRegisterWindow, as SyncWhenOpened has to be called before
  // DoModal.
  CRegisterDlg dialog(JapaneseWindowMessages());
  dialog.SyncWhenOpened();
  bool opened = false;
  RunDialog([&] { return dialog.DoModal(); }, u"登録簿", [&](DialogDriver& window) {
    // Shows that the callback ran; without it, a window that never opened would pass with nothing
    // checked.
    opened = true;
    // Until the sync has ended and said what it did.
    ASSERT_TRUE(window.WaitUntil(
        [&] { return window.IsEnabled(IDC_SYNC) && !window.ItemText(IDC_IMPORT_STATUS).empty(); }, kSyncMs));
    EXPECT_TRUE(window.TakeMessageBoxes().empty());
    EXPECT_EQ(ToUtf8(window.ItemText(IDC_CORPORATIONS_DATE)), ListedNewest("corporate"));
    window.Press(Key::Escape);
  });
  EXPECT_TRUE(opened);
}

}  // namespace
