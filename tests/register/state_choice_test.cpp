// Which row is a number's state: the rule by itself, case by case, and in
// both registers across runs, where the stored record's file date stands in
// for the file it came from, so that the order of the runs decides nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "register/invoice_register.h"
#include "register/register_builder.h"
#include "register/register_index.h"
#include "register/state_choice.h"
#include "register_indexes.h"
#include "test_temporary_path.h"

namespace {

namespace fs = std::filesystem;

TEST(ChooseState, TheNewestRowOfTheLatestFileMarkedLatest) {
  constexpr bool kLatest = true, kPast = false;
  const struct {
    const char* what;
    std::vector<StateCandidate> rows;  // as applied: the stored record first, then the files by date
    std::size_t chosen;
  } cases[] = {
      {"one row", {{20261205, 20261205, kLatest}}, 0},
      {"the newest update wins over a later file", {{20261206, 20261206, kLatest}, {20261205, 20261207, kLatest}}, 0},
      {"of one date, the later file's", {{20261205, 20261205, kLatest}, {20261205, 20261206, kLatest}}, 1},
      {"of one date, the later file's, stored first", {{20261205, 20261206, kLatest}, {20261205, 20261205, kLatest}}, 0},
      {"of one date, the later file's, though not marked", {{20261205, 20261205, kLatest}, {20261205, 20261206, kPast}}, 1},
      {"of one file, the last marked latest", {{20261205, 20261205, kLatest}, {20261205, 20261205, kPast}}, 0},
      {"of one file, the last marked latest of several",
       {{20261205, 20261205, kPast}, {20261205, 20261205, kLatest}, {20261205, 20261205, kLatest}, {20261205, 20261205, kPast}},
       2},
      {"of one file, none marked: the last", {{20261205, 20261205, kPast}, {20261205, 20261205, kPast}}, 1},
      {"the same file again: the one applied last", {{20261205, 20261206, kLatest}, {20261205, 20261206, kLatest}}, 1},
      {"an older row of a later file counts for nothing",
       {{20261205, 20261205, kPast}, {20261204, 20261209, kLatest}, {20261205, 20261206, kPast}}, 2},
      // A stored record of format 2 holds no file date: the last marked
      // latest, as before.
      {"undated stored record, the later file's row marked", {{20261205, 0, kLatest}, {20261205, 20261206, kLatest}}, 1},
      {"undated stored record, the file's row not marked", {{20261205, 0, kLatest}, {20261205, 20261206, kPast}}, 0},
      {"undated stored record, an earlier file's row marked", {{20261205, 0, kLatest}, {20261205, 20261201, kLatest}}, 1},
      {"undated stored record, older than the file's row", {{20261204, 0, kLatest}, {20261205, 20261205, kPast}}, 1},
      {"undated, but of another date than the newest", {{20261204, 0, kLatest}, {20261205, 20261205, kPast}, {20261205, 20261206, kPast}}, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(ChooseState(c.rows), c.chosen) << c.what;
}

TEST(ChooseNumberState, RowsOfFilesOlderThanTheStoredRecordAreSkipped) {
  constexpr bool kLatest = true, kStored = true, kFile = false;
  const struct {
    const char* what;
    std::vector<StateCandidate> rows;  // as applied: the stored record first, then the files by date
    std::size_t chosen;
    std::uint64_t skipped_older;
  } cases[] = {
      {"the stored record alone", {{20261205, 20261205, kLatest, kStored}}, 0, 0},
      {"no stored record: nothing is older than it",
       {{20261205, 20261205, kLatest, kFile}, {20261204, 20261206, kLatest, kFile}}, 0, 0},
      {"a file's row older than the stored record",
       {{20261205, 20261205, kLatest, kStored}, {20261204, 20261206, kLatest, kFile}}, 0, 1},
      {"a file's row of the stored record's date is no older, and its later file wins",
       {{20261205, 20261205, kLatest, kStored}, {20261205, 20261206, kLatest, kFile}}, 1, 0},
      {"a newer row replaces the stored record; the older ones are counted",
       {{20261205, 20261205, kLatest, kStored}, {20261203, 20261206, kLatest, kFile},
        {20261206, 20261207, kLatest, kFile}, {20261201, 20261208, kLatest, kFile}},
       2, 2},
      {"an undated stored record counts by its update date",
       {{20261205, 0, kLatest, kStored}, {20261201, 20261206, kLatest, kFile}}, 0, 1},
  };
  for (const auto& c : cases) {
    const NumberState state = ChooseNumberState(c.rows);
    EXPECT_EQ(state.chosen, c.chosen) << c.what;
    EXPECT_EQ(state.skipped_older, c.skipped_older) << c.what;
  }
}

// A run of `register import` or `update`: the files it was given, each a
// group with its date, after the register as the last run left it.
class StateAcrossRunsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = TestTemporaryPath("pelinor-state-test");
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  struct File {
    std::uint32_t date;
    bool closes;  // its row of the number closes it (the later file's does)
  };
  // Runs `runs` (each a list of files) one after another on one register;
  // `stored_format` the format the first run's index is left in, as an
  // earlier version of the program left it.
  void Apply(RegisterKind kind, const std::vector<std::vector<File>>& runs, std::uint32_t stored_format = 3) {
    for (std::size_t run = 0; run < runs.size(); ++run) {
      const std::string path = Path(run + 1);
      std::string error;
      const std::unique_ptr<NewFile> file = NewFile::Create(path + ".new", error);
      ASSERT_TRUE(file) << error;
      RegisterBuilder builder(*file, 0, kind);
      std::unique_ptr<RegisterIndex> stored;
      if (run > 0) {
        IndexProblem problem;
        stored = RegisterIndex::Open(Path(run), problem, error, kind);
        ASSERT_TRUE(stored) << error;
        builder.StartGroup();
        builder.MarkStoredGroup();
        if (kind == RegisterKind::kInvoiceIssuers) {
          ASSERT_TRUE(ForEachPeriod(*stored, [&](const InvoiceEntry& entry) { builder.Add(entry); }));
        } else {
          ASSERT_TRUE(stored->ForEach([&](const RegisterEntry& entry) { builder.Add(entry); }, true));
        }
      }
      const std::size_t first_group = run > 0 ? 1 : 0;
      for (std::size_t f = 0; f < runs[run].size(); ++f) {
        builder.StartGroup();
        builder.SetGroupDate(first_group + f, runs[run][f].date);
        AddRow(builder, kind, runs[run][f]);
      }
      RegisterBuilder::Written written;
      ASSERT_TRUE(builder.Finish({}, written));
      ASSERT_TRUE(file->CommitAs(path, error)) << error;
      if (run == 0 && stored_format < 3) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        in.close();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << InOlderFormat(bytes, stored_format);
      }
    }
    final_ = Path(runs.size());
    ++applied_;
  }

  // Whether the register, as the last run left it, has the number closed.
  bool Closed(RegisterKind kind) const {
    IndexProblem problem;
    std::string error;
    if (kind == RegisterKind::kInvoiceIssuers) {
      const auto invoices = InvoiceRegister::Open(final_, problem, error);
      EXPECT_TRUE(invoices) << error;
      std::vector<InvoiceEntry> periods;
      EXPECT_EQ(invoices->History(kNumber, periods), RegisterIndex::Found::kYes);
      return JudgeOnDate(periods, 20261231).status == InvoiceStatus::kCancelled;
    }
    const auto index = RegisterIndex::Open(final_, problem, error, kind);
    EXPECT_TRUE(index) << error;
    RegisterEntry entry;
    EXPECT_EQ(index->Find(kNumber, entry), RegisterIndex::Found::kYes);
    return entry.closed();
  }

  static constexpr std::uint64_t kNumber = 5835678256246;
  static constexpr std::uint32_t kUpdated = 20261205;  // both files' rows of the number

 private:
  // A file of its own for each run of each Apply.
  std::string Path(std::size_t run) const {
    return (folder_ / ("index." + std::to_string(applied_) + "." + std::to_string(run) + ".idx")).string();
  }
  static void AddRow(RegisterBuilder& builder, RegisterKind kind, const File& file) {
    if (kind == RegisterKind::kInvoiceIssuers) {
      builder.Add(InvoicePeriod(kNumber, 20231001, kUpdated, file.closes ? 4 : 2, file.closes ? 20261201 : 0));
      return;
    }
    RegisterEntry entry = ActiveCorporation(kNumber, "", kUpdated);
    if (file.closes) entry.process = 71, entry.close_date = 20261201, entry.close_cause = 11;
    builder.Add(entry);
  }

  fs::path folder_;
  std::string final_;
  int applied_ = 0;
};

TEST_F(StateAcrossRunsTest, OfOneUpdateDateTheLaterFilesRowWhateverTheOrderOfTheRuns) {
  const File earlier{20261205, false}, later{20261206, true};
  const struct {
    const char* what;
    std::vector<std::vector<File>> runs;
  } cases[] = {
      {"one run, in date order", {{earlier, later}}},
      {"one run, the later file ranked first", {{later, earlier}}},
      {"the earlier run first", {{earlier}, {later}}},
      {"the later run first", {{later}, {earlier}}},
      {"the later run first, the same file again after", {{later}, {earlier}, {later}}},
  };
  for (const RegisterKind kind : {RegisterKind::kCorporations, RegisterKind::kInvoiceIssuers}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (kind == RegisterKind::kCorporations ? ", corporations" : ", invoice issuers"));
      Apply(kind, c.runs);
      EXPECT_TRUE(Closed(kind));
    }
  }
}

// A register written before records kept their file's date: the rows of one
// update date compare as they did, the last applied marked latest winning.
TEST_F(StateAcrossRunsTest, AStoredRecordOfAnOlderFormatComparesAsBefore) {
  const File earlier{20261205, false}, later{20261206, true};
  for (const RegisterKind kind : {RegisterKind::kCorporations, RegisterKind::kInvoiceIssuers}) {
    // Format 1 knew only the corporations' register.
    for (const std::uint32_t format : {1u, 2u}) {
      if (kind == RegisterKind::kInvoiceIssuers && format == 1) continue;
      SCOPED_TRACE("format " + std::to_string(format) + (kind == RegisterKind::kCorporations ? ", corporations" : ", invoice issuers"));
      Apply(kind, {{later}, {earlier}}, format);
      EXPECT_FALSE(Closed(kind));
      Apply(kind, {{earlier}, {later}}, format);
      EXPECT_TRUE(Closed(kind));
    }
  }
}

}  // namespace
