// The name index: its keys (names folded and without their legal form,
// readings), a whole address split, an index written and read back, and
// every kind of damage refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>

#include "register/address_parts.h"
#include "register/name_folding.h"
#include "register/name_index.h"
#include "register/name_index_build.h"
#include "register/name_search.h"
#include "register/register_folder.h"
#include "register_indexes.h"
#include "test_temporary_path.h"

namespace {

namespace fs = std::filesystem;

// A key is the folded name without its legal form. ｻﾝﾌﾟﾙ(株) folds to サンプル with the form after it,
// and the form is then dropped. Of 医療法人社団 only 医療法人 is a form, so 社団 stays. A name that is nothing
// but a form has an empty key.
TEST(NameKeys, NamesOfOneCompanyShareAKey) {
  const std::pair<const char*, const char*> cases[] = {
      {"株式会社サンプル", "サンプル"},
      {"サンプル株式会社", "サンプル"},
      {"ｻﾝﾌﾟﾙ(株)", "サンプル"},
      {"（株）サンプル", "サンプル"},
      {"㈱サンプル", "サンプル"},
      {"サンプル・ホールディングス　有限会社", "サンプルホールディングス"},
      {"(同)ＳＡＭＰＬＥ", "sample"},
      {"髙橋商店合資会社", "高橋商店"},
      {"医療法人社団サンプル会", "社団サンプル会"},
      {"特定非営利活動法人サンプル", "サンプル"},
      {"株式会社", ""},
  };
  for (const auto& [name, key] : cases) EXPECT_EQ(NameKey(name), key) << name;
}

// Keys lose the place of the legal form, so it is read from the folded name: both names of the
// last check have the key サンプル, and only their folds still differ.
TEST(NameKeys, LegalFormPlaceIsKept) {
  EXPECT_EQ(LegalFormPlaceOf(FoldName("株式会社サンプル")), LegalFormPlace::kBefore);
  EXPECT_EQ(LegalFormPlaceOf(FoldName("サンプル(株)")), LegalFormPlace::kAfter);
  EXPECT_EQ(LegalFormPlaceOf(FoldName("サンプル")), LegalFormPlace::kNone);
  EXPECT_NE(FoldName("株式会社サンプル"), FoldName("サンプル株式会社"));
}

// Readings are keyed in large katakana: いわみちょう becomes イワミチョウ and, its small ョ made large, イワミチヨウ.
// The reading of a legal form is dropped before the name or after it.
TEST(NameKeys, ReadingsAsTheRegisterWritesThem) {
  const std::pair<const char*, const char*> cases[] = {
      {"さんぷる", "サンプル"},
      {"ｻﾝﾌﾟﾙ", "サンプル"},
      {"いわみちょう", "イワミチヨウ"},
      {"カブシキガイシャ サンプル", "サンプル"},
      {"サンプルユウゲンガイシャ", "サンプル"},
      {"ショウジ", "シヨウジ"},
  };
  for (const auto& [reading, key] : cases) EXPECT_EQ(ReadingKey(reading), key) << reading;
  // Half-width kana, the middle dot, the long vowel mark and spaces between words all pass. Kanji
  // makes the text no reading, and so do blanks alone.
  EXPECT_TRUE(IsKana("さんぷる"));
  EXPECT_TRUE(IsKana("ｻﾝﾌﾟﾙ ｼｮｳｼﾞ"));
  EXPECT_TRUE(IsKana("サンプル・ショージ"));
  EXPECT_FALSE(IsKana("サンプル商事"));
  EXPECT_FALSE(IsKana("  "));
}

TEST(AddressParts, PrefectureAndCity) {
  struct Case {
    const char* address;
    const char* prefecture;
    const char* city;
  };
  // The characters that end a city's name also occur inside one: 町田市 must not stop at 町, 市川市 at
  // its first 市, nor 四日市市 one 市 early. A ward stays with its city and a town with its district,
  // and an address without a prefecture leaves that part empty.
  const Case cases[] = {
      {"東京都千代田区丸の内１丁目１－１", "東京都", "千代田区"},
      {"神奈川県横浜市中区山下町１", "神奈川県", "横浜市中区"},
      {"北海道札幌市中央区北一条西４", "北海道", "札幌市中央区"},
      {"東京都町田市原町田１", "東京都", "町田市"},
      {"千葉県市川市八幡２", "千葉県", "市川市"},
      {"三重県四日市市諏訪町１", "三重県", "四日市市"},
      {"長野県大町市大町１", "長野県", "大町市"},
      {"東京都西多摩郡奥多摩町氷川１", "東京都", "西多摩郡奥多摩町"},
      {"大阪府大阪市北区梅田２丁目", "大阪府", "大阪市北区"},
      {"千代田区丸の内１", "", "千代田区"},
  };
  for (const Case& c : cases) {
    const AddressParts parts = SplitAddress(c.address);
    EXPECT_EQ(parts.prefecture, c.prefecture) << c.address;
    EXPECT_EQ(parts.city, c.city) << c.address;
  }
  const AddressParts yokohama = SplitAddress("神奈川県横浜市中区山下町１");
  // A city given without its ward takes in the ward, so 横浜市 holds for 横浜市中区; an empty part asks
  // nothing.
  EXPECT_TRUE(AddressIn(yokohama, "神奈川県", "横浜市"));
  EXPECT_TRUE(AddressIn(yokohama, "", "横浜市中区"));
  EXPECT_FALSE(AddressIn(yokohama, "東京都", ""));
  EXPECT_FALSE(AddressIn(yokohama, "", "川崎市"));
}

// Corporations of the register under test, their names and readings.
struct Named {
  std::uint64_t number;
  // Borrowed pointers: the strings behind them must outlive this and must not move. A text with a
  // NUL would end there, which is why WriteRegister can also take the texts separately.
  const char* name;
  const char* furigana;
  // 99 marks a withdrawn number, which the name index leaves out of its tables.
  std::uint8_t process = 1;
};
// Seen from the key サンプル, the first two have exactly that key with the form on either side, the
// third begins with it, the fourth holds it inside, and the fifth has nothing of it. The sixth is
// withdrawn and must not be found.
const Named kCorporations[] = {
    {1000000000001, "株式会社サンプル", "サンプル"},
    {1000000000002, "サンプル株式会社", "サンプル"},
    {1000000000003, "株式会社サンプル商事", "サンプルショウジ"},
    {1000000000004, "有限会社東京サンプル工業", "トウキョウサンプルコウギョウ"},
    {1000000000005, "株式会社みらい", "ミライ"},
    {1000000000006, "株式会社取り下げ", "トリサゲ", 99},
};

// SetUp writes a small register, which a test may replace; WriteNames then builds the name index
// beside it from that file, and OpenNames opens both into index_ and names_ for the searches. A
// test that has them open lets go of them before it writes either file again.
class NameIndexFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = TestTemporaryPath("pelinor-name-index");
    // A run that was cut off may have left its folder behind.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    register_path_ = IndexFilePath(folder_.string(), 1);
    WriteRegister(kCorporations);
  }
  void TearDown() override {
    // The name index goes first, as it was opened against the register's index, and both go before
    // the folder, as Windows does not delete a file that is mapped.
    names_.reset();
    index_.reset();
    fs::remove_all(folder_);
  }

  template <std::size_t N>
  void WriteRegister(const Named (&corporations)[N]) {
    WriteRegister(std::vector<Named>(std::begin(corporations), std::end(corporations)));
  }
  void WriteRegister(const std::vector<Named>& corporations) {
    std::vector<std::string> names, readings;
    for (const Named& named : corporations) {
      names.emplace_back(named.name);
      readings.emplace_back(named.furigana);
    }
    WriteRegister(corporations, names, readings);
  }
  // With names and readings that may hold any byte (a NUL too).
  void WriteRegister(const std::vector<Named>& corporations, const std::vector<std::string>& names,
                     const std::vector<std::string>& readings) {
    std::vector<RegisterEntry> entries;
    // The three vectors are read by one index, so names and readings must be at least as long as
    // corporations.
    for (std::size_t i = 0; i < corporations.size(); ++i) {
      const Named& named = corporations[i];
      RegisterEntry entry;
      entry.number = named.number;
      entry.update_date = 20261130;
      entry.process = named.process;
      entry.name = names[i];
      entry.furigana = readings[i];
      entry.prefecture = "東京都";
      entry.city = "千代田区";
      entries.push_back(entry);
    }
    std::string error;
    // A failed ASSERT returns from this helper only; a test that called it goes on to its next
    // line.
    ASSERT_TRUE(WriteIndex(register_path_, RegisterKind::kCorporations, {entries}, error)) << error;
  }

  // Opens the register for itself, so it does not depend on index_. A gram_memory of 1 forces the
  // pairs of characters to be gathered in many stretches, and `build` says how threads share the
  // work; neither may change the file.
  void WriteNames(std::uint64_t gram_memory = kGramMemory, const NameIndexBuild& build = {}) {
    IndexProblem problem;
    std::string detail;
    std::unique_ptr<RegisterIndex> index = RegisterIndex::Open(register_path_, problem, detail);
    ASSERT_TRUE(index) << detail;
    const std::string path = NameIndexPathFor(register_path_);
    std::string error;
    // Written under an unfinished name and given its own by CommitAs only when the whole index is
    // there, so a build that fails leaves nothing half-written where OpenNames looks.
    const std::unique_ptr<NewFile> file = NewFile::Create(UnfinishedPath(path), error);
    ASSERT_TRUE(file) << error;
    ASSERT_TRUE(WriteNameIndex(*index, *file, error, gram_memory, build)) << error;
    ASSERT_TRUE(file->CommitAs(path, error)) << error;
  }

  NameIndexProblem OpenNames() {
    // Let go before index_ is replaced, because it was opened against the old one.
    names_.reset();
    IndexProblem problem;
    std::string detail;
    index_ = RegisterIndex::Open(register_path_, problem, detail);
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(index_) << detail;
    // Stays kNone when the register itself does not open; the EXPECT above has then already failed
    // the test.
    NameIndexProblem names_problem = NameIndexProblem::kNone;
    if (index_) names_ = NameIndex::Open(*index_, names_problem, detail);
    return names_problem;
  }

  std::string NamesBytes() const {
    // Binary, so that Windows changes no line ends. A file that is not there reads as an empty
    // string.
    std::ifstream in(NameIndexPathFor(register_path_), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The name index's file replaced; what maps it is let go first, as
  // Windows keeps a mapped file from being written.
  void WriteNamesBytes(const std::string& bytes) {
    names_.reset();
    std::ofstream file(NameIndexPathFor(register_path_), std::ios::binary | std::ios::trunc);
    file << bytes;
    // Closed before it is checked, so that a failure to write the last buffered bytes shows too.
    file.close();
    ASSERT_TRUE(file) << "cannot write the name index";
  }

  // The numbers of the places found.
  std::vector<std::uint64_t> Numbers(const std::vector<std::uint32_t>& places) const {
    std::vector<std::uint64_t> numbers;
    // A place is a record's position in the register, and a record's first eight bytes are its
    // number. index_ must be the register the places came from.
    for (const std::uint32_t place : places) numbers.push_back(register_format::Load<std::uint64_t>(index_->RecordAt(place)));
    // Sorted, so that tests need not know the order in which a search gives its places.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
  }

  fs::path folder_;
  std::string register_path_;
  // Declared before names_ and so destroyed after it, as the name index was opened against this
  // one.
  std::unique_ptr<RegisterIndex> index_;
  std::unique_ptr<NameIndex> names_;
};

TEST_F(NameIndexFile, WrittenAndReadBack) {
  WriteNames();
  ASSERT_EQ(OpenNames(), NameIndexProblem::kNone);
  using Table = NameIndex::Table;
  using Result = NameIndex::Result;
  std::vector<std::uint32_t> places;
  // Two corporations share this key, one with the form before its name and one after, and Equal
  // must give both.
  ASSERT_EQ(names_->Equal(Table::kNames, NameKey("ｻﾝﾌﾟﾙ(株)"), places), Result::kOk);
  EXPECT_EQ(Numbers(places), (std::vector<std::uint64_t>{1000000000001, 1000000000002}));
  places.clear();
  // Starts as true, so that the check below proves the search has set it.
  bool more = true;
  // Gives only keys that go on beyond サンプル; the two that equal it are left to Equal.
  ASSERT_EQ(names_->Prefixed(Table::kNames, NameKey("サンプル"), 10, places, more), Result::kOk);
  EXPECT_EQ(Numbers(places), (std::vector<std::uint64_t>{1000000000003}));
  EXPECT_FALSE(more);
  places.clear();
  ASSERT_EQ(names_->Equal(Table::kReadings, ReadingKey("みらい"), places), Result::kOk);
  EXPECT_EQ(Numbers(places), (std::vector<std::uint64_t>{1000000000005}));
  places.clear();
  // Takes in keys equal to the word and keys that begin with it, besides the one that holds it
  // further on.
  ASSERT_EQ(names_->Containing(NameKey("サンプル"), 100, places, more), Result::kOk);
  EXPECT_EQ(Numbers(places),
            (std::vector<std::uint64_t>{1000000000001, 1000000000002, 1000000000003, 1000000000004}));
  // A withdrawn number is in no table.
  places.clear();
  ASSERT_EQ(names_->Equal(Table::kNames, NameKey("株式会社取り下げ"), places), Result::kOk);
  EXPECT_TRUE(places.empty());
  places.clear();
  // The word サンプル has the pairs サン, ンプ and プル, and no name here has ンサ. A word found nowhere is an
  // answer without places, not a failure.
  ASSERT_EQ(names_->Containing("ンサ", 100, places, more), Result::kOk);
  EXPECT_TRUE(places.empty());
}

TEST_F(NameIndexFile, SearchSaysHowEachMatched) {
  WriteNames();
  ASSERT_EQ(OpenNames(), NameIndexProblem::kNone);
  std::vector<NameHit> hits;
  ASSERT_EQ(SearchNames(*names_, "株式会社サンプル", hits), NameIndex::Result::kOk);
  std::map<std::uint64_t, NameMatch> matches;
  for (const NameHit& hit : hits) matches[register_format::Load<std::uint64_t>(index_->RecordAt(hit.place))] = hit.match;
  // The first has the query's form in the query's place and the second has it after the name; the
  // third goes on after サンプル and the fourth has 東京 before it. Comparing whole maps also shows that
  // the unrelated and the withdrawn corporation are not among the hits.
  const std::map<std::uint64_t, NameMatch> expected = {{1000000000001, NameMatch::kExact},
                                                       {1000000000002, NameMatch::kOtherForm},
                                                       {1000000000003, NameMatch::kPrefix},
                                                       {1000000000004, NameMatch::kContains}};
  EXPECT_EQ(matches, expected);
}

TEST_F(NameIndexFile, DamageIsRefused) {
  WriteNames();
  const std::string good = NamesBytes();
  // The intact header tells where the tables and the pairs' places begin, for the damage done to
  // them further down.
  const name_format::Header header = name_format::DecodeHeader(good.data());
  struct Damage {
    const char* what;
    std::function<void(std::string&)> change;
    NameIndexProblem problem;
  };
  // XOR changes the byte whatever it held, so a flip cannot leave the file as it was.
  const auto flip = [](std::size_t at) { return [at](std::string& bytes) { bytes[at] ^= 0x40; }; };
  // The expected problems also fix the order of the checks. Magic, version and register kind are
  // changed without a new header checksum and must still be named as such, so they are judged
  // before it. An empty file, too short even for the magic, counts as cut short and not as some
  // other file.
  const Damage damages[] = {
      {"magic", flip(0), NameIndexProblem::kNotAnIndex},
      {"an earlier version", [](std::string& b) { b[8] = static_cast<char>(name_format::kVersion - 1); },
       NameIndexProblem::kOtherVersion},
      {"a later version", [](std::string& b) { b[8] = static_cast<char>(name_format::kVersion + 1); },
       NameIndexProblem::kOtherVersion},
      {"register kind", [](std::string& b) { b[24] = 1; }, NameIndexProblem::kNotAnIndex},
      {"header checksum", flip(12), NameIndexProblem::kDamaged},
      {"a count", flip(56), NameIndexProblem::kDamaged},
      {"chunk table", flip(name_format::kHeaderSize), NameIndexProblem::kDamaged},
      {"register's checksum", [](std::string& b) {
         b[28] ^= 1;
         // The header gets a checksum that fits again, taken over the header and the chunk table
         // and stored at byte 12. Without it the change would be refused as kDamaged, and the
         // comparison with the register would not be tried.
         const std::uint32_t sum = name_format::HeaderChecksum(b.data(), b.data() + name_format::kHeaderSize,
                                                               name_format::DecodeHeader(b.data()).chunk_count);
         register_format::Store<std::uint32_t>(b.data() + 12, sum);
       }, NameIndexProblem::kOtherRegister},
      {"cut short", [](std::string& b) { b.pop_back(); }, NameIndexProblem::kTruncated},
      {"bytes after its end", [](std::string& b) { b += '\0'; }, NameIndexProblem::kTrailingBytes},
      {"empty", [](std::string& b) { b.clear(); }, NameIndexProblem::kTruncated},
  };
  for (const Damage& damage : damages) {
    // Each case starts from the intact bytes, so damages do not add up.
    std::string bytes = good;
    damage.change(bytes);
    WriteNamesBytes(bytes);
    EXPECT_EQ(OpenNames(), damage.problem) << damage.what;
    EXPECT_FALSE(names_) << damage.what;
  }
  fs::remove(NameIndexPathFor(register_path_));
  // A file that is not there must be told from an empty one, which is kTruncated above.
  EXPECT_EQ(OpenNames(), NameIndexProblem::kMissing);

  // A table's, a pair's places or a fence damaged: refused when opened
  // where the damage lies in a chunk the opening reads (in a file this
  // small, the one chunk), else when read.
  using Result = NameIndex::Result;
  for (const std::uint64_t at : {header.names_at, header.postings_at + 1, good.size() - 1}) {
    std::string bytes = good;
    bytes[at] ^= 0x01;
    WriteNamesBytes(bytes);
    const NameIndexProblem problem = OpenNames();
    // Refusal at opening is as good as refusal at reading; what must not come is an answer from
    // damaged bytes.
    if (problem == NameIndexProblem::kDamaged) continue;
    ASSERT_EQ(problem, NameIndexProblem::kNone) << at;
    std::vector<std::uint32_t> places;
    bool more = false;
    const Result equal = names_->Equal(NameIndex::Table::kNames, NameKey("サンプル"), places);
    const Result containing = names_->Containing(NameKey("サンプル"), 100, places, more);
    EXPECT_TRUE(equal == Result::kIndexDamaged && containing == Result::kIndexDamaged) << at;
  }
}

TEST_F(NameIndexFile, DamageAChunkOpeningDoesNotReadIsRefusedWhenRead) {
  // A register large enough for chunks that opening does not read.
  std::vector<std::string> names;
  std::vector<RegisterEntry> entries;
  for (int i = 0; i < 3000; ++i) names.push_back("株式会社テスト" + std::to_string(i));
  for (int i = 0; i < 3000; ++i) {
    RegisterEntry entry;
    // Number and name share i, so 株式会社テスト1500 has the number 1000000001500.
    entry.number = 1000000000000 + static_cast<std::uint64_t>(i);
    entry.update_date = 20261130;
    entry.process = 1;
    entry.name = names[static_cast<std::size_t>(i)];
    entry.furigana = "テスト";
    entries.push_back(entry);
  }
  std::string error;
  ASSERT_TRUE(WriteIndex(register_path_, RegisterKind::kCorporations, {entries}, error)) << error;
  WriteNames();
  const std::string good = NamesBytes();
  const name_format::Header header = name_format::DecodeHeader(good.data());
  // With too few chunks the opening might read them all, and the damage below would be refused
  // there and not by the search.
  ASSERT_GT(header.chunk_count, 4u);
  using Result = NameIndex::Result;
  struct Region {
    const char* what;
    std::uint64_t from, to;
  };
  for (const Region& region : {Region{"names table", header.names_at, header.readings_at},
                               Region{"pairs' places", header.postings_at, header.postings_at + header.postings_size / 2}}) {
    std::string bytes = good;
    // Every byte of the region is changed, so a search meets the damage wherever in the region it
    // looks first.
    for (std::uint64_t at = region.from; at < region.to; ++at) bytes[at] ^= 0x01;
    WriteNamesBytes(bytes);
    // The opening has to succeed, which shows that the damage lies outside what it reads.
    ASSERT_EQ(OpenNames(), NameIndexProblem::kNone) << region.what;
    std::vector<std::uint32_t> places;
    bool more = false;
    // Each region is tried with a search that needs it: Equal for the names table, Containing for
    // the pairs' places.
    const Result result = region.from == header.names_at
                              ? names_->Equal(NameIndex::Table::kNames, NameKey("株式会社テスト1500"), places)
                              : names_->Containing(NameKey("テスト15"), 100, places, more);
    EXPECT_EQ(result, Result::kIndexDamaged) << region.what;
  }
  // Intact, the same searches answer.
  WriteNamesBytes(good);
  ASSERT_EQ(OpenNames(), NameIndexProblem::kNone);
  std::vector<std::uint32_t> places;
  ASSERT_EQ(names_->Equal(NameIndex::Table::kNames, NameKey("株式会社テスト1500"), places), Result::kOk);
  EXPECT_EQ(Numbers(places), (std::vector<std::uint64_t>{1000000001500}));
  places.clear();
  bool more = false;
  // The limit is above the 3000 names, so nothing is cut off and `more` must come back false.
  ASSERT_EQ(names_->Containing(NameKey("テスト15"), 5000, places, more), Result::kOk);
  EXPECT_FALSE(more);
  // Every name holding the word (15, 150-159, 1500-1599), and others holding
  // its pairs apart (1015), for the caller to confirm.
  const std::vector<std::uint64_t> numbers = Numbers(places);
  std::size_t holding = 0;
  // The digits follow テスト directly, so a name holds テスト15 just when its digits begin with 15: 1 +
  // 10 + 100 = 111 of them below 3000.
  for (const std::uint64_t number : numbers) holding += std::to_string(number - 1000000000000).find("15") == 0;
  EXPECT_EQ(holding, 111u);
  // The search goes by pairs such as ト1 and 15, which テスト1015 has too, though not side by side; so
  // it gives more than the true holders.
  EXPECT_GT(numbers.size(), holding);
}

TEST_F(NameIndexFile, ANameIndexOfAnotherStateOfTheRegisterIsRefused) {
  WriteNames();
  ASSERT_EQ(OpenNames(), NameIndexProblem::kNone);
  // Both are let go before the register's file is written over.
  names_.reset();
  index_.reset();
  // The register written again with other names, the name index left.
  const Named others[] = {{1000000000001, "株式会社べつもの", "ベツモノ"}};
  WriteRegister(others);
  // The name index itself is whole, but its header keeps the checksum of the register it was built
  // from, and that no longer fits.
  EXPECT_EQ(OpenNames(), NameIndexProblem::kOtherRegister);
}

// The pairs of characters gathered a stretch at a time, however many
// stretches (here one for each pair the build samples), make the same file;
// names of every length are kept, a long one's key too.
// The ways of sharing the build among threads that the index must not
// show: one thread; a few, each with its part alone; and threads that
// start with nothing, or with one part among several, and take halves of
// the others' parts down to a record, in batches of one or a few.
const NameIndexBuild kBuilds[] = {
    {.threads = 1, .least_stolen = 0},
    {.threads = 3, .least_stolen = 0},
    {.threads = 4, .first_parts = 1, .batch = 7, .least_stolen = 2},
    {.threads = 8, .first_parts = 2, .batch = 1, .least_stolen = 1},
};

TEST_F(NameIndexFile, TheSameFileHoweverThePairsAreGatheredAndTheRegisterShared) {
  const char* const words[] = {"東京", "サンプル", "みらい", "商事", "ＡＢＣ", "工業", "北海道", "物産", "テック", "堂"};
  std::vector<std::string> names, readings;
  std::vector<Named> corporations;
  for (int i = 0; i < 6000; ++i) {
    std::string name = "株式会社";
    // Takes the digits of i from the lowest: 123 gives 商事, みらい, サンプル. 株式会社 is 12 bytes, so a size
    // still at 12 means no word has been added, which gives i = 0 its one word.
    for (int w = i; w > 0 || name.size() == 12; w /= 10) name += words[w % 10];
    names.push_back(name);
    readings.push_back("カブシキ" + std::to_string(i));
  }
  std::string long_name = "株式会社";
  for (int w = 0; w < 60; ++w) long_name += words[w % 10];  // far beyond 128 bytes
  names.push_back(long_name);
  readings.push_back("ナガイナマエ");
  std::string longest_name = "有限会社";  // a key of more than 16 bits' length
  // Two different pairs, アイ and イア, repeated through 16000 characters: a name that holds the same
  // pair thousands of times.
  for (int c = 0; c < 16000; ++c) longest_name += c % 2 == 0 ? "ア" : "イ";
  names.push_back(longest_name);
  readings.push_back("ナガイ");
  // Characters of four bytes and of the three-byte leads whose second byte
  // is bounded (E0, ED): their pairs are found as the others'.
  const char* const rare[] = {"𠮷野家", "ไทย商事", "한국物産"};
  for (const char* name : rare) {
    names.push_back(std::string("株式会社") + name);
    readings.push_back("マレ");
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Takes pointers into names and readings, so neither may grow or change from here until the
    // register is written.
    corporations.push_back({1000000000000 + i, names[i].c_str(), readings[i].c_str()});
  }
  names_.reset();
  index_.reset();
  WriteRegister(corporations);
  WriteNames();
  // The file of the default build is the measure; every other way of building must match it byte
  // for byte.
  const std::string whole = NamesBytes();
  WriteNames(1);
  // EXPECT_TRUE on the comparison, because EXPECT_EQ would print both files when they differ.
  EXPECT_TRUE(NamesBytes() == whole) << "the name index differs when its pairs are gathered in stretches";
  for (const NameIndexBuild& build : kBuilds) {
    for (const std::uint64_t gram_memory : {kGramMemory, std::uint64_t{1}}) {
      WriteNames(gram_memory, build);
      EXPECT_TRUE(NamesBytes() == whole) << "the name index differs built by " << build.threads << " threads from "
                                         << build.first_parts << " parts, stealing " << build.least_stolen
                                         << ", pairs in " << gram_memory;
    }
  }
  ASSERT_EQ(OpenNames(), NameIndexProblem::kNone);
  std::vector<std::uint32_t> places;
  ASSERT_EQ(names_->Equal(NameIndex::Table::kNames, NameKey(long_name), places), NameIndex::Result::kOk);
  // The long name is followed by the longest and the three rare ones, so among 6005 names it is at
  // 6005 - 2 - 3 = 6000.
  EXPECT_EQ(Numbers(places), (std::vector<std::uint64_t>{1000000000000 + names.size() - 2 - std::size(rare)}));
  places.clear();
  ASSERT_EQ(names_->Equal(NameIndex::Table::kNames, NameKey(longest_name), places), NameIndex::Result::kOk);
  EXPECT_EQ(Numbers(places), (std::vector<std::uint64_t>{1000000000000 + names.size() - 1 - std::size(rare)}));
  places.clear();
  bool more = false;
  for (std::size_t r = 0; r < std::size(rare); ++r) {
    ASSERT_EQ(names_->Containing(NameKey(rare[r]), 10, places, more), NameIndex::Result::kOk);
    // The rare names stand last, from 6002 on, and each search must give its own name and no
    // other.
    EXPECT_EQ(Numbers(places), (std::vector<std::uint64_t>{1000000000000 + names.size() - std::size(rare) + r})) << rare[r];
    places.clear();
  }
  ASSERT_EQ(names_->Containing(NameKey("ＡＢＣ北海道"), 10000, places, more), NameIndex::Result::kOk);
  std::vector<std::uint64_t> expected;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The holders are found the slow way, key by key. Words follow the digits from the lowest, so
    // i = 64 gives ＡＢＣ and then 北海道, and so does any i with 64 among its digits, such as 1642.
    if (NameKey(names[i]).find(NameKey("ＡＢＣ北海道")) != std::string::npos) expected.push_back(1000000000000 + i);
  }
  // Containing gives candidates, each to be confirmed: every holder among them.
  const std::vector<std::uint64_t> found = Numbers(places);
  // An empty list is included in anything, so without a holder the next check would prove nothing.
  EXPECT_FALSE(expected.empty());
  // std::includes needs both sides sorted: Numbers sorts its result, and expected was gathered in
  // rising order.
  EXPECT_TRUE(std::includes(found.begin(), found.end(), expected.begin(), expected.end()));
}

