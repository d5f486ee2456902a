// A damaged index is refused, never answered from: in both registers, every
// bit of each structure of the file (the header, the sources, the block
// table, the records, their text) flipped in turn, and every way a number
// is read (found, its periods, every entry in order) either refuses or
// gives the intact file's answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "nta_rows.h"
#include "register/invoice_register.h"
#include "register/register_builder.h"
#include "register/register_index.h"
#include "register_indexes.h"
#include "test_temporary_path.h"

namespace {

namespace fs = std::filesystem;
namespace format = register_format;

constexpr std::uint64_t kNumbers = 260;  // corporations: three blocks; issuers: five blocks of periods
constexpr char kRefused[] = "refused";

// The bases lie 1000 apart, from 100000000000 for 0 to 100000259000 for 259.
std::uint64_t NumberAt(std::uint64_t i) { return NumberOfBase(100000000000 + i * 1000); }

// The fields, spaced.
template <class... Fields>
std::string Spaced(const Fields&... fields) {
  // Each field, even an empty one, is followed by a space, so a text that vanishes still shows: 7,
  // "" and 3 give "7  3 ", with two spaces in the middle.
  std::string text;
  const auto add = [&](const auto& field) {
    if constexpr (std::is_convertible_v<decltype(field), std::string_view>) text += field;
    else text += std::to_string(field);
    text += ' ';
  };
  (add(fields), ...);
  return text;
}

// Only the fields listed here are compared, so damage to a field left out would pass unnoticed. A
// new field of the entry belongs in this list.
std::string Text(const RegisterEntry& e) {
  return Spaced(e.number, e.successor, e.close_date, e.update_date, e.kind, e.process, e.close_cause, e.name,
                e.furigana, e.prefecture, e.city, e.street, e.address_outside);
}

std::string Text(const InvoiceEntry& e) {
  return Spaced(e.number, e.registration_date, e.update_date, e.disposal_date, e.expire_date, e.process, e.kind,
                e.country, e.latest, e.correction, e.name, e.kana, e.trade_name, e.popular_name, e.address,
                e.address_request, e.address_inside);
}

// What an index answers of each number asked (each stored number and its
// next number), and of every entry in order: a line each, or "refused".
std::vector<std::string> CorporateAnswers(const std::string& path) {
  IndexProblem problem;
  std::string detail;
  const auto index = RegisterIndex::Open(path, problem, detail);
  // A file refused on opening gives this one line alone. Callers tell it by its size, since an
  // opened file gives 260 * 2 * 2 + 1 = 1041 lines.
  if (!index) return {kRefused};
  std::vector<std::string> answers;
  for (std::uint64_t i = 0; i < kNumbers; ++i) {
    for (const std::uint64_t number : {NumberAt(i), NumberAt(i) + 1}) {
      RegisterEntry entry;
      switch (index->Find(number, entry)) {
        case RegisterIndex::Found::kYes: answers.push_back(Text(entry)); break;
        case RegisterIndex::Found::kNo: answers.push_back("none " + std::to_string(number)); break;
        // A refusal takes the place of the answer and the asking goes on, so answer i stands for
        // the same question in each list.
        case RegisterIndex::Found::kDamaged: answers.push_back(kRefused); break;
      }
      // A fresh entry, so that nothing the first lookup filled in can pass for an answer of the
      // second.
      RegisterEntry codes;
      const RegisterIndex::Found found = index->Find(number, codes, false);
      answers.push_back(found == RegisterIndex::Found::kDamaged ? kRefused
                        : found == RegisterIndex::Found::kYes ? std::to_string(codes.update_date) + " " +
                                                                    std::to_string(codes.process)
                                                              : "none");
    }
  }
  std::string all;
  const bool read = index->ForEach([&](const RegisterEntry& entry) { all += Text(entry) + '\n'; }, true);
  // When the walk fails, the entries it had already handed over are dropped and not compared.
  answers.push_back(read ? all : kRefused);
  return answers;
}

// Asks in the same order as CorporateAnswers and also gives 1041 lines from an opened file. Each
// lookup makes one line of its periods and of the statuses judged from them.
std::vector<std::string> InvoiceAnswers(const std::string& path) {
  IndexProblem problem;
  std::string detail;
  const auto invoices = InvoiceRegister::Open(path, problem, detail);
  if (!invoices) return {kRefused};
  std::vector<std::string> answers;
  for (std::uint64_t i = 0; i < kNumbers; ++i) {
    for (const std::uint64_t number : {NumberAt(i), NumberAt(i) + 1}) {
      for (const bool with_text : {true, false}) {
        std::vector<InvoiceEntry> periods;
        const RegisterIndex::Found found = invoices->History(number, periods, with_text);
        if (found == RegisterIndex::Found::kDamaged) {
          answers.push_back(kRefused);
          continue;
        }
        // Periods are added even after a "none", so a lookup that finds nothing yet leaves periods
        // behind differs from the right answer.
        std::string answer = found == RegisterIndex::Found::kYes ? "" : "none ";
        for (const InvoiceEntry& period : periods) answer += Text(period) + ';';
        // The dates fall on different sides of the periods the fixture writes. For a number
        // cancelled on 20240531 and registered again from 20250401 they give registered, cancelled
        // and registered.
        for (const std::uint32_t date : {20231001u, 20240601u, 20261231u}) {
          answer += ' ' + std::to_string(static_cast<int>(JudgeOnDate(periods, date).status));
        }
        answers.push_back(answer);
      }
    }
  }
  std::string all;
  const bool read = invoices->ForEach([&](const InvoiceEntry& entry) { all += Text(entry) + '\n'; });
  answers.push_back(read ? all : kRefused);
  return answers;
}

// Holds one index file that a derived fixture's SetUp fills through Write. The tests keep its good
// bytes in memory, write altered copies over the same path and compare what an answers function
// reads there with what it read before any change.
class IndexDamageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = TestTemporaryPath("pelinor-damage-test");
    fs::create_directories(folder_);
    path_ = (folder_ / "index.idx").string();
  }
  void TearDown() override { fs::remove_all(folder_); }

  // A failed ASSERT leaves only this function, but as it is called from SetUp, GoogleTest then
  // skips the test body, so no test runs on a half-made index.
  template <class Entry>
  void Write(RegisterKind kind, const std::vector<Entry>& entries) {
    std::string error;
    const std::unique_ptr<NewFile> file = NewFile::Create(path_ + ".new", error);
    ASSERT_TRUE(file) << error;
    RegisterBuilder builder(*file, 0, kind);
    builder.StartGroup();
    for (const Entry& entry : entries) builder.Add(entry);
    RegisterSource source;
    source.kind = "import";
    source.date = "2026-11-30";
    source.taken = entries.size();
    source.name = "00_zenkoku_all_20261130.zip:00_zenkoku_all_20261130.csv";
    RegisterBuilder::Written written;
    // The source is listed twice, so the sources region holds more than one. Finish has to come
    // before CommitAs, which puts the file at the path the tests open.
    ASSERT_TRUE(builder.Finish({source, source}, written));
    ASSERT_TRUE(file->CommitAs(path_, error)) << error;
  }

  std::string Bytes() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void SetBytes(const std::string& bytes) const {
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before the index is opened again.
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
  }

  // Each structure's bytes: the header, the sources and the block table
  // whole; of the records and their text, those at each block's edges and
  // one inside it.
  struct Region {
    // The name is more than a label for messages: EveryFlipRefusedOrAnsweredRight picks by it the
    // regions where some flip must be refused. "text of record 0" does not start with "record "
    // and so is not among them.
    std::string what;
    std::uint64_t from, size;
  };
  static std::vector<Region> Regions(const std::string& bytes) {
    const format::IndexHeader header = format::DecodeHeader(bytes.data());
    std::vector<Region> regions = {{"header", 0, format::kHeaderSize},
                                   {"sources", header.sources_at, header.sources_size},
                                   {"blocks", header.blocks_at, header.block_count * format::kBlockEntrySize}};
    // The records are of one size and run to the end of the file, so the size follows from the
    // header alone.
    const std::uint64_t record_size = (header.file_size - header.records_at) / header.count;
    for (std::uint64_t block = 0; block < header.block_count; ++block) {
      const std::uint64_t first = block * format::kBlockRecords;
      // The last block may be short, so its end is held to the count of records.
      const std::uint64_t last = std::min<std::uint64_t>(first + format::kBlockRecords, header.count) - 1;
      for (const std::uint64_t record : {first, first + 60, last}) {
        // In a block of 4 records, first + 60 lies beyond the last one and is left out.
        if (record > last) continue;
        const std::uint64_t at = header.records_at + record * record_size;
        regions.push_back({"record " + std::to_string(record), at, record_size});
        const char* const fields = bytes.data() + at;
        // Where the text lies is read from the record itself: an offset counted from the end of
        // the header, and a 16-bit length. An empty text gives a region without bits, which the
        // flipping loop passes over.
        regions.push_back({"text of record " + std::to_string(record), format::kHeaderSize + format::LoadTextOffset(fields),
                           format::Load<std::uint16_t>(fields + format::kTextLengthAt)});
      }
    }
    return regions;
  }

  // Every bit of every region flipped, one at a time: each flip refused or
  // answered as the intact file answers.
  template <class Answers>
  void EveryFlipRefusedOrAnsweredRight(Answers answers) {
    const std::string good = Bytes();
    const std::vector<std::string> right = answers(path_);
    // Were the good file itself refused, each damaged one would be accepted as refused too and the
    // test would prove nothing.
    ASSERT_NE(right.front(), kRefused);
    for (const Region& region : Regions(good)) {
      std::uint64_t refused = 0;
      for (std::uint64_t bit = 0; bit < region.size * 8; ++bit) {
        std::string bytes = good;
        // The good bytes are copied anew each time, so one bit at most is wrong. Bit 13 of a
        // region is in its byte 1, under the mask 1 << 5 = 32.
        bytes[region.from + bit / 8] = static_cast<char>(bytes[region.from + bit / 8] ^ (1 << bit % 8));
        SetBytes(bytes);
        const std::vector<std::string> found = answers(path_);
        // Counts flips, not refusals: a flip adds one however many of its answers are refused.
        refused += std::find(found.begin(), found.end(), kRefused) != found.end();
        if (found.size() == 1 && found.front() == kRefused) continue;
        ASSERT_EQ(found.size(), right.size()) << region.what << ", bit " << bit;
        for (std::size_t i = 0; i < found.size(); ++i) {
          // One lookup may be refused while others are answered, and those must still match their
          // own place in the right list.
          if (found[i] == kRefused) continue;
          ASSERT_EQ(found[i], right[i]) << region.what << ", bit " << bit << ", answer " << i;
        }
      }
      // Every bit the answers rest on is checked: of the header, the block
      // table and the records, each flip is found.
      if (region.what == "header" || region.what == "blocks" || region.what.starts_with("record ")) {
        EXPECT_GT(refused, 0u) << region.what;
      }
    }
  }

  // Each block's key in the block table moved off its first record, the
  // header's checksum made again, as a faulty writer would leave it: only
  // the keys themselves can tell. Refused or answered right, each.
  template <class Answers>
  void KeysOutOfStepRefusedOrAnsweredRight(Answers answers) {
    const std::string good = Bytes();
    const std::vector<std::string> right = answers(path_);
    const format::IndexHeader header = format::DecodeHeader(good.data());
    // With three blocks there is a first, a last and at least one between them.
    ASSERT_GE(header.block_count, 3u);
    for (std::uint64_t block = 0; block < header.block_count; ++block) {
      const std::uint64_t key = format::BlockFirstNumber(good.data() + header.blocks_at + block * format::kBlockEntrySize);
      const std::uint64_t previous =
          block == 0 ? 0 : format::BlockFirstNumber(good.data() + header.blocks_at + (block - 1) * format::kBlockEntrySize);
      // One up, one down, level with the block before (0 for the first block), and 2^30 =
      // 1,073,741,824 up, far more than the 259,000 the bases span.
      for (const std::uint64_t moved : {key + 1, key - 1, previous, key + (std::uint64_t{1} << 30)}) {
        std::string bytes = good;
        char* const entry = bytes.data() + header.blocks_at + block * format::kBlockEntrySize;
        // The entry's own checksum is read and written back, so only the key changes and the
        // block's records still agree with it.
        format::EncodeBlock(entry, moved, format::BlockChecksum(entry));
        format::IndexHeader resummed = header;
        // Has to follow the change of the key, as the sum is taken over the altered bytes from the
        // sources up to the records.
        resummed.checksum = format::HeaderChecksum(bytes.data(), bytes.data() + header.sources_at,
                                                   header.records_at - header.sources_at, format::ChecksumOf(header.version));
        format::EncodeHeader(resummed, bytes.data());
        SetBytes(bytes);
        const std::vector<std::string> found = answers(path_);
        // A refusal is welcome but not required, since a moved key may leave the answers right.
        if (found.size() == 1 && found.front() == kRefused) continue;
        ASSERT_EQ(found.size(), right.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
          if (found[i] == kRefused) continue;
        ASSERT_EQ(found[i], right[i]) << "block " << block << " keyed " << moved << ", answer " << i;
        }
      }
    }
  }

  fs::path folder_;
  std::string path_;
};

