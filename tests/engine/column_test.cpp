// A column as both front ends name it: a number from 1 or a header name,
// and how each is found in a table.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/column.h"

namespace {

TEST(Column, ANumberFromOneOrElseAName) {
  const struct {
    const char* text;
    std::optional<std::size_t> index;  // none: a name, or nothing where `named` is false too
    bool named;
  } cases[] = {
      {"1", 0, false},
      {"12", 11, false},
      {"999999999", 999999998, false},
      {"0", std::nullopt, false},
      {"", std::nullopt, false},
      {"1234567890", std::nullopt, false},  // too long to be a column's number
      {"法人番号", std::nullopt, true},
      {"1a", std::nullopt, true},
      {" 2", std::nullopt, true},  // a name, as the header may write it
  };
  for (const auto& c : cases) {
    const std::optional<Column> column = ColumnFromText(c.text);
    ASSERT_EQ(column.has_value(), c.index.has_value() || c.named) << c.text;
    if (!column) continue;
    EXPECT_EQ(column->named(), c.named) << c.text;
    EXPECT_EQ(column->number(), c.index) << c.text;
    EXPECT_EQ(column->name, c.named ? c.text : "") << c.text;
  }
}

TEST(Column, ANameNeedsAHeaderRow) {
  const Messages& m = EnglishMessages();
  EXPECT_EQ(ColumnProblem(Column{0, "取引先"}, false, m),
            "a column name needs a header row; give a column number with --no-header");
  EXPECT_EQ(ColumnProblem(Column{0, "取引先"}, true, m), "");
  EXPECT_EQ(ColumnProblem(Column{3, ""}, false, m), "");
}

TEST(Column, ANumberBeyondTheRowsColumnsIsSaid) {
  const Messages& m = EnglishMessages();
  EXPECT_EQ(MissingColumnProblem(Column{2, ""}, 2, "a.csv", m), "a.csv: there is no column 3; its rows have 2");
  EXPECT_EQ(MissingColumnProblem(Column{1, ""}, 2, "a.csv", m), "");
  EXPECT_EQ(MissingColumnProblem(Column{0, "請求日"}, 0, "a.csv", m), "");  // each header says
}

TEST(Column, ANameIsFoundInTheHeaderItsFirstColumnWhereSeveralHaveIt) {
  const Messages& m = EnglishMessages();
  const std::vector<std::string> names = {"取引先", "法人番号", "法人番号"};
  const struct {
    Column column;
    std::optional<std::size_t> index;
    const char* problem;
    const char* warning;
  } cases[] = {
      {{0, "取引先"}, 0, "", ""},
      {{0, " 取引先\u3000"}, 0, "", ""},  // spaces around the name as around a header's
      {{0, "法人番号"}, 1, "", "a.csv: the header has 法人番号 more than once; column 2 is taken"},
      {{0, "登録番号"}, std::nullopt, "a.csv: the header has no column named 登録番号; it has 取引先, 法人番号, 法人番号", ""},
      {{7, ""}, 7, "", ""},  // by number, whatever the header holds
  };
  for (const auto& c : cases) {
    const FoundColumn found = FindColumn(c.column, names, "a.csv", m);
    EXPECT_EQ(found.index, c.index) << c.column.name;
    EXPECT_EQ(found.problem, c.problem) << c.column.name;
    EXPECT_EQ(found.warning, c.warning) << c.column.name;
  }
}

}  // namespace
