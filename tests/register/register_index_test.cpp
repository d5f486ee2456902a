// The register index as written by the builder and read through its
// mapping: every number found with its fields, each number's current state
// chosen by its update date, group rank and the latest mark, across runs
// too; withdrawals answering as no corporation; every kind of damage refused
// rather than believed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "nta_rows.h"
#include "register_indexes.h"
#include "register/register_builder.h"
#include "register/register_index.h"
#include "test_temporary_path.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kNumbers[] = {7123456789012, 5835678256246, 9010401012345, 1000011000005};

NtaRow RowFor(std::uint64_t number, std::string_view name, std::uint8_t process = 1, bool latest = true,
              std::uint32_t updated = 20261130) {
  NtaRow row;
  row.number = number;
  row.process = process;
  row.latest = latest;
  row.kind = 301;
  row.update_date = updated;
  row.name = name;
  row.prefecture = "東京都";
  row.city = "千代田区";
  row.street = "丸の内１丁目";
  if (process == 71) {
    row.close_date = 20250331;
    row.close_cause = 11;
    row.successor = kNumbers[0];
  }
  return row;
}

class RegisterIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = TestTemporaryPath("pelinor-index-test");
    fs::create_directories(folder_);
    path_ = (folder_ / "register.idx").string();
  }
  void TearDown() override { fs::remove_all(folder_); }

  // A builder writing beside the index, and committing it as the index.
  RegisterBuilder& Builder() {
    std::string error;
    file_ = NewFile::Create(path_ + ".new", error);
    EXPECT_TRUE(file_) << error;
    builder_ = std::make_unique<RegisterBuilder>(*file_, 0);
    return *builder_;
  }
  RegisterBuilder::Written Write(std::uint64_t expected_entries) {
    RegisterBuilder::Written written;
    RegisterSource source;
    source.kind = "import";
    source.name = "full.csv";
    EXPECT_TRUE(builder_->Finish({source}, written));
    std::string error;
    EXPECT_TRUE(file_->CommitAs(path_, error)) << error;
    EXPECT_EQ(written.entries, expected_entries);
    return written;
  }

  std::unique_ptr<RegisterIndex> Open(IndexProblem expected = IndexProblem::kNone) {
    IndexProblem problem;
    std::string detail;
    auto index = RegisterIndex::Open(path_, problem, detail);
    EXPECT_EQ(problem, expected) << detail;
    return index;
  }

  std::string Bytes() {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void SetBytes(const std::string& bytes) { std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes; }

  fs::path folder_;
  std::string path_;
  std::unique_ptr<NewFile> file_;
  std::unique_ptr<RegisterBuilder> builder_;
};

TEST_F(RegisterIndexTest, FindsEveryNumberOfThousandsAndNoOther) {
  RegisterBuilder& builder = Builder();
  std::vector<std::uint64_t> numbers;
  std::vector<std::string> names;
  for (std::uint64_t base = 100000000000; numbers.size() < 3000; base += 7919) {
    numbers.push_back(NumberOfBase(base));
    names.push_back("株式会社テスト" + std::to_string(numbers.size()));
  }
  for (std::size_t i = numbers.size(); i-- > 0;) builder.Add(RowFor(numbers[i], names[i]));  // out of order
  Write(numbers.size());
  const auto index = Open();
  ASSERT_TRUE(index);
  EXPECT_EQ(index->count(), numbers.size());
  ASSERT_EQ(index->sources().size(), 1u);
  EXPECT_EQ(index->sources()[0].name, "full.csv");
  RegisterEntry entry;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    ASSERT_EQ(index->Find(numbers[i], entry), RegisterIndex::Found::kYes) << numbers[i];
    EXPECT_EQ(entry.name, names[i]);
    EXPECT_EQ(entry.street, "丸の内１丁目");
    EXPECT_EQ(index->Find(numbers[i] + 1, entry), RegisterIndex::Found::kNo);
  }
  EXPECT_EQ(index->Find(0, entry), RegisterIndex::Found::kNo);
  EXPECT_EQ(index->Find(9999999999999, entry), RegisterIndex::Found::kNo);
}

