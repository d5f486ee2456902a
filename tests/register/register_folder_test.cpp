// The registers' folder: which file of each register readers open, as
// register.current names them, or by their numbers in a folder written
// before there was one; a register.current that is not what a writer
// writes, refused; and the leftovers of both registers, removed by any
// writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "text/utf8_path.h"
#include "register/register_folder.h"
#include "test_temporary_path.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own making. The tests only need files to exist under the
// right names, so the index files hold a placeholder text and no real index.
class RegisterFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears what a run that ended before TearDown may have left, as one stray index file would
    // change which numbers are found.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  void Put(const std::string& name, const std::string& text = "index") const {
    // Binary mode keeps line ends as given, which matters because a register.current with "\r\n"
    // is refused. The temporary stream closes at the end of the statement, so the text is on disk
    // before the next call reads it, and an earlier file of that name is replaced.
    std::ofstream(folder_ / name, std::ios::binary) << text;
  }
  std::string Path(const std::string& name) const { return JoinPath(folder(), name); }
  std::string folder() const { return Utf8Of(folder_); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(Utf8Of(entry.path().filename()));
    // Directory order is unspecified, so the names are sorted to compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder_ = TestTemporaryPath("pelinor-register-folder");
};

TEST_F(RegisterFolder, ReadersOpenTheFilesRegisterCurrentNames) {
  // Newer files beside them are a killed writer's, not yet committed.
  for (const char* name : {"register.3.idx", "invoice.2.idx", "register.4.idx", "invoice.4.idx"}) Put(name);
  // The first path in CurrentFiles is the corporations', the second the invoice issuers', and a
  // register without a line stays empty. register.idx is not among the files put above, yet is
  // still listed: the names are taken from the text without looking for the files.
  const struct {
    std::string text;
    CurrentFiles expected;
  } cases[] = {
      {"pelinor registers 1\ncorporations register.3.idx\ninvoice-issuers invoice.2.idx\n",
       {Path("register.3.idx"), Path("invoice.2.idx")}},
      {"pelinor registers 1\ninvoice-issuers invoice.2.idx\n", {"", Path("invoice.2.idx")}},
      {"pelinor registers 1\ncorporations register.idx\n", {Path("register.idx"), ""}},
      {"pelinor registers 1\n", {}},
  };
  for (const auto& c : cases) {
    Put("register.current", c.text);
    CurrentFiles current;
    std::string detail;
    EXPECT_EQ(ReadCurrentFiles(folder(), current, detail), CurrentListing::kListed) << c.text;
    EXPECT_EQ(current, c.expected) << c.text;
  }
}

TEST_F(RegisterFolder, ARegisterCurrentAWriterDidNotWriteIsRefused) {
  // The file named by most cases exists, so they are refused for the text of register.current and
  // not for a missing index.
  Put("register.3.idx");
  for (const char* text : {
           "",
           "pelinor registers 1",                                          // cut short
           "pelinor registers 1\ncorporations register.3.idx",             // cut short
           "pelinor registers 2\ncorporations register.3.idx\n",           // another format
           "pelinor registers 1\ncorporations invoice.3.idx\n",            // the other register's file
           "pelinor registers 1\ncorporations ../register.3.idx\n",        // outside the folder
           "pelinor registers 1\ncorporations register.03.idx\n",
           "pelinor registers 1\ncorporations register.3.idx.new\n",
           "pelinor registers 1\ncorporations register.3.idx\ncorporations register.3.idx\n",
           "pelinor registers 1\n\ncorporations register.3.idx\n",
           "pelinor registers 1\r\ncorporations register.3.idx\r\n",
           "pelinor registers 1\nemployees register.3.idx\n",
       }) {
    Put("register.current", text);
    CurrentFiles current;
    std::string detail;
    EXPECT_EQ(ReadCurrentFiles(folder(), current, detail), CurrentListing::kDamaged) << text;
    // Nothing is handed over from a damaged listing, not even a good line before the bad one, as
    // in the case that names corporations twice.
    EXPECT_EQ(current, CurrentFiles{}) << text;
  }
}

TEST_F(RegisterFolder, AFolderWrittenBeforeRegisterCurrentIsReadByItsNumbers) {
  // Numbers compare as numbers: 10 beats 2, though "register.2.idx" sorts later as text. The
  // unfinished invoice.11.idx.new counts neither as the current file nor towards the next number.
  for (const char* name : {"register.idx", "register.2.idx", "register.10.idx", "invoice.3.idx", "invoice.11.idx.new"}) {
    Put(name);
  }
  CurrentFiles current;
  std::string detail;
  EXPECT_EQ(ReadCurrentFiles(folder(), current, detail), CurrentListing::kNumbered);
  EXPECT_EQ(current, (CurrentFiles{Path("register.10.idx"), Path("invoice.3.idx")}));
  EXPECT_EQ(NextIndexNumber(folder()), 11u);  // above both registers' files: 10 and 3
  fs::remove_all(folder_);
  // A folder that does not exist reads as one with no registers. `current` still holds the paths
  // from the call above, so this also checks that they are cleared.
  EXPECT_EQ(ReadCurrentFiles(folder(), current, detail), CurrentListing::kNumbered);
  EXPECT_EQ(current, CurrentFiles{});
}

TEST_F(RegisterFolder, ACommitIsReadBackAndEveryLeftoverOfBothRegistersGoes) {
  for (const char* name : {"register.1.idx", "register.idx", "invoice.1.idx", "invoice.2.idx", "register.5.idx",
                           "invoice.5.idx.new", "register.5.idx.new", "register.current.new", "register.lock",
                           "notes.txt", "invoice.idx"}) {
    Put(name);
  }
  // Each register keeps its own number, here 5 and 2, so leftovers are told by comparing with the
  // named file of the same register.
  const CurrentFiles current{Path("register.5.idx"), Path("invoice.2.idx")};
  std::string error;
  // The commit comes before the removal, so that register.current already names the files that
  // stay when the others go.
  ASSERT_TRUE(CommitCurrentFiles(folder(), current, error)) << error;
  CurrentFiles read;
  std::string detail;
  EXPECT_EQ(ReadCurrentFiles(folder(), read, detail), CurrentListing::kListed);
  EXPECT_EQ(read, current);
  // The unnumbered register.idx goes but invoice.idx stays, since only the corporations' register
  // has an index name without a number. The .new files of both registers and of register.current
  // must be gone too.
  RemoveLeftovers(folder(), current);
  // What is not an index file's name stays: the lock, and files of others.
  EXPECT_EQ(Names(), (std::vector<std::string>{"invoice.2.idx", "invoice.idx", "notes.txt", "register.5.idx",
                                               "register.current", "register.lock"}));
}

}  // namespace