class CorporationsDamageTest : public IndexDamageTest {
 protected:
  void SetUp() override {
    IndexDamageTest::SetUp();
    std::vector<RegisterEntry> entries;
    for (std::uint64_t i = 0; i < kNumbers; ++i) {
      // The names are kept in the fixture, in a vector that has its full size from the start, so
      // that any view an entry holds of them stays good until Write is done.
      names[i] = "株式会社" + std::to_string(i);
      // The dates run from 20261101 to 20261120, all real days.
      RegisterEntry entry = ActiveCorporation(NumberAt(i), "", 20261101 + i % 20);
      entry.name = names[i];
      entry.kind = 301;
      entry.prefecture = "東京都";
      entry.city = "千代田区";
      if (i % 7 == 0) entry.close_date = 20250331, entry.close_cause = 11, entry.process = 71;
      // Comes after the closures and overrides their process: 0, 77, 154 and 231 are closed and
      // have process 99 instead of 71.
      if (i % 11 == 0) entry.process = 99;
      entries.push_back(entry);
    }
    Write(RegisterKind::kCorporations, entries);
  }
  std::vector<std::string> names = std::vector<std::string>(kNumbers);
};

TEST_F(CorporationsDamageTest, EveryFlipRefusedOrAnsweredRight) { EveryFlipRefusedOrAnsweredRight(CorporateAnswers); }

