// Which columns a list's head suggests: the names people give the number,
// the day and the name, and, where the names say nothing, what the cells
// hold.
#include <gtest/gtest.h>

#include "list/column_guess.h"
#include "engine/header_names.h"
#include "list_files.h"
#include "engine/number_reading.h"

namespace {

// Kind and `usual` are told apart: 法人番号 is a usual name, while 取引先法人番号 has the same kind without
// being usual. A usual name can also be vague: 登録番号(法人番号) keeps `usual`, but the other number in
// its parentheses leaves the kind at kNumber.
TEST(HeaderNames, TheUsualNamesAndTheirLikes) {
  struct Case {
    const char* name;
    HeaderKind kind;
    bool usual;
  };
  // Outer spaces, full-width letters and digits, and an underscore for a space leave the meaning
  // as it is. A further word can take it away: 住所 is an address, but 住所カナ and 住所変更日 are kOther, so
  // a match on part of a name is not enough.
  const Case cases[] = {
      {"法人番号", HeaderKind::kCorporateNumber, true},
      {"法人番号(13桁)", HeaderKind::kCorporateNumber, true},
      {" 法人番号（１３桁） ", HeaderKind::kCorporateNumber, true},
      {"登録番号", HeaderKind::kRegistrationNumber, true},
      {"T番号", HeaderKind::kRegistrationNumber, true},
      {"Ｔ番号", HeaderKind::kRegistrationNumber, true},
      {"インボイス登録番号", HeaderKind::kRegistrationNumber, true},
      {"適格請求書発行事業者登録番号", HeaderKind::kRegistrationNumber, true},
      {"登録番号(T番号)", HeaderKind::kRegistrationNumber, true},
      {"登録番号（Ｔ＋１３桁）", HeaderKind::kRegistrationNumber, true},
      {"Registration Number", HeaderKind::kRegistrationNumber, true},
      {"Corporate Number", HeaderKind::kCorporateNumber, true},
      {"corporate_number", HeaderKind::kCorporateNumber, true},
      {"取引先法人番号", HeaderKind::kCorporateNumber, false},
      {"仕入先 登録番号", HeaderKind::kRegistrationNumber, false},
      {"仕入先登録No", HeaderKind::kRegistrationNumber, false},
      {"取引先法人No.", HeaderKind::kCorporateNumber, false},
      // Names that do not say which, or say both.
      {"事業者番号", HeaderKind::kNumber, false},
      {"法人番号・登録番号", HeaderKind::kNumber, false},
      {"法人番号/登録番号", HeaderKind::kNumber, false},
      {"法人番号又は登録番号", HeaderKind::kNumber, false},
      {"登録番号(法人番号)", HeaderKind::kNumber, true},
      {"法人番号（インボイス）", HeaderKind::kNumber, true},
      {"会社法人等番号", HeaderKind::kBaseNumber, true},
      {"法人番号指定年月日", HeaderKind::kOther, false},
      {"伝票番号", HeaderKind::kOther, false},
      {"請求日", HeaderKind::kDate, true},
      {"取引日", HeaderKind::kDate, true},
      {"日付", HeaderKind::kDate, true},
      {"取引年月日", HeaderKind::kDate, true},
      {"Invoice Date", HeaderKind::kDate, true},
      {"締日", HeaderKind::kDate, false},
      {"登録年月日", HeaderKind::kOther, false},
      {"取引先", HeaderKind::kName, true},
      {"会社名", HeaderKind::kName, true},
      {"名称", HeaderKind::kName, true},
      {"商号", HeaderKind::kName, true},
      {"取引先名【正式】", HeaderKind::kName, true},
      {"仕入先会社名", HeaderKind::kName, false},
      {"名前", HeaderKind::kName, false},
      {"取引先コード", HeaderKind::kOther, false},
      {"取引先名（カナ）", HeaderKind::kOther, false},
      {"商品名称", HeaderKind::kOther, false},
      {"住所", HeaderKind::kAddress, true},
      {"本店所在地", HeaderKind::kAddress, true},
      {"Address", HeaderKind::kAddress, true},
      {"取引先住所（本社）", HeaderKind::kAddress, true},
      {"送付先住所", HeaderKind::kAddress, false},
      {"住所カナ", HeaderKind::kOther, false},
      {"メールアドレス", HeaderKind::kOther, false},
      {"郵便番号", HeaderKind::kOther, false},
      {"住所変更日", HeaderKind::kOther, false},
      {"", HeaderKind::kOther, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HeaderMeaning meaning = MeaningOfHeader(c.name);
    EXPECT_EQ(meaning.kind, c.kind);
    EXPECT_EQ(meaning.usual, c.usual);
  }
}

// The one rule pelinor-cli and the list window read a number column by.
TEST(HeaderNames, ARegistrationNumbersColumnIsReadAsOne) {
  // Only a header that settles on the registration number counts here. One that names both
  // numbers, such as 法人番号・登録番号, leaves the cells to be read as they are written.
  const struct {
    const char* header;
    bool by_header;  // every number a registration number where the header decides
  } cases[] = {
      {"登録番号", true},      {"T番号", true},       {"登録番号(T番号)", true}, {"適格請求書発行事業者登録番号", true},
      {"仕入先登録番号", true}, {"法人番号", false},  {"会社法人等番号", false},  {"事業者番号", false},
      {"法人番号・登録番号", false}, {"取引先", false}, {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    // ReadsAsRegistration gives the reading in the end, HeaderMakesRegistration whether the header
    // is the reason for it. They agree under kByHeader and part under kRegistration, where the
    // first is true for each header here and the second false, since the setting has already
    // decided.
    EXPECT_EQ(ReadsAsRegistration(NumberReading::kByHeader, c.header), c.by_header);
    EXPECT_EQ(HeaderMakesRegistration(NumberReading::kByHeader, c.header), c.by_header);
    EXPECT_TRUE(ReadsAsRegistration(NumberReading::kRegistration, c.header));
    EXPECT_FALSE(HeaderMakesRegistration(NumberReading::kRegistration, c.header));
    // kAsWritten overrules the header, even 登録番号.
    EXPECT_FALSE(ReadsAsRegistration(NumberReading::kAsWritten, c.header));
  }
}

TEST(ColumnGuess, TheHeadSuggestsTheColumns) {
  using Columns = std::optional<std::size_t>;
  struct Case {
    const char* name;
    std::string bytes;
    bool header;
    // The widest row counts, not the header: in "unknown names above numbers" the header has 3
    // fields and the last row 4, so 4 is expected.
    std::size_t column_count;
    // Indexes from 0, with nullopt where no column is suggested. The base falls back on the
    // number's column when no column of its own is found, so 法人番号 in the fourth column gives 3 for
    // both. It does not work the other way: a column of 12-digit bases alone leaves the number
    // without a suggestion.
    Columns number, base, date, name_column;
    // Defaulted so that the cases without an address column can leave it out.
    Columns address = std::nullopt;
  };
  // 取引先,法人番号(13桁),請求日 in code page 932, as Excel saves it.
  const std::string sjis = "\x8e\xe6\x88\xf8\x90\xe6,\x96\x40\x90\x6c\x94\xd4\x8d\x86(13\x8c\x85),\x90\xbf\x8b\x81\x93\xfa\r\n"
                           "A,7123456789012,2026/11/1\r\n";
  // Where the header's names tell nothing, as with 番号, the cells decide: 13 digits, with or
  // without a T before them, suggest the number, and 12 digits the base. A header with no rows
  // under it is still taken as a header when its names are known.
  const Case cases[] = {
      {"named columns", "請求日,取引先,備考,法人番号\nx,y,z,7123456789012\n", true, 4, 3, 3, 0, 1},
      {"Shift_JIS", sjis, true, 3, 1, 1, 2, 0},
      {"the base to complete", "会社法人等番号,名称\n123456789012,A\n", true, 2, std::nullopt, 0, std::nullopt, 1},
      {"both numbers", "法人番号,会社法人等番号\n7123456789012,123456789012\n", true, 2, 0, 1, std::nullopt, std::nullopt},
      {"unknown names above numbers", "会社,番号,メモ\nA,7123456789012,\nB,T5835678256246,x,y\n", true, 4, 1, 1,
       std::nullopt, std::nullopt},
      {"no header", "A,7123456789012\nB,5835678256246\n", false, 2, 1, 1, std::nullopt, std::nullopt},
      {"no header, bases", "x,123456789012\n", false, 2, std::nullopt, 1, std::nullopt, std::nullopt},
      {"a header alone", "取引先,登録番号\n", true, 2, 1, 1, std::nullopt, 0},
      {"a supplier master's address", "仕入先名,電話番号,本店所在地\nA,03-1234-5678,東京都港区\n", true, 3, std::nullopt,
       std::nullopt, std::nullopt, 0, 2},
  };
  const TestFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case writes its bytes under the same file name, so neither the name nor its extension
    // can be what tells the cases apart.
    const ColumnGuess guess = ReadColumns(folder.Write("list.csv", c.bytes), EnglishMessages());
    EXPECT_EQ(guess.problem, "");
    EXPECT_EQ(guess.header, c.header);
    EXPECT_EQ(guess.column_count, c.column_count);
    EXPECT_EQ(guess.number_column, c.number);
    EXPECT_EQ(guess.base_column, c.base);
    EXPECT_EQ(guess.date_column, c.date);
    EXPECT_EQ(guess.name_column, c.name_column);
    EXPECT_EQ(guess.address_column, c.address);
  }
}

// The lengths 2 and 18 are given because UTF-16 puts zero bytes into the TAB and the line end, and
// a string made from the bare literal would stop at the first of them. The 18 bytes are nine code
// units: seven for the two names and the TAB, two for the line end.
TEST(ColumnGuess, TellsTheEncodingAndTheNamesInUtf8) {
  const TestFolder folder;
  // 名前<TAB>登録番号 as Excel's Unicode text: UTF-16LE with a BOM, TABs.
  const std::string utf16 = std::string("\xFF\xFE", 2) + std::string("\x0D\x54\x4D\x52\x09\x00\x7B\x76\x32\x93\x6A\x75\xF7\x53\x0D\x00\x0A\x00", 18);
  const ColumnGuess guess = ReadColumns(folder.Write("list.txt", utf16), EnglishMessages());
  EXPECT_EQ(guess.encoding, Encoding::kUtf16Le);
  EXPECT_TRUE(guess.bom);
  EXPECT_EQ(guess.delimiter, '\t');
  // The names come back in UTF-8 without the BOM. Were it left on the first name, 名前 would not
  // compare equal here.
  EXPECT_EQ(guess.first_row, (std::vector<std::string>{"名前", "登録番号"}));
  EXPECT_EQ(guess.number_column, 1u);
  EXPECT_EQ(guess.name_column, 0u);
}

}  // namespace
