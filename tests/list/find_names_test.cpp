// The list window's 「名前から番号を探す」 gives what pelinor-cli find --csv
// gives: the saved bytes are its standard output for the same file, in
// each encoding a spreadsheet saves, with a candidate the user picked in
// place of a record's "ambiguous"; the records it lists are those find
// reports. A run stopped, or without the register, keeps nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include <stop_token>

#include "cli_harness.h"
#include "list/find_names.h"
#include "list_files.h"
#include "names_register.h"
#include "register/register_folder.h"
#include "text/utf8_path.h"
#include "nta_rows.h"

namespace {

// `bytes` with its one `from` (in `encoding`) as `to`.
std::string WithOneReplaced(const std::string& bytes, Encoding encoding, const std::string& from,
                            const std::string& to) {
  // The search runs on encoded bytes, so the caller can give UTF-8 text for a file in code page
  // 932 or UTF-16LE.
  std::string old_bytes, new_bytes;
  EXPECT_TRUE(EncodeText(encoding, from, old_bytes));
  EXPECT_TRUE(EncodeText(encoding, to, new_bytes));
  const std::size_t at = bytes.find(old_bytes);
  EXPECT_NE(at, std::string::npos);
  EXPECT_EQ(bytes.find(old_bytes, at + 1), std::string::npos) << "one only";
  // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded above
  // and the bytes go back unchanged, before npos can enter the arithmetic below.
  if (at == std::string::npos) return bytes;
  return bytes.substr(0, at) + new_bytes + bytes.substr(at + old_bytes.size());
}

// Each call saves to the same found.csv, so a caller has to use the returned bytes and not the
// file of an earlier call.
std::string SavedBytes(const TestFolder& folder, const FindNamesResult& result) {
  const std::string target = folder.Path("found.csv");
  const SaveResult saved = SaveFoundNames(result, target, true, EnglishMessages());
  EXPECT_EQ(saved.status, SaveStatus::kSaved) << saved.message;
  return ReadBytes(target);
}

// Each test gets its own folder with a freshly imported register inside it, so a test may damage
// the register without touching the others.
class FindNames : public testing::Test {
 protected:
  void SetUp() override {
    register_folder_ = folder_.Path("register");
    std::string error;
    // A fatal failure here keeps the test's body from running against a register that was not
    // made.
    ASSERT_TRUE(ImportNamesRegister(register_folder_, error)) << error;
  }

  FindNamesSettings Settings(const std::string& input) const {
    FindNamesSettings settings;
    settings.input = input;
    // Columns count from 0 here and from 1 on the command line: 0 and 1 are the same columns as
    // --csv 1 and --address-column 2.
    settings.name_column = 0;
    settings.address_column = 1;
    settings.register_folder = register_folder_;
    return settings;
  }

