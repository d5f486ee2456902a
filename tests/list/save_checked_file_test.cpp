// Saving a checked list: whole or not at all, and over an existing file,
// the checked one above all, only when allowed.
#include <gtest/gtest.h>

#include <filesystem>

#include "list/list_check.h"
#include "list_files.h"
#include "text/utf8_path.h"
#include "list/save_checked_file.h"

namespace {

const std::string kList = "法人番号\r\n7123456789012\r\n";
const std::string kChecked = "法人番号,check\r\n7123456789012,ok\r\n";

TEST(SaveCheckedFile, AsksBeforeReplacingAFile) {
  const TestFolder folder;
  ListSettings settings;
  settings.input = folder.Write("一覧.csv", kList);
  const ListResult result = RunListCheck(settings, JapaneseMessages(), nullptr, {});
  ASSERT_EQ(result.status, ListStatus::kDone) << result.message;
  const std::string other = folder.Write("前回.csv", "older");
  const std::string fresh = folder.Path("結果.csv");
  struct Case {
    const char* name;
    std::string target;
    bool overwrite;
    SaveStatus status;
    std::string message;
    std::string after;  // the target's bytes afterwards
  };
  const Messages& m = JapaneseMessages();
  // The order matters, as each case finds what the ones before it left. 前回.csv must still hold
  // "older" when its refusal is tested, and the checked file is replaced last, after its own
  // refusal has found kList unchanged. One result is saved three times, so a save must not use it
  // up.
  const Case cases[] = {
      {"the checked file", settings.input, false, SaveStatus::kTargetIsInput, Format(m.list_target_is_input, {settings.input}), kList},
      {"another file", other, false, SaveStatus::kTargetExists, Format(m.list_target_exists, {other}), "older"},
      {"a new file", fresh, false, SaveStatus::kSaved, "", kChecked},
      {"another file, allowed", other, true, SaveStatus::kSaved, "", kChecked},
      {"the checked file, allowed", settings.input, true, SaveStatus::kSaved, "", kChecked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SaveResult saved = SaveCheckedFile(result, c.target, c.overwrite, m);
    EXPECT_EQ(saved.status, c.status);
    EXPECT_EQ(saved.message, c.message);
    // Read after a refusal too, where the target must keep its old bytes.
    EXPECT_EQ(ReadBytes(c.target), c.after);
  }
}

TEST(SaveCheckedFile, WritesWholeOrNotAtAll) {
  const TestFolder folder;
  ListSettings settings;
  settings.input = folder.Write("list.csv", kList);
  const ListResult result = RunListCheck(settings, EnglishMessages(), nullptr, {});
  ASSERT_EQ(result.status, ListStatus::kDone) << result.message;
  // A folder where the file would go: the system refuses, and nothing is left beside it.
  const std::string target = folder.Path("結果");
  std::filesystem::create_directory(PathOf(target));
  // Taken after the folder is made, so a leftover of the failed save is the only thing that could
  // change the list.
  const std::vector<std::string> before = folder.Files();
  // Overwriting is allowed, so the refusal comes from the system and not from the question about
  // an existing file.
  const SaveResult saved = SaveCheckedFile(result, target, true, EnglishMessages());
  EXPECT_EQ(saved.status, SaveStatus::kFailed);
  // rfind from position 0 gives 0 just when the message starts with this text; what follows is
  // left open, as the system's own words for the failure differ between platforms.
  EXPECT_EQ(saved.message.rfind(target + ": cannot save: ", 0), 0u) << saved.message;
  EXPECT_EQ(folder.Files(), before);
  EXPECT_TRUE(std::filesystem::is_directory(PathOf(target)));
}

}  // namespace
