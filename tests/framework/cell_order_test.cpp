// The order of a list view's rows sorted by a column: digit runs by value,
// the rest by code unit, a prefix first.

#include "framework/cell_order.h"

#include <gtest/gtest.h>

#include "core/text.h"

namespace {

TEST(CellOrder, DigitRunsCompareByValue) {
  const struct {
    Text a, b;
    bool less;
  } cases[] = {
      {u"9", u"10", true},
      {u"10", u"9", false},
      {u"007", u"8", true},
      {u"8", u"007", false},
      {u"a9b", u"a10b", true},
      {u"a10b", u"a10c", true},
      {u"abc", u"abd", true},
      {u"ab", u"abc", true},
      {u"abc", u"ab", false},
      {u"", u"0", true},
      {u"5", u"5", false},
      {u"T1234", u"T999", false},
      {u"有限会社", u"株式会社", true},
      {u"1234567890123", u"1234567890124", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.a) + " < " + ToUtf8(c.b));
    EXPECT_EQ(CellLess(c.a, c.b), c.less);
  }
}

}  // namespace