TEST_F(RegisterIndexTest, KeepsEachNumbersCurrentState) {
  RegisterBuilder& builder = Builder();
  builder.StartGroup();  // the register as it was
  builder.Add(RowFor(kNumbers[0], "旧名"));
  builder.Add(RowFor(kNumbers[1], "消える会社"));
  builder.Add(RowFor(kNumbers[2], "合併される会社"));
  builder.StartGroup();  // a later difference file, given first
  builder.Add(RowFor(kNumbers[0], "最新の名"));
  builder.StartGroup();  // an earlier difference file, given second
  builder.Add(RowFor(kNumbers[0], "中間の名", 11, true));
  builder.Add(RowFor(kNumbers[0], "過去の記録", 11, false));
  builder.Add(RowFor(kNumbers[1], "消える会社", 99));
  builder.Add(RowFor(kNumbers[2], "合併された会社", 71, true));
  builder.Add(RowFor(kNumbers[2], "合併前の記録", 12, false));
  builder.Add(RowFor(kNumbers[3], "新しい会社"));
  builder.SetGroupRank(1, 2);
  builder.SetGroupRank(2, 1);
  EXPECT_EQ(Write(3).withdrawn, 1u);
  const auto index = Open();
  ASSERT_TRUE(index);
  EXPECT_EQ(index->entries(), 3u);
  EXPECT_EQ(index->count(), 4u);  // the withdrawal is kept
  RegisterEntry entry;
  ASSERT_EQ(index->Find(kNumbers[0], entry), RegisterIndex::Found::kYes);
  EXPECT_EQ(entry.name, "最新の名");
  EXPECT_EQ(index->Find(kNumbers[1], entry), RegisterIndex::Found::kNo);
  ASSERT_EQ(index->Find(kNumbers[2], entry), RegisterIndex::Found::kYes);
  EXPECT_EQ(entry.name, "合併された会社");
  EXPECT_TRUE(entry.closed());
  EXPECT_EQ(entry.close_date, 20250331u);
  EXPECT_EQ(entry.close_cause, 11);
  EXPECT_EQ(entry.successor, kNumbers[0]);
  ASSERT_EQ(index->Find(kNumbers[3], entry), RegisterIndex::Found::kYes);
  EXPECT_FALSE(entry.closed());
}