TEST_F(CorporationsDamageTest, BlockKeysOutOfStepRefusedOrAnsweredRight) {
  KeysOutOfStepRefusedOrAnsweredRight(CorporateAnswers);
}

// One to three periods a number, so that a number's periods run across the
// edges of blocks.
class InvoiceIssuersDamageTest : public IndexDamageTest {
 protected:
  void SetUp() override {
    IndexDamageTest::SetUp();
    std::vector<InvoiceEntry> entries;
    for (std::uint64_t i = 0; i < kNumbers; ++i) {
      const std::uint64_t number = NumberAt(i);
      // Of the 260 numbers, 87 get one period, 87 two and 86 three, 519 in all.
      switch (i % 3) {
        case 0: entries.push_back(InvoicePeriod(number, 20231001, 20231001)); break;
        case 1:
          entries.push_back(InvoicePeriod(number, 20231001, 20240531, 4, 20240531));
          entries.push_back(InvoicePeriod(number, 20250401, 20250320));
          break;
        case 2:
          entries.push_back(InvoicePeriod(number, 20231001, 20240101, 3, 0, 20231231));
          entries.push_back(InvoicePeriod(number, 20240401, 20240531, 4, 20240531));
          entries.push_back(InvoicePeriod(number, 20250401, 20250320));
          break;
      }
    }
    addresses.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      // The running number makes each period's address different, so text taken from another
      // record shows in the answer.
      addresses[i] = "東京都千代田区" + std::to_string(i);
      entries[i].address = addresses[i];
    }
    Write(RegisterKind::kInvoiceIssuers, entries);
  }
  std::vector<std::string> addresses;
};

TEST_F(InvoiceIssuersDamageTest, EveryFlipRefusedOrAnsweredRight) { EveryFlipRefusedOrAnsweredRight(InvoiceAnswers); }

TEST_F(InvoiceIssuersDamageTest, BlockKeysOutOfStepRefusedOrAnsweredRight) {
  KeysOutOfStepRefusedOrAnsweredRight(InvoiceAnswers);
}

}  // namespace
