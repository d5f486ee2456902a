// Rows of the NTA's invoice register, generated in their exact shape: read
// into their fields in both encodings, refused with a reason when broken,
// and told apart from the corporate register's rows by their shape.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "invoice_rows.h"
#include "memory_source.h"
#include "nta_rows.h"
#include "register/invoice_row.h"
#include "register/row_shape.h"

namespace {

// A row's fields kept beyond the next row; the defaults are those of
// InvoiceRowText's.
struct Held {
  // The number is held without its T: the default row's T7123456789012 becomes 7123456789012. Hold
  // fills these members by position, and the cases name them in this order as designated
  // initializers require, so the order must not change alone.
  std::uint64_t number = 7123456789012;
  // Dates are held as the number their digits make, 2023-10-01 as 20231001, with 0 for an empty
  // column.
  std::uint32_t registered = 20231001, updated = 20230613, disposal = 0, expire = 0;
  int process = 1, kind = 2, country = 1;
  bool latest = true, correction = false;
  std::string name = "株式会社サンプル商事", kana = "サンプルショウジ", trade_name{}, popular_name{},
              address = "東京都千代田区丸の内１丁目１－１", address_request{}, address_inside{};
  // Compares every member, so a field added to Held is checked once Hold fills it; PrintTo needs
  // it too, or a mismatch prints two lines that look alike.
  bool operator==(const Held&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the namespace of Held.
void PrintTo(const Held& h, std::ostream* out) {
  *out << h.number << " " << h.registered << "/" << h.updated << "/" << h.disposal << "/" << h.expire << " process "
       << h.process << " kind " << h.kind << " country " << h.country << " latest " << h.latest << " correction "
       << h.correction << " [" << h.name << "|" << h.kana << "|" << h.trade_name << "|" << h.popular_name << "|"
       << h.address << "|" << h.address_request << "|" << h.address_inside << "]";
}

// The texts become strings of their own, since the record and the readers are locals of ReadOne
// and gone when its caller compares. The list is positional: two dates or two texts swapped here
// would still compile.
Held Hold(const InvoiceRow& row) {
  return {row.number, row.registration_date, row.update_date, row.disposal_date, row.expire_date, row.process,
          row.kind, row.country, row.latest, row.correction, std::string(row.name), std::string(row.kana),
          std::string(row.trade_name), std::string(row.popular_name), std::string(row.address),
          std::string(row.address_request), std::string(row.address_inside)};
}

// A row of the corporate register.
std::string CorporateRow() {
  NtaRowText row;
  row.number = "7123456789012";
  return row.Csv();
}

// The one record in `text`, read as an invoice row.
bool ReadOne(const std::string& text, Encoding encoding, Held& held, RowProblem& why) {
  // False means either that no record came or that the row was refused; `held` is written only for
  // a row that was read.
  MemorySource source(text);
  RecordReader reader(source, encoding, true);
  Record record;
  // Leaves `why` as the caller made it, so the broken quote among the refusal cases must still
  // come through as a record for the row reader to give the reason.
  if (!reader.Next(record)) return false;
  InvoiceRowReader reader_of_rows;
  InvoiceRow row;
  const bool ok = reader_of_rows.Read(record, encoding, row, why);
  if (ok) held = Hold(row);
  return ok;
}

TEST(InvoiceRow, ReadsEveryFieldInBothEncodings) {
  // Each side names only what departs from its defaults, so the first case, empty on both sides,
  // reads the default row itself.
  const struct {
    InvoiceRowText text;
    Held expected;
  } cases[] = {
      {{}, {}},
      {{.quoted = false, .crlf = false}, {}},
      {{.number = "T5835678256246", .kind = "1", .registered = "2026-12-01", .updated = "2026-11-20",
        .address = "", .prefecture_code = "", .city_code = "", .address_request = "大阪府大阪市北区梅田１丁目",
        .request_prefecture_code = "27", .request_city_code = "127", .kana = "", .name = "", .trade_name = "山田商店"},
       {.number = 5835678256246, .registered = 20261201, .updated = 20261120, .kind = 1, .name = "", .kana = "",
        .trade_name = "山田商店", .address = "", .address_request = "大阪府大阪市北区梅田１丁目"}},
      {{.process = "04", .correct = "1", .latest = "0", .disposal = "2025-03-31"},
       {.disposal = 20250331, .process = 4, .latest = false, .correction = true}},
      {{.process = "03", .updated = "2024-07-01", .expire = "2024-06-30"},
       {.updated = 20240701, .expire = 20240630, .process = 3}},
      {{.process = "99", .correct = "", .country = ""}, {.process = 99, .country = 0}},
      // A deletion withdraws the number whatever its periods were.
      {{.process = "99", .registered = ""}, {.registered = 0, .process = 99}},
      {{.registered = "2024-02-29", .updated = "2000-02-29"}, {.registered = 20240229, .updated = 20000229}},
      {{.country = "3", .address = "アメリカ合衆国カリフォルニア州", .prefecture_code = "", .city_code = "",
        .address_inside = "東京都港区芝公園４丁目", .inside_prefecture_code = "13", .inside_city_code = "103",
        .popular_name = "旧サンプル"},
       {.country = 3, .popular_name = "旧サンプル", .address = "アメリカ合衆国カリフォルニア州",
        .address_inside = "東京都港区芝公園４丁目"}},
      {{.name = "株式会社\"\"引用\"\", 本店"}, {.name = "株式会社\"引用\", 本店"}},
  };
  for (const auto& c : cases) {
    const std::string utf8 = c.text.Csv();
    std::string cp932;
    // Every text of the cases has to exist in CP932; one with a character it lacks would stop the
    // test here.
    ASSERT_TRUE(EncodeText(Encoding::kCp932, utf8, cp932));
    // The expected texts are UTF-8 for both runs, so fields read from CP932 bytes must come out
    // converted.
    for (const auto& [encoding, bytes] : {std::pair{Encoding::kUtf8, utf8}, std::pair{Encoding::kCp932, cp932}}) {
      SCOPED_TRACE(utf8 + " in " + std::string(NameOf(encoding)));
      Held held;
      RowProblem why;
      ASSERT_TRUE(ReadOne(bytes, encoding, held, why)) << static_cast<int>(why.kind) << " " << why.column;
      EXPECT_EQ(held, c.expected);
    }
  }
}

TEST(InvoiceRow, RefusesBrokenRowsWithAReason) {
  using Kind = RowProblem::Kind;
  // T7123456789013 has thirteen digits but fails its check digit. The twelve digits after the
  // leading 7, weighted 1 and 2 in turn from the right, sum to 75; 75 mod 9 is 3, and 9 - 3 is 6,
  // not 7. For T7123456789012 the sum is 74, which gives 7.
  const struct {
    InvoiceRowText text;
    Kind kind;
    // What the reason quotes: the cell as written, but the process for a missing date, and nothing
    // for bad bytes or a broken quote.
    std::string what;
    // Counted from 1, so the process is 3; it stays 0 for the registration number and the broken
    // quote, whose reasons name no column.
    std::size_t column = 0;
  } cases[] = {
      {{.number = "T7123456789013"}, Kind::kBadRegistrationNumber, "T7123456789013"},
      {{.number = "7123456789012"}, Kind::kRegistrationWithoutT, "7123456789012"},
      {{.number = "t7123456789012"}, Kind::kRegistrationWithoutT, "t7123456789012"},
      {{.number = "7123456789013"}, Kind::kRegistrationWithoutT, "7123456789013"},
      {{.number = "T712345678901"}, Kind::kBadRegistrationNumber, "T712345678901"},
      {{.number = "T"}, Kind::kBadRegistrationNumber, "T"},
      {{.number = ""}, Kind::kBadRegistrationNumber, ""},
      {{.registered = "2023/10/01"}, Kind::kBadDate, "2023/10/01", 8},
      {{.updated = "2023-13-01"}, Kind::kNoSuchDate, "2023-13-01", 9},
      {{.disposal = "2025-03-00"}, Kind::kNoSuchDate, "2025-03-00", 10},
      {{.expire = "20250331"}, Kind::kBadDate, "20250331", 11},
      // Dates of days the calendar does not have.
      {{.process = "03", .expire = "2024-02-30"}, Kind::kNoSuchDate, "2024-02-30", 11},
      {{.registered = "2023-02-29"}, Kind::kNoSuchDate, "2023-02-29", 8},
      {{.registered = "2100-02-29"}, Kind::kNoSuchDate, "2100-02-29", 8},
      {{.updated = "2024-04-31"}, Kind::kNoSuchDate, "2024-04-31", 9},
      {{.updated = "0000-01-01"}, Kind::kNoSuchDate, "0000-01-01", 9},
      // A date the row's process calls for, missing: the column, and the
      // process as written.
      {{.registered = ""}, Kind::kMissingDate, "01", 8},
      {{.process = "02", .registered = ""}, Kind::kMissingDate, "02", 8},
      {{.process = "03", .registered = "", .expire = "2024-06-30"}, Kind::kMissingDate, "03", 8},
      {{.process = "03"}, Kind::kMissingDate, "03", 11},
      {{.process = "03", .disposal = "2024-06-30"}, Kind::kMissingDate, "03", 11},
      {{.process = "04"}, Kind::kMissingDate, "04", 10},
      {{.process = "04", .expire = "2024-06-30"}, Kind::kMissingDate, "04", 10},
      {{.updated = ""}, Kind::kMissingDate, "01", 9},
      {{.process = "99", .updated = ""}, Kind::kMissingDate, "99", 9},
      {{.process = "05"}, Kind::kBadCode, "05", 3},
      {{.process = ""}, Kind::kBadCode, "", 3},
      {{.correct = "2"}, Kind::kBadCode, "2", 4},
      {{.kind = "3"}, Kind::kBadCode, "3", 5},
      {{.country = "4"}, Kind::kBadCode, "4", 6},
      {{.latest = ""}, Kind::kBadCode, "", 7},
      {{.latest = "1x"}, Kind::kBadCode, "1x", 7},
      {{.name = "\xFF"}, Kind::kBadBytes, "", 19},
      {{.trade_name = "\xE3\x81"}, Kind::kBadBytes, "", 23},
      {{.name = "株式会社\"壊れた"}, Kind::kBrokenQuote, ""},
  };
  for (const auto& c : cases) {
    const std::string row = c.text.Csv();
    SCOPED_TRACE(row);
    Held held;
    RowProblem why;
    // Fatal, because a row accepted by mistake leaves no reason for the checks below.
    ASSERT_FALSE(ReadOne(row, Encoding::kUtf8, held, why));
    EXPECT_EQ(why.kind, c.kind);
    EXPECT_EQ(why.text, c.what);
    EXPECT_EQ(why.column, c.column);
  }
  // The corporate register's rows have their own count of columns.
  Held held;
  RowProblem why;
  ASSERT_FALSE(ReadOne(CorporateRow(), Encoding::kUtf8, held, why));
  EXPECT_EQ(why.kind, Kind::kColumns);
  EXPECT_EQ(why.count, 30u);
  // For a wrong number of columns, `count` is what the row has and `column` is what an invoice row
  // must have, not a position.
  EXPECT_EQ(why.column, kInvoiceColumns);
}

TEST(RowShape, TellsTheRegisterARowComesFrom) {
  // A T and thirteen digits in a full row are enough, even with a wrong check digit. Without the
  // T, or with eleven digits after it, the row is neither register's, and so is a row of three
  // columns with a good number.
  const struct {
    std::string row;
    RowShape shape;
  } cases[] = {
      {InvoiceRowText{}.Csv(), RowShape::kInvoice},
      {InvoiceRowText{.quoted = false}.Csv(), RowShape::kInvoice},
      {InvoiceRowText{.number = "T7123456789013"}.Csv(), RowShape::kInvoice},  // the reader says what is wrong
      {InvoiceRowText{.number = "7123456789012"}.Csv(), RowShape::kNeither},
      {InvoiceRowText{.number = "T71234567890"}.Csv(), RowShape::kNeither},
      {CorporateRow(), RowShape::kCorporate},
      {"1,\"T7123456789012\",01\r\n", RowShape::kNeither},
      {"\"a\"b\r\n", RowShape::kNeither},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    MemorySource source(c.row);
    RecordReader reader(source, Encoding::kUtf8, true);
    Record record;
    // Even the broken quote of the last case must come through as a record, for ShapeOf to judge.
    ASSERT_TRUE(reader.Next(record));
    EXPECT_EQ(ShapeOf(record, Encoding::kUtf8), c.shape);
  }
}

TEST(KindOfHead, SendsAFileToTheRegisterItsFirstRowsNumberBelongsTo) {
  const std::string invoice = InvoiceRowText{}.Csv();
  // The T and its digits take 14 characters and the closing quote one, so the search starts at the
  // comma after the number, and the cut falls before the next quoted field.
  const std::string cut = invoice.substr(0, invoice.find(",\"", invoice.find("T7123456789012") + 15));
  // With its T, a number sends even a cut row to the invoice register. Without it the columns
  // matter: thirteen bare digits in a full invoice row still go there, but in a row cut short they
  // go to the corporate register, as do twelve digits and an empty head.
  const struct {
    std::string head;
    RegisterKind kind;
  } cases[] = {
      {"\xEF\xBB\xBF" + invoice, RegisterKind::kInvoiceIssuers},
      {cut + "\r\n", RegisterKind::kInvoiceIssuers},  // its reader says how many columns are missing
      {CorporateRow(), RegisterKind::kCorporations},
      {"1,7123456789012,01\r\n", RegisterKind::kCorporations},
      // Its T lost: its reader says so, rather than count its columns.
      {InvoiceRowText{.number = "7123456789012"}.Csv(), RegisterKind::kInvoiceIssuers},
      {InvoiceRowText{.number = "7123456789012", .quoted = false}.Csv(), RegisterKind::kInvoiceIssuers},
      {InvoiceRowText{.number = "712345678901"}.Csv(), RegisterKind::kCorporations},
      {cut.substr(0, cut.find("T7123456789012")) + "7123456789012\"\r\n", RegisterKind::kCorporations},
      {"", RegisterKind::kCorporations},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.head);
    EXPECT_EQ(KindOfHead(c.head), c.kind);
  }
}

}  // namespace