// A later run applies an older file: each number keeps whichever state was
// updated last, a withdrawal included, and the rows older than the stored
// state are counted.
TEST_F(RegisterIndexTest, AnOlderRowNeverReplacesANewerStoredState) {
  struct Case {
    const char* what;
    std::uint8_t stored_process;
    std::uint32_t stored_date, row_date;
    const char* answer;  // the name found, or nothing where the number is withdrawn
    std::uint64_t skipped;
  };
  const Case cases[] = {
      {"an older rename", 11, 20261202, 20261201, "保存された名", 1},
      {"an older row of a withdrawn number", 99, 20261202, 20261201, nullptr, 1},
      {"a newer rename", 11, 20261201, 20261202, "届いた名", 0},
      {"a newer row revives a withdrawn number", 99, 20261201, 20261202, "届いた名", 0},
      {"the same day, applied again", 11, 20261202, 20261202, "届いた名", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RegisterBuilder& builder = Builder();
    builder.StartGroup();
    builder.MarkStoredGroup();
    builder.Add(RowFor(kNumbers[0], "保存された名", c.stored_process, true, c.stored_date));
    builder.Add(RowFor(kNumbers[1], "ほかの会社"));
    builder.StartGroup();
    builder.Add(RowFor(kNumbers[0], "届いた名", 11, true, c.row_date));
    const RegisterBuilder::Written written = Write(c.answer != nullptr ? 2 : 1);
    EXPECT_EQ(written.skipped_older, c.skipped);
    const auto index = Open();
    ASSERT_TRUE(index);
    RegisterEntry entry;
    if (c.answer == nullptr) {
      EXPECT_EQ(index->Find(kNumbers[0], entry), RegisterIndex::Found::kNo);
      bool listed = false;
      EXPECT_TRUE(index->ForEach([&](const RegisterEntry& e) { listed |= e.number == kNumbers[0]; }));
      EXPECT_FALSE(listed) << "a withdrawn number is listed";
      EXPECT_TRUE(index->ForEach([&](const RegisterEntry& e) { listed |= e.number == kNumbers[0]; }, true));
      EXPECT_TRUE(listed) << "a withdrawn number is not kept";
    } else {
      ASSERT_EQ(index->Find(kNumbers[0], entry), RegisterIndex::Found::kYes);
      EXPECT_EQ(entry.name, c.answer);
    }
  }
}

TEST_F(RegisterIndexTest, TwoPartsAddingAtOnceKeepEveryText) {
  // Enough text for each part to hand many buffers while the other does.
  constexpr std::uint64_t kRows = 200000;
  RegisterBuilder& builder = Builder();
  const auto name = [](std::uint64_t i) { return "株式会社並行" + std::to_string(i) + std::string(100, 'x'); };
  RegisterBuilder::Part& second = *builder.ExtraPart();
  std::thread other([&] {
    for (std::uint64_t i = 2 * kRows; i-- > kRows;) second.Add(RowFor(kNumbers[0] + i, name(i)));  // out of order
    second.Add(RowFor(kNumbers[1], "後半の会社"));  // the later half's row of a number wins
    second.Sort();
  });
  for (std::uint64_t i = 0; i < kRows; ++i) builder.Add(RowFor(kNumbers[0] + i, name(i)));
  builder.Add(RowFor(kNumbers[1], "前半の会社"));
  other.join();
  builder.KeepExtraParts();
  Write(2 * kRows + 1);
  const auto index = Open();
  ASSERT_TRUE(index);
  RegisterEntry entry;
  for (std::uint64_t i = 0; i < 2 * kRows; ++i) {
    ASSERT_EQ(index->Find(kNumbers[0] + i, entry), RegisterIndex::Found::kYes) << i;
    ASSERT_EQ(entry.name, name(i));
  }
  ASSERT_EQ(index->Find(kNumbers[1], entry), RegisterIndex::Found::kYes);
  EXPECT_EQ(entry.name, "後半の会社");
}

// Enough numbers for the states to be chosen, and the records written, by
// several threads: each number's rows (one, two or three, of two groups,
// the later group's older or newer, some withdrawn) lie on either side of
// the threads' stretches, wherever they end.
TEST_F(RegisterIndexTest, EveryNumbersStateIsChosenHoweverTheWorkIsShared) {
  constexpr std::uint64_t kCount = 150005;  // so that a stretch of an even share would end inside a number's rows
  const auto number = [](std::uint64_t i) { return kNumbers[0] + 7 * i; };
  const auto rows_of = [](std::uint64_t i) { return 1 + i % 3; };
  const auto withdraws = [&](std::uint64_t i) { return i % 10 == 1 && rows_of(i) > 1; };  // by its newer row
  RegisterBuilder& builder = Builder();
  builder.StartGroup();
  for (std::uint64_t i = 0; i < kCount; ++i) builder.Add(RowFor(number(i), "前の" + std::to_string(i), 1, true, 20260101));
  builder.StartGroup();
  std::uint64_t withdrawn = 0;
  for (std::uint64_t i = 0; i < kCount; ++i) {
    for (std::uint64_t row = 1; row < rows_of(i); ++row) {
      // The second row newer; a third older than both.
      const bool withdrawal = withdraws(i) && row == 1;
      withdrawn += withdrawal;
      builder.Add(RowFor(number(i), "後の" + std::to_string(i) + "-" + std::to_string(row), withdrawal ? 99 : 1, true,
                         row == 1 ? 20260201 : 20251201));
    }
  }
  const RegisterBuilder::Written written = Write(kCount - withdrawn);
  EXPECT_EQ(written.withdrawn, withdrawn);
  const auto index = Open();
  ASSERT_TRUE(index);
  EXPECT_EQ(index->count(), kCount);
  RegisterEntry entry;
  for (std::uint64_t i = 0; i < kCount; ++i) {
    if (withdraws(i)) {
      ASSERT_EQ(index->Find(number(i), entry), RegisterIndex::Found::kNo) << i;
      continue;
    }
    ASSERT_EQ(index->Find(number(i), entry), RegisterIndex::Found::kYes) << i;
    ASSERT_EQ(entry.name, rows_of(i) == 1 ? "前の" + std::to_string(i) : "後の" + std::to_string(i) + "-1") << i;
  }
}

TEST_F(RegisterIndexTest, RefusesEveryKindOfDamage) {
  RegisterBuilder& builder = Builder();
  for (std::uint64_t i = 0; i < 300; ++i) builder.Add(RowFor(kNumbers[0] + i * 1000000, "会社"));  // numbers only, for the index
  Write(300);
  const std::string good = Bytes();
  ASSERT_TRUE(Open());

  namespace format = register_format;
  // The header rewritten, its checksum made again (by the version's own
  // function) where `resum`.
  const auto with_header = [&](auto change, bool resum, const std::string& from = {}) {
    std::string bytes = from.empty() ? good : from;
    format::IndexHeader header = format::DecodeHeader(bytes.data());
    change(header);
    format::EncodeHeader(header, bytes.data());
    if (resum) {
      header.checksum = format::HeaderChecksum(bytes.data(), bytes.data() + header.sources_at,
                                               header.records_at - header.sources_at, format::ChecksumOf(header.version));
      format::EncodeHeader(header, bytes.data());
    }
    return bytes;
  };
  const struct {
    const char* what;
    std::string bytes;
    IndexProblem expected;
  } cases[] = {
      {"one byte short", good.substr(0, good.size() - 1), IndexProblem::kTruncated},
      {"five bytes", good.substr(0, 5), IndexProblem::kTruncated},
      {"empty", "", IndexProblem::kTruncated},
      {"not an index", "not an index at all, but long enough to hold a header of 128 bytes" + std::string(100, 'x'),
       IndexProblem::kNotAnIndex},
      {"a byte appended", good + "x", IndexProblem::kTrailingBytes},
      {"a later version", with_header([](auto& h) { h.version = format::kVersion + 1; }, true), IndexProblem::kOtherVersion},
      {"a count changed", with_header([](auto& h) { h.count ^= 1; }, false), IndexProblem::kDamaged},
      {"regions out of order", with_header([](auto& h) { h.blocks_at += 16; }, true), IndexProblem::kDamaged},
      // The formats before records kept their file's date read as they
      // did: records of 40 bytes; format 1 before withdrawals were kept,
      // with zlib's CRC-32.
      {"format 1", InOlderFormat(good, 1), IndexProblem::kNone},
      {"format 2", InOlderFormat(good, 2), IndexProblem::kNone},
      {"format 2 read as 3", with_header([](auto& h) { h.version = 3; }, true, InOlderFormat(good, 2)), IndexProblem::kDamaged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetBytes(c.bytes);
    const auto index = Open(c.expected);
    EXPECT_EQ(index != nullptr, c.expected == IndexProblem::kNone);
    if (!index) continue;
    RegisterEntry entry;
    EXPECT_EQ(index->Find(kNumbers[0] + 299 * 1000000, entry), RegisterIndex::Found::kYes);
    EXPECT_EQ(entry.name, "会社");
    std::uint64_t read = 0;
    EXPECT_TRUE(index->ForEach([&](const RegisterEntry&) { ++read; }));
    EXPECT_EQ(read, 300u);
  }
  fs::remove(path_);
  EXPECT_FALSE(Open(IndexProblem::kMissing));

  // A flipped byte in the last block's records, or in the first row's text:
  // what holds it is refused when it is read, the rest still answers.
  for (const std::size_t at : {good.size() - 2, register_format::kHeaderSize + 5}) {
    std::string flipped = good;
    flipped[at] ^= 0x20;
    SetBytes(flipped);
    const auto index = Open();
    ASSERT_TRUE(index);
    RegisterEntry entry;
    const bool in_text = at < good.size() / 2;
    EXPECT_EQ(index->Find(kNumbers[0], entry), in_text ? RegisterIndex::Found::kDamaged : RegisterIndex::Found::kYes);
    EXPECT_EQ(index->Find(kNumbers[0] + 299 * 1000000, entry), in_text ? RegisterIndex::Found::kYes : RegisterIndex::Found::kDamaged);
    if (in_text) {
      EXPECT_EQ(index->Find(kNumbers[0], entry, false), RegisterIndex::Found::kYes);  // its codes still read
    }
    EXPECT_FALSE(index->ForEach([](const RegisterEntry&) {}));
  }
}

}  // namespace