  TestFolder folder_;
  std::string register_folder_;
};

TEST_F(FindNames, SavesWhatTheCommandLineWritesWithThePicksAppliedInEachEncoding) {
  const std::string list = NamesList();
  const struct {
    const char* name;
    Encoding encoding;
    std::string bytes;
    char delimiter;
  } files[] = {
      {"UTF-8", Encoding::kUtf8, list, ','},
      {"UTF-8 with BOM", Encoding::kUtf8, Encoded(Encoding::kUtf8, list, true), ','},
      {"Shift_JIS as Excel saves it", Encoding::kCp932, Encoded(Encoding::kCp932, list, false), ','},
      {"UTF-16LE with BOM, TAB-separated", Encoding::kUtf16Le, Encoded(Encoding::kUtf16Le, Replaced(list, ',', '\t'), true),
       '\t'},
  };
  // The only two numbers that the candidates may have. Which of them comes first is not fixed by
  // this test.
  const std::string minato = std::to_string(NumberOfBase(kTakahashiMinatoBase));
  const std::string yokohama = std::to_string(NumberOfBase(kTakahashiYokohamaBase));
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    // The window's file and the command line's are named differently on purpose of the comparison:
    // equal output then shows that the input's name does not get into it.
    const std::string input = folder_.Write("取引先一覧.csv", file.bytes);
    FindNamesResult result = RunFindNames(Settings(input), EnglishMessages(), nullptr, {});
    ASSERT_EQ(result.status, ListStatus::kDone) << result.message;
    // Each record is counted once: 2 found, 1 ambiguous and 1 not found make the 4.
    EXPECT_EQ(result.records, 4u);
    EXPECT_EQ(result.found, 2u);
    EXPECT_EQ(result.ambiguous, 1u);
    EXPECT_EQ(result.not_found, 1u);

    CliHarness cli;
    cli.files["list.csv"] = file.bytes;
    const CliRun run = cli.Run({"find", "--register-dir", register_folder_, "--csv", "1", "--address-column", "2",
                                "list.csv"});
    // Status 1 comes with complete output here: two of the records have no single answer, but the
    // bytes are still there to compare.
    ASSERT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(SavedBytes(folder_, result), run.out) << "nothing picked: the command line's bytes";

    // The records the command line reports, in order: the ambiguous one
    // with its two namesakes, best first, and the one not found.
    ASSERT_EQ(result.unfound.size(), 2u);
    const AnsweredRecord& ambiguous = result.unfound[0].answered;
    EXPECT_EQ(ambiguous.record, 2u);
    EXPECT_EQ(ambiguous.line, 3u);
    EXPECT_EQ(ambiguous.answer, FoundAs::kAmbiguous);
    EXPECT_EQ(ambiguous.name, "株式会社高橋商店");
    ASSERT_EQ(ambiguous.choices.size(), 2u);
    EXPECT_NE(run.err.find(NumberOf(ambiguous.choices[0]) + " (株式会社高橋商店, " + ambiguous.choices[0].prefecture),
              std::string::npos)
        << run.err;
    const AnsweredRecord& missing = result.unfound[1].answered;
    EXPECT_EQ(missing.record, 4u);
    EXPECT_EQ(missing.answer, FoundAs::kNotFound);
    EXPECT_EQ(missing.name, "存在しない商事");
    EXPECT_EQ(missing.address, "大阪府大阪市北区");

    // Each candidate picked in turn: that record's added fields say it.
    const std::string d(1, file.delimiter);
    // `ambiguous` refers into `result`, and only `picked` beside it changes, so its choices stay
    // valid through the loop. With a comma, ",,ambiguous" becomes "," + number + ",chosen": the
    // empty number field is filled and the word after it replaced. The second pass sets another
    // pick on the same result, which shows that saving leaves the result fit to be saved again.
    for (std::size_t pick = 0; pick < 2; ++pick) {
      result.unfound[0].picked = pick;
      const std::string number = NumberOf(ambiguous.choices[pick]);
      EXPECT_TRUE(number == minato || number == yokohama) << number;
      EXPECT_EQ(SavedBytes(folder_, result),
                WithOneReplaced(run.out, file.encoding, d + d + "ambiguous", d + number + d + "chosen"));
    }
  }
}

TEST_F(FindNames, AStoppedRunKeepsNothing) {
  const std::string input = folder_.Write("list.csv", NamesList());
  std::stop_source stop;
  // Requested before the run starts, so the outcome does not depend on timing.
  stop.request_stop();
  const FindNamesResult result = RunFindNames(Settings(input), EnglishMessages(), nullptr, stop.get_token());
  EXPECT_EQ(result.status, ListStatus::kCancelled);
  EXPECT_EQ(result.output, nullptr);
  EXPECT_TRUE(result.unfound.empty());
  EXPECT_TRUE(folder_.TemporaryFiles().empty());
  // A cancelled result has a null output, and saving it must answer with a status of its own
  // instead of reading through the pointer.
  EXPECT_EQ(SaveFoundNames(result, folder_.Path("found.csv"), true, EnglishMessages()).status,
            SaveStatus::kNothingToSave);
}

