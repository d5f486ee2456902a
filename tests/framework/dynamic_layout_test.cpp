// The one rule both back ends move and grow a resizable dialog's controls
// by, and the AFX_DIALOG_LAYOUT record it is read from.
#include "framework/dynamic_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using layout::ControlLayout;
using layout::Place;

// A share is a percentage of the growth dx or dy: the first two values move the control, the last
// two widen and heighten it. With half of each, a growth of 200 across and 100 down moves (10, 20)
// to (110, 70) and takes the size from 100 by 30 to 200 by 80.
TEST(DynamicLayout, AControlMovesAndGrowsByItsShareOfTheGrowth) {
  const Place at{10, 20, 100, 30};
  const struct {
    const char* what;
    ControlLayout layout;
    int dx, dy;
    Place expected;
  } cases[] = {
      {"fixed", {0, 0, 0, 0}, 200, 100, at},
      {"anchored right and bottom", {100, 100, 0, 0}, 200, 100, {210, 120, 100, 30}},
      {"grown both ways", {0, 0, 100, 100}, 200, 100, {10, 20, 300, 130}},
      {"half of each", {50, 50, 50, 50}, 200, 100, {110, 70, 200, 80}},
      {"a share of an odd growth rounds down", {0, 0, 50, 0}, 3, 0, {10, 20, 101, 30}},
      {"smaller than the template counts as the template", {100, 100, 100, 100}, -40, -10, at},
      {"not grown", {100, 100, 100, 100}, 0, 0, at},
  };
  for (const auto& c : cases) EXPECT_EQ(layout::Placed(at, c.layout, c.dx, c.dy), c.expected) << c.what;
}

TEST(DynamicLayout, ReadsARecordOfVersionZeroWithFourValuesForEachControl) {
  // One version word, then four for each control in the order of ControlLayout's fields, so two
  // controls need 1 + 2 * 4 = 9 words.
  const std::vector<std::uint16_t> two{0, 0, 0, 100, 0, 100, 100, 0, 0};
  const auto read = layout::ReadLayoutRecord(two, 2);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, (std::vector<ControlLayout>{{0, 0, 100, 0}, {100, 100, 0, 0}}));

  // The number of words must fit the number of controls exactly. The last case has the one word
  // that no controls would need, and is refused all the same.
  const struct {
    const char* what;
    std::vector<std::uint16_t> words;
    std::size_t controls;
  } refused[] = {
      {"the version alone: no layout", {0}, 2},
      {"empty", {}, 2},
      {"another version", {1, 0, 0, 100, 0, 100, 100, 0, 0}, 2},
      {"one control short", {0, 0, 0, 100, 0}, 2},
      {"a value too many", {0, 0, 0, 100, 0, 100, 100, 0, 0, 0}, 2},
      {"a dialog without controls", {0}, 0},
  };
  for (const auto& c : refused) EXPECT_FALSE(layout::ReadLayoutRecord(c.words, c.controls)) << c.what;
  // A share past the whole is the whole.
  EXPECT_EQ(layout::ReadLayoutRecord(std::vector<std::uint16_t>{0, 250, 0, 0, 0}, 1)->front().moveX, 100);
}

}  // namespace
