// The import into the registers' folder as values: what it wrote, read
// and met, and each refusal by its kind with the registers left as they were.
#include <gtest/gtest.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "invoice_rows.h"
#include "nta_rows.h"
#include "register/folder_import.h"
#include "register/register_folder.h"
#include "test_temporary_path.h"
#include "text/fd_stream.h"
#include "text/utf8_path.h"

namespace {

namespace fs = std::filesystem;
using Refusal = ImportRefusal::Kind;

// Handed to the import as its way to open each file by name. A null source with `error` filled is
// how a failure is told; the missing-file case of the refusals test goes through that branch.
std::unique_ptr<ByteSource> OpenFile(const std::string& name, std::string& error) {
  const int fd = fd_io::OpenForReading(name);
  if (fd < 0) {
    // errno is read straight after the failed open, before another call can change it.
    error = std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<FdSource>(fd, true);
}

// Corporations' rows, each of its own number, updated on the dates given.
std::string CorporateRows(std::uint64_t first_base, const std::vector<std::string>& updated) {
  // Row i, counted from 0, gets sequence i + 1 and a number made from first_base + i, so two files
  // built from the same base describe the same corporations. The update tests rely on that to meet
  // rows already in the register; bases far apart give files with no corporation in common.
  std::string csv;
  NtaRowText row;
  for (std::size_t i = 0; i < updated.size(); ++i) {
    row.sequence = i + 1;
    row.number = std::to_string(NumberOfBase(first_base + i));
    row.updated = updated[i];
    csv += row.Csv();
  }
  return csv;
}

class FolderImportTest : public ::testing::Test {
 protected:
  // Only root_ is created. folder_ is left as a path that does not exist yet, since some tests
  // need it missing and a full import is expected to make it. Removing root_ first clears what an
  // interrupted run may have left.
  void SetUp() override {
    root_ = TestTemporaryPath("pelinor-folder-import");
    fs::remove_all(root_);
    fs::create_directories(root_);
    folder_ = Utf8Of(root_ / "register");
  }
  void TearDown() override {
    // The error_code form keeps a failed removal from throwing out of TearDown.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // Puts the file beside the register folder, not in it, so input files never mix with what an
  // import writes. The temporary stream is closed at the end of its statement, so the bytes are on
  // disk before the path is returned.
  std::string Write(const std::string& name, const std::string& bytes) {
    const fs::path path = root_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return Utf8Of(path);
  }
  FolderImportResult Import(std::vector<std::string> files, bool update, const FolderImportWatch& watch = {}) {
    return ImportIntoFolder({std::move(files), update, folder_, OpenFile}, watch);
  }
  // The outcome of the read is dropped on purpose of comparison: with no folder or no list the two
  // snapshots taken around a refused import must still be equal.
  CurrentFiles Current() const {
    CurrentFiles current;
    std::string detail;
    ReadCurrentFiles(folder_, current, detail);
    return current;
  }

  fs::path root_;
  std::string folder_;
};

TEST_F(FolderImportTest, WritesBothRegistersUnderOneNumberAndSaysWhatItMet) {
  std::string corporations = CorporateRows(100000000000, {"2015-04-01", "2024-04-01", "2026-11-30"});
  NtaRowText bad;
  bad.number = "123";
  corporations += bad.Csv();
  InvoiceRowText issuer;
  const std::string corporate_file = Write("13_tokyo_all_20261130.csv", corporations);
  const std::string invoice_file = Write("j_all_20261130_001.csv", issuer.Csv());

  int begins = 0, ends = 0, waiting = 0;
  std::vector<ImportProblem> told;
  std::vector<double> done;
  FolderImportWatch watch;
  // The two reading callbacks bracket the reading of all the files together, hence one call of
  // each for two files.
  watch.reading_begins = [&] { ++begins; };
  watch.reading_ends = [&] {
    EXPECT_EQ(told.size(), 1u);  // every problem of the files said by then
    ++ends;
  };
  watch.waiting = [&] { ++waiting; };
  watch.problem = [&](const ImportProblem& problem) { told.push_back(problem); };
  watch.progress = [&](const ImportProgress& at) {
    // Done() has no value while a share cannot be worked out, so only real shares are collected
    // for the range check below.
    if (const auto share = at.Done()) done.push_back(*share);
  };
  const FolderImportResult result = Import({corporate_file, invoice_file}, false, watch);

  ASSERT_TRUE(result.imported()) << static_cast<int>(result.refusal.kind);
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(waiting, 0);
  EXPECT_FALSE(result.waited);
  ASSERT_EQ(result.problems.size(), 1u);
  EXPECT_EQ(result.problems[0].kind, ImportProblem::Kind::kRefusedRow);
  EXPECT_EQ(result.problems[0].line, 4u);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].file, corporate_file);
  for (const double share : done) {
    EXPECT_GE(share, 0.0);
    EXPECT_LE(share, 1.0);
  }

  ASSERT_EQ(result.files.size(), 2u);
  EXPECT_EQ(result.files[0].name, corporate_file);
  EXPECT_EQ(result.files[0].taken, 3u);
  EXPECT_EQ(result.files[0].refused, 1u);
  EXPECT_EQ(result.files[1].register_kind, RegisterKind::kInvoiceIssuers);
  EXPECT_EQ(result.files[1].taken, 1u);

  ASSERT_EQ(result.written.size(), 2u);
  const WrittenRegister& corporate = result.written[0];
  const WrittenRegister& invoices = result.written[1];
  EXPECT_EQ(corporate.kind, RegisterKind::kCorporations);
  EXPECT_EQ(corporate.entries, 3u);
  // The first import into a new folder takes number 1, and both registers written by it share that
  // number.
  EXPECT_EQ(corporate.path, IndexFilePath(folder_, 1, RegisterKind::kCorporations));
  EXPECT_EQ(corporate.bytes, fs::file_size(PathOf(corporate.path)));
  EXPECT_EQ(invoices.kind, RegisterKind::kInvoiceIssuers);
  EXPECT_EQ(invoices.entries, 1u);
  EXPECT_EQ(invoices.path, IndexFilePath(folder_, 1, RegisterKind::kInvoiceIssuers));
  // register.current names both: the one commit.
  const CurrentFiles current = Current();
  EXPECT_EQ(current.corporations, corporate.path);
  EXPECT_EQ(current.invoice_issuers, invoices.path);
}

TEST_F(FolderImportTest, AnUpdateCountsTheRowsOlderThanTheRegister) {
  const std::string full = Write("13_tokyo_all_20261130.csv", CorporateRows(100000000000, {"2015-04-01", "2026-11-30"}));
  ASSERT_TRUE(Import({full}, false).imported());
  // Same base as the full file, so the same two corporations. The first row, 2015-03-01, is older
  // than the 2015-04-01 held and is skipped; the second, 2026-12-01, is newer than 2026-11-30 and
  // is applied. The register therefore keeps 2 entries with 1 skipped, under the next number, 2.
  const std::string day = Write("diff_20261201.csv", CorporateRows(100000000000, {"2015-03-01", "2026-12-01"}));
  const FolderImportResult result = Import({day}, true);
  ASSERT_TRUE(result.imported()) << static_cast<int>(result.refusal.kind);
  ASSERT_EQ(result.written.size(), 1u);
  EXPECT_EQ(result.written[0].entries, 2u);
  EXPECT_EQ(result.written[0].skipped_older, 1u);
  EXPECT_EQ(result.written[0].path, IndexFilePath(folder_, 2, RegisterKind::kCorporations));
}

TEST_F(FolderImportTest, WhatItRefusesLeavesTheRegistersAsTheyWere) {
  const std::string full = Write("13_tokyo_all_20261130.csv", CorporateRows(100000000000, {"2015-04-01", "2026-11-30"}));
  // The plain names carry no edition or kind, so these two files are judged by their rows: dates
  // years apart show a full file, while a single date shared by every row does not prove one.
  const std::string years = Write("plain-years.csv", CorporateRows(200000000000, {"2015-04-01", "2026-11-30"}));
  const std::string one_day = Write("plain-day.csv", CorporateRows(300000000000, {"2026-11-30", "2026-11-30"}));
  const std::string day = Write("diff_20261201.csv", CorporateRows(100000000000, {"2026-12-01"}));
  const std::string missing = Utf8Of(root_ / "missing.csv");
  const std::string a_file = Write("a-file", "not a folder");
  const std::string older = Write("13_tokyo_all_20261031.csv", CorporateRows(100000000000, {"2015-04-01", "2026-10-31"}));
  struct Case {
    const char* what;
    bool imported_before;  // a corporate register there first
    std::string folder;    // empty: the test's
    std::vector<std::string> files;
    bool update;
    Refusal refusal;
    std::string file;  // the file it names
  };
  // Where two files are given, the offending one comes second, so the refusal has to name that
  // file and not just the first. Refusals about the folder itself name no file.
  const Case cases[] = {
      {"a full file by its name given to an update", true, {}, {day, full}, true, Refusal::kFullFileForUpdate, full},
      {"a full file by its rows given to an update", true, {}, {years}, true, Refusal::kFullFileForUpdate, years},
      {"only a day's changes given to an import", true, {}, {day}, false, Refusal::kDifferenceFileForImport, day},
      {"rows that do not show a full file, to replace a register", true, {}, {one_day}, false,
       Refusal::kUnprovenFullFile, one_day},
      {"an older edition to replace a newer register", true, {}, {older}, false, Refusal::kOlderThanRegister, older},
      {"no folder known", false, "-", {full}, false, Refusal::kNoFolder, {}},
      {"a file where the folder should be", false, a_file, {full}, false, Refusal::kFolderUnusable, {}},
      {"an update with no folder", false, {}, {day}, true, Refusal::kFolderUnusable, {}},
      {"a file that cannot be opened", true, {}, {missing}, false, Refusal::kFileUnusable, missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from no folder at all, so a register left by the case before cannot change
    // the outcome.
    fs::remove_all(PathOf(folder_));
    if (c.imported_before) {
      ASSERT_TRUE(Import({full}, false).imported());
    }
    // Taken after the preparatory import, so the comparison at the end covers only the refused
    // one.
    const CurrentFiles before = Current();
    // An empty field means the test's own folder, so "-" has to stand for passing an empty folder
    // name.
    const std::string folder = c.folder.empty() ? folder_ : c.folder == "-" ? std::string() : c.folder;
    const FolderImportResult result = ImportIntoFolder({c.files, c.update, folder, OpenFile});
    EXPECT_FALSE(result.imported());
    EXPECT_EQ(result.refusal.kind, c.refusal);
    EXPECT_EQ(result.refusal.file, c.file);
    EXPECT_TRUE(result.written.empty());
    // No per-file results are given on a refusal, even when a good file preceded the refused one.
    EXPECT_TRUE(result.files.empty());
    EXPECT_EQ(Current(), before);
  }
}

// A full file of the register's own date, or a newer one, replaces it; an
// older one is refused with both dates.
TEST_F(FolderImportTest, AnOlderEditionNeverReplacesANewerRegister) {
  const std::string november = Write("13_tokyo_all_20261130.csv", CorporateRows(100000000000, {"2015-04-01", "2026-11-30"}));
  // Its only row is dated 2015-04-01, yet the refusal below gives 2026-10-31: the edition in the
  // file's name dates it, not its newest row.
  const std::string october = Write("13_tokyo_all_20261031.csv", CorporateRows(100000000000, {"2015-04-01"}));
  ASSERT_TRUE(Import({november}, false).imported());
  const FolderImportResult refused = Import({october}, false);
  EXPECT_EQ(refused.refusal.kind, Refusal::kOlderThanRegister);
  EXPECT_EQ(refused.refusal.file_date, "2026-10-31");
  EXPECT_EQ(refused.refusal.detail, "2026-11-30");
  EXPECT_TRUE(Import({november}, false).imported()) << "the same edition again";
  // Together with a newer file, the older one is only ranked below it.
  const std::string december = Write("13_tokyo_all_20261231.csv", CorporateRows(100000000000, {"2015-04-01", "2026-12-31"}));
  // The same October file that was refused alone passes here, because December is newer than the
  // November register.
  EXPECT_TRUE(Import({october, december}, false).imported());
}

TEST_F(FolderImportTest, SaysWhyAFolderOrARegisterCannotBeUsed) {
  const std::string day = Write("diff_20261201.csv", CorporateRows(100000000000, {"2026-12-01"}));
  // An update where the folder is missing, and where it holds no register.
  FolderImportResult result = Import({day}, true);
  EXPECT_EQ(result.refusal.kind, Refusal::kFolderUnusable);
  EXPECT_EQ(result.refusal.folder_state, FolderState::kMissing);
  // With the folder there but empty, the refusal moves from the folder to the register, and its
  // file is empty because no register is listed.
  fs::create_directories(PathOf(folder_));
  result = Import({day}, true);
  EXPECT_EQ(result.refusal.kind, Refusal::kRegisterUnusable);
  EXPECT_EQ(result.refusal.register_kind, RegisterKind::kCorporations);
  EXPECT_EQ(result.refusal.file, "");
  // A register's file that is not an index.
  const std::string full = Write("13_tokyo_all_20261130.csv", CorporateRows(100000000000, {"2015-04-01", "2026-11-30"}));
  ASSERT_TRUE(Import({full}, false).imported());
  const std::string index = Current().corporations;
  // Overwrites the index in place, so register.current still names it. The problem must then be
  // one of content, distinct from a file that is missing.
  std::ofstream(PathOf(index), std::ios::binary | std::ios::trunc) << "not an index at all";
  result = Import({day}, true);
  EXPECT_EQ(result.refusal.kind, Refusal::kRegisterUnusable);
  EXPECT_EQ(result.refusal.file, index);
  EXPECT_NE(result.refusal.index_problem, IndexProblem::kNone);
  EXPECT_NE(result.refusal.index_problem, IndexProblem::kMissing);
}

TEST_F(FolderImportTest, WaitsForAnotherWriterAndSaysSoOnce) {
  // No import has made the folder yet, and the lock is to be taken in it.
  fs::create_directories(PathOf(folder_));
  std::string error;
  auto other = WriterLock::Take(folder_, error, [] {});
  ASSERT_TRUE(other) << error;
  const std::string full = Write("13_tokyo_all_20261130.csv", CorporateRows(100000000000, {"2015-04-01", "2026-11-30"}));
  std::mutex mutex;
  std::condition_variable changed;
  int waiting = 0;
  FolderImportWatch watch;
  // Called from the import in the other thread, so the counter is guarded by the mutex and the
  // test's thread is woken.
  watch.waiting = [&] {
    std::lock_guard hold(mutex);
    ++waiting;
    changed.notify_all();
  };
  FolderImportResult result;
  // From here to the join nothing may leave the test early: destroying a std::thread that is still
  // joinable ends the program. That is why the checks come after join().
  std::thread writer([&] { result = Import({full}, false, watch); });
  {
    std::unique_lock hold(mutex);
    // The predicate covers a callback that ran before this wait began. Releasing the lock only
    // after it makes certain that the import really had to wait.
    changed.wait(hold, [&] { return waiting > 0; });
  }
  other.reset();  // the other writer ends
  // `result` and `waiting` are read without the mutex below, which is sound only once the writer
  // has been joined.
  writer.join();
  EXPECT_TRUE(result.imported());
  EXPECT_TRUE(result.waited);
  EXPECT_EQ(waiting, 1);
}

TEST(ImportProgress, EachFileAnEqualShareReadInProportionToItsBytes) {
  struct Case {
    ImportProgress at;
    std::optional<double> done;
  };
  // Each case gives the file's index from 0, the number of files, the bytes read and the file's
  // size. Half of the first of two files is (0 + 50/100) / 2 = 0.25. For 150 bytes of 100 the
  // file's part is capped at 1, giving (1 + 1) / 4 = 0.5 rather than 0.625. An unknown or zero
  // size gives no share at all.
  const Case cases[] = {
      {{0, 2, 0, 100}, 0.0},
      {{0, 2, 50, 100}, 0.25},
      {{1, 2, 100, 100}, 1.0},
      {{1, 4, 150, 100}, 0.5},  // read past the size it had: that file is done
      {{0, 1, 10, std::nullopt}, std::nullopt},
      {{0, 1, 10, 0}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.file << "/" << c.at.files << " " << c.at.read);
    EXPECT_EQ(c.at.Done(), c.done);
  }
}

}  // namespace
