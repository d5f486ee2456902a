// Rows of the NTA register files, generated in their exact shape: read into
// their fields in both encodings, and refused with a reason when broken.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "memory_source.h"
#include "nta_rows.h"
#include "register/nta_row.h"

namespace {

// A row as the NTA writes it; `number` and the fields that differ are given.
std::string Row(const std::string& number, const std::string& process = "01", const std::string& close = ",",
                const std::string& successor = "", const std::string& name = "株式会社サンプル") {
  // Fields not given here keep NtaRowText's defaults, so the tests can expect fixed values such as
  // the kind 301 or the furigana サンプル from every row.
  NtaRowText row;
  row.number = number;
  row.process = process;
  // `close` carries two columns in one argument, split at its first comma: "2024-03-31,11" has it
  // at index 10 and gives the date "2024-03-31" and the cause "11", while the default "," leaves
  // both empty. An argument without a comma would put its whole text in both columns, as npos + 1
  // wraps to 0.
  const std::size_t comma = close.find(',');
  row.close_date = close.substr(0, comma);
  row.close_cause = close.substr(comma + 1);
  row.successor = successor;
  row.name = name;
  return row.Csv();
}

// A row updated on `updated`, as written.
std::string Updated(const std::string& updated) {
  // The number has a valid check digit, so a refusal can only come from the update date.
  NtaRowText row;
  row.number = "7123456789012";
  row.updated = updated;
  return row.Csv();
}

// A row's fields kept beyond the next row.
struct HeldRow {
  // The tests take only numbers and flags from `codes`. Text is compared through the copies below
  // it, where address is prefecture, city and street joined with nothing between them.
  NtaRow codes;
  std::string name, furigana, address;
};

// Returns one result for each record in the order of the text, but adds only accepted rows to
// `rows`. The two share their indices only as long as no row is refused.
std::vector<std::pair<bool, RowProblem>> ReadRows(const std::string& text, Encoding encoding, std::vector<HeldRow>& rows) {
  MemorySource source(text);
  RecordReader reader(source, encoding, true);
  Record record;
  // One row reader serves all the records, while `row` and `why` start anew for each.
  NtaRowReader row_reader;
  std::vector<std::pair<bool, RowProblem>> results;
  while (reader.Next(record)) {
    NtaRow row;
    RowProblem why;
    const bool ok = row_reader.Read(record, encoding, row, why);
    if (ok) {
      rows.push_back({row, std::string(row.name), std::string(row.furigana),
                      std::string(row.prefecture) + std::string(row.city) + std::string(row.street)});
    }
    results.emplace_back(ok, why);
  }
  return results;
}

// The same expected UTF-8 literals are checked in both rounds, so text read from cp932 must come
// out converted.
TEST(NtaRow, ReadsEveryFieldInBothEncodings) {
  // Row puts the name between quotes as it stands, so a quote inside it is passed doubled and must
  // be read back single. The comma in the second name must not split the field.
  const std::string text = Row("7123456789012") +
                           Row("5835678256246", "71", "2024-03-31,11", "7123456789012", "有限会社テスト, 本店") +
                           Row("9010401012345", "01", ",", "", "株式会社\"\"引用\"\"ｶﾅ") +
                           // revived, and a leap day
                           Row("5835678256246", "22", ",") + Row("5835678256246", "21", "2024-02-29,01");
  std::string sjis;
  ASSERT_TRUE(EncodeText(Encoding::kCp932, text, sjis));
  for (const auto& [encoding, bytes] : {std::pair{Encoding::kUtf8, text}, std::pair{Encoding::kCp932, sjis}}) {
    SCOPED_TRACE(std::string(NameOf(encoding)));
    std::vector<HeldRow> rows;
    const auto results = ReadRows(bytes, encoding, rows);
    // Stops here on a wrong count, since the checks below index up to rows[4]. The message shows
    // the first row's problem.
    ASSERT_EQ(rows.size(), 5u) << static_cast<int>(results[0].second.kind);
    EXPECT_EQ(rows[0].codes.number, 7123456789012u);
    EXPECT_EQ(rows[0].codes.process, 1);
    // Dates are held as one decimal number, year, month and day: 2024-04-01 is 20240401. An empty
    // close date reads as 0.
    EXPECT_EQ(rows[0].codes.update_date, 20240401u);
    EXPECT_EQ(rows[0].name, "株式会社サンプル");
    EXPECT_EQ(rows[0].codes.kind, 301);
    EXPECT_EQ(rows[0].address, "東京都千代田区丸の内１丁目１－１");
    EXPECT_EQ(rows[0].furigana, "サンプル");
    EXPECT_TRUE(rows[0].codes.latest);
    EXPECT_EQ(rows[0].codes.close_date, 0u);
    EXPECT_EQ(rows[1].name, "有限会社テスト, 本店");
    EXPECT_EQ(rows[1].codes.process, 71);
    EXPECT_EQ(rows[1].codes.close_date, 20240331u);
    EXPECT_EQ(rows[1].codes.close_cause, 11);
    EXPECT_EQ(rows[1].codes.successor, 7123456789012u);
    EXPECT_EQ(rows[2].name, "株式会社\"引用\"ｶﾅ");
    EXPECT_EQ(rows[3].codes.process, 22);
    EXPECT_EQ(rows[3].codes.close_date, 0u);
    EXPECT_EQ(rows[4].codes.close_date, 20240229u);
  }
}

// Each case is a single row with one fault, and the reason must match in all four of its parts.
TEST(NtaRow, RefusesBrokenRowsWithAReason) {
  using Kind = RowProblem::Kind;
  // Columns count from 1: process is 3, update date 5, close date 19. For kColumns, `column` is
  // the number wanted and `count` the number found. The first digit of a corporate number checks
  // the other twelve: their weighted sum for 7123456789012 is 74, remainder 2 by 9, and 9 - 2 = 7.
  // Ending in 13 the sum is 75, which calls for 6, so the 7 is refused.
  const struct {
    std::string row;
    Kind kind;
    std::string text;
    std::size_t column, count;
  } cases[] = {
      {Row("7123456789013"), Kind::kBadNumber, "7123456789013", 0, 0},
      {Row("712345678901"), Kind::kBadNumber, "712345678901", 0, 0},
      {"1,7123456789012,01\r\n", Kind::kColumns, "", 30, 3},  // 3 columns of 30
      {Row("7123456789012", "01", "2024/03/31,01"), Kind::kBadDate, "2024/03/31", 19, 0},
      {Row("7123456789012", "71", "2024-03-31,11", "123"), Kind::kBadSuccessor, "123", 0, 0},
      {Row("7123456789012", "01", ",", "", "株式会社\"壊れた"), Kind::kBrokenQuote, "", 0, 0},
      {Row("7123456789012", "01", ",", "", "\xFF"), Kind::kBadBytes, "", 7, 0},
      {Row("7123456789012", "1x"), Kind::kBadCode, "1x", 3, 0},
      {Row("7123456789012", "01", "2024-03-31,abc"), Kind::kBadCode, "abc", 20, 0},
      // A day the calendar does not have.
      {Row("7123456789012", "21", "2024-02-30,01"), Kind::kNoSuchDate, "2024-02-30", 19, 0},
      {Row("7123456789012", "21", "2025-02-29,01"), Kind::kNoSuchDate, "2025-02-29", 19, 0},
      {Row("7123456789012", "21", "2024-06-31,01"), Kind::kNoSuchDate, "2024-06-31", 19, 0},
      // A date the row's process calls for, missing: the column, and the
      // process as written. Without its close date a closed corporation
      // would read as active.
      {Row("7123456789012", "21", ",01"), Kind::kMissingDate, "21", 19, 0},
      {Row("7123456789012", "21", ","), Kind::kMissingDate, "21", 19, 0},
      {Row("7123456789012", "71", ",11", "5835678256246"), Kind::kMissingDate, "71", 19, 0},
      {Updated(""), Kind::kMissingDate, "01", 5, 0},
      {Updated("2024-13-01"), Kind::kNoSuchDate, "2024-13-01", 5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    std::vector<HeldRow> rows;
    const auto results = ReadRows(c.row, Encoding::kUtf8, rows);
    // A broken row still counts as one record, even with its quote left open or its bytes invalid,
    // and must not vanish without a result.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].first);
    const RowProblem& why = results[0].second;
    EXPECT_EQ(why.kind, c.kind);
    EXPECT_EQ(why.text, c.text);
    EXPECT_EQ(why.column, c.column);
    EXPECT_EQ(why.count, c.count);
  }
}

}  // namespace