TEST_F(NameIndexFile, TheTablesAreInTheOrderOfTheirKeys) {
  // Keys that share beginnings of every length around the sort's steps of
  // seven bytes, end there, or go on; runs of equal keys longer than a
  // stretch sorted alone; each table then read back entry by entry against
  // its keys sorted here.
  using namespace std::string_literals;
  // The longer Latin pieces are one byte short of, just at and one beyond seven and fourteen
  // bytes. Those with a NUL need the s suffix, as a plain literal would be taken to end there.
  const std::string pieces[] = {"a", "b", "abcdef", "abcdefg", "abcdefgh", "abcdefghijklm", "abcdefghijklmn",
                                "abcdefghijklmno", "サ", "サンプル", "\x7F", "\xC2\xA9", "~", "\0"s, "a\0"s};
  // A fixed seed, so that a failure comes again on the next run.
  std::mt19937 random(77);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1), length(1, 3);
  std::vector<std::string> names, readings;
  // Enough that each thread's part holds long runs of each key.
  for (int i = 0; i < 24000; ++i) {
    std::string name, reading;
    for (std::size_t n = length(random); n > 0; --n) name += pieces[piece(random)];
    for (std::size_t n = length(random); n > 0; --n) reading += piece(random) % 2 == 0 ? "サンプル" : "サンプルシ";
    names.push_back(name);
    readings.push_back(reading);
  }
  std::vector<Named> corporations;
  // Name and reading stay empty here and go in through the separate vectors, since a C string
  // would lose what follows a NUL.
  for (std::size_t i = 0; i < names.size(); ++i) corporations.push_back({1000000000000 + i, "", ""});
  names_.reset();
  index_.reset();
  WriteRegister(corporations, names, readings);
  // The order to expect: by the key's bytes, compared as unsigned, and among equal keys by place.
  // Since places differ, no two pairs are equal and the sort has one possible result.
  const auto sorted = [&](const std::vector<std::string>& texts, std::string (*key)(std::string_view)) {
    std::vector<std::pair<std::string, std::uint32_t>> keyed;
    for (std::size_t i = 0; i < texts.size(); ++i) keyed.emplace_back(key(texts[i]), static_cast<std::uint32_t>(i));
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::uint32_t> places;
    for (const auto& [text, place] : keyed) places.push_back(place);
    return places;
  };
  // The default build, and one thread sorting every key in one part.
  for (const NameIndexBuild& build : {NameIndexBuild{}, kBuilds[0]}) {
    WriteNames(kGramMemory, build);
    const std::string bytes = NamesBytes();
    const name_format::Header header = name_format::DecodeHeader(bytes.data());
    const auto table = [&](std::uint64_t at, std::uint64_t count, std::size_t entry_size) {
      std::vector<std::uint32_t> places;
      // Read from the raw file and not through NameIndex, so a search cannot hide a wrong order.
      // Each entry begins with its place in four bytes, whatever else its size covers.
      for (std::uint64_t i = 0; i < count; ++i) places.push_back(register_format::Load<std::uint32_t>(bytes.data() + at + entry_size * i));
      return places;
    };
    // Whole lists are compared, so a name left out or entered twice fails as well as one out of
    // order.
    EXPECT_TRUE(table(header.names_at, header.names, name_format::kNameEntrySize) == sorted(names, NameKey))
        << "the names table is not in the order of its keys, built by " << build.threads << " threads";
    EXPECT_TRUE(table(header.readings_at, header.readings, name_format::kReadingEntrySize) == sorted(readings, ReadingKey))
        << "the readings table is not in the order of its keys, built by " << build.threads << " threads";
  }
}