// A name index that cannot be used is said in the window's terms: import
// again in 「登録簿」, never a command to type.
TEST_F(FindNames, ANameIndexThatCannotBeUsedIsSaidInTheWindowsTerms) {
  const std::string input = folder_.Write("list.csv", NamesList());
  CurrentFiles current;
  std::string detail;
  ASSERT_EQ(ReadCurrentFiles(register_folder_, current, detail), CurrentListing::kListed);
  const std::string names = NameIndexPathFor(current.corporations);
  // One byte less is enough for the index to count as truncated, which is the reason the message
  // below has to give.
  std::filesystem::resize_file(PathOf(names), std::filesystem::file_size(PathOf(names)) - 1);
  for (const Messages* m : {&EnglishMessages(), &JapaneseMessages()}) {
    SCOPED_TRACE(m == &EnglishMessages() ? "English" : "Japanese");
    const FindNamesResult result = RunFindNames(Settings(input), *m, nullptr, {});
    EXPECT_EQ(result.status, ListStatus::kFailed);
    EXPECT_TRUE(result.name_index_unusable);
    EXPECT_EQ(result.message, Format(m->name_index_refused_window, {names, m->index_truncated}));
  }
}

TEST_F(FindNames, WithoutTheRegisterOrTheColumnNothingIsRead) {
  const std::string input = folder_.Write("list.csv", NamesList());
  // Two failures that the result keeps apart: a missing register is named in missing_register,
  // while a missing column leaves that empty and is told by the message alone.
  FindNamesSettings settings = Settings(input);
  settings.register_folder = folder_.Path("no-register");
  FindNamesResult result = RunFindNames(settings, EnglishMessages(), nullptr, {});
  EXPECT_EQ(result.status, ListStatus::kFailed);
  EXPECT_EQ(result.missing_register, RegisterKind::kCorporations);
  EXPECT_NE(result.message, "");

  settings = Settings(input);
  // Index 5 is the sixth column, hence "column 6" in the message, and the list's rows have only 2.
  settings.address_column = 5;
  result = RunFindNames(settings, EnglishMessages(), nullptr, {});
  EXPECT_EQ(result.status, ListStatus::kFailed);
  EXPECT_EQ(result.missing_register, std::nullopt);
  EXPECT_EQ(result.message, input + ": there is no column 6; its rows have 2");
  EXPECT_TRUE(folder_.TemporaryFiles().empty());
}

// A patch whose bytes begin in one of the copy's reads and end in the next.
TEST(CheckedOutputPatches, ReplaceTheirBytesAcrossTheCopysReads) {
  const TestFolder folder;
  std::string error;
  const std::unique_ptr<CheckedOutput> output = CheckedOutput::Create(error);
  ASSERT_NE(output, nullptr) << error;
  // Ten bytes more than 1 MiB, so that the copy's last bytes lie beyond that boundary.
  std::string bytes((std::size_t{1} << 20) + 10, 'a');
  ASSERT_TRUE(output->Write(bytes.data(), bytes.size()));
  // Two bytes before the 1 MiB boundary: a patch of 4 bytes from here takes two on each side of
  // it.
  const std::uint64_t across = (std::uint64_t{1} << 20) - 2;
  // In order of offset, the patches lengthen, shorten and delete: 1 byte becomes 5, 4 become 1,
  // and the last byte goes. The changes of +4, -3 and -1 cancel out, so the copy is as long as the
  // original and only its content can show a mistake.
  const OutputPatch patches[] = {{0, 1, "BEGIN"}, {across, 4, "x"}, {bytes.size() - 1, 1, ""}};
  ASSERT_TRUE(output->CopyTo(folder.Path("copy"), error, patches)) << error;
  const std::string expected = "BEGIN" + bytes.substr(1, across - 1) + "x" + bytes.substr(across + 4, bytes.size() - 1 - (across + 4));
  EXPECT_EQ(ReadBytes(folder.Path("copy")), expected);
}

}  // namespace