TEST_F(NameIndexFile, NamesakesAreFoundWhereverTheyLieAmongTheFences) {
  // Runs of one key shorter and longer than the fences' stride, at the
  // table's start, across fences and at its end, beside keys that begin
  // with them or that they begin with: each name finds every namesake and
  // nothing else.
  const std::pair<const char*, int> runs[] = {{"株式会社あい", 3},   {"株式会社あいう", 40}, {"あいう株式会社", 5},
                                              {"株式会社あいうえ", 1}, {"株式会社か", 17},     {"株式会社かき", 16},
                                              {"株式会社さ", 1},     {"ｻ(株)", 2},           {"株式会社んん", 33}};
  std::vector<std::string> names;
  for (const auto& [name, count] : runs) names.insert(names.end(), static_cast<std::size_t>(count), name);
  std::vector<Named> corporations;
  // Namesakes not next to each other in the register.
  for (std::size_t i = 0; i < names.size(); ++i) {
    // 37 has no factor in common with the 118 names, so i * 37 mod 118 takes each name once and
    // scatters the runs: corporations 0 to 4 get names 0, 37, 74, 111 and 30. A change to the
    // counts has to keep this true.
    corporations.push_back({1000000000000 + i, names[(i * 37) % names.size()].c_str(), "テスト"});
  }
  names_.reset();
  index_.reset();
  WriteRegister(corporations);
  WriteNames();
  ASSERT_EQ(OpenNames(), NameIndexProblem::kNone);
  // Some queries are no corporation's name but lie close to one: あ comes before the keys that
  // begin with it, かきく right after the run of かき, and ん and んんん on either side of the run of んん.
  for (const char* query : {"株式会社あい", "株式会社あいう", "株式会社あいうえ", "株式会社か", "株式会社かき", "サ",
                            "株式会社んん", "株式会社あ", "株式会社かきく", "株式会社ん", "株式会社んんん", "株式会社"}) {
    std::vector<std::uint64_t> expected;
    for (const Named& corporation : corporations) {
      // 株式会社 alone has an empty key, for which nothing is to be found.
      if (!NameKey(query).empty() && NameKey(corporation.name) == NameKey(query)) expected.push_back(corporation.number);
    }
    std::vector<std::uint32_t> places;
    ASSERT_EQ(names_->Equal(NameIndex::Table::kNames, NameKey(query), places), NameIndex::Result::kOk) << query;
    // Checked on the places themselves, as Numbers sorts and would hide a wrong order.
    EXPECT_TRUE(std::is_sorted(places.begin(), places.end())) << query;
    // Numbers rise with i, so expected is already in the order Numbers gives.
    EXPECT_EQ(Numbers(places), expected) << query;
  }
}

TEST(NameIndexPaths, BesideTheirRegister) {
  // The register file's number is carried over and the kind shows in the prefix, so the name
  // indexes of both registers can lie in one folder without taking each other's name.
  EXPECT_EQ(fs::path(NameIndexPathFor(IndexFilePath("reg", 3))).filename(), "names.3.idx");
  EXPECT_EQ(fs::path(NameIndexPathFor(IndexFilePath("reg", 12, RegisterKind::kInvoiceIssuers))).filename(),
            "invoice-names.12.idx");
  EXPECT_EQ(fs::path(NameIndexPathFor(IndexFilePath("reg", 3))).parent_path(), fs::path("reg"));
}

}  // namespace
