#include "core/check_digit.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// The zeros of the eighteen runs of ten decimal digits that count, written out
// on their own so that the table in the code is checked, not restated.
constexpr std::array<unsigned, 18> kRunZeros = {
    0x0030, 0x0660, 0x06F0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66, 0x0C66,
    0x0CE6, 0x0D66, 0x0E50, 0x0ED0, 0x0F20, 0x1040, 0x17E0, 0x1810, 0xFF10,
};

int ExpectedValue(unsigned unit) {
  for (const unsigned zero : kRunZeros) {
    if (unit >= zero && unit < zero + 10) return static_cast<int>(unit - zero);
  }
  return 0;
}

TEST(DigitValue, EveryCodeUnitAgainstTheListOfRuns) {
  int digits_seen = 0;
  for (unsigned unit = 0; unit <= 0xFFFF; ++unit) {
    const int expected = ExpectedValue(unit);
    ASSERT_EQ(DigitValueOf(static_cast<char16_t>(unit)), expected) << std::hex << "U+" << unit;
    digits_seen += expected != 0 ? 1 : 0;
  }
  EXPECT_EQ(digits_seen, 18 * 9);  // nine non-zero values in each run
}

// Decimal digits that Unicode knows but the rule does not: each would slip
// through a parse that follows the Unicode digit class.
TEST(DigitValue, NearMissesCountZero) {
  const struct {
    const char* what;
    char16_t unit;
  } near_misses[] = {
      {"Tamil five", u'\u0BEB'},          {"Sinhala one", u'\u0DE7'},
      {"N'Ko one", u'\u07C1'},            {"Limbu one", u'\u1947'},
      {"New Tai Lue one", u'\u19D1'},     {"superscript one", u'\u00B9'},
      {"superscript two", u'\u00B2'},     {"superscript three", u'\u00B3'},
      {"circled one", u'\u2460'},         {"full-width letter A", u'\uFF21'},
      {"kanji one", u'\u4E00'},           {"high surrogate of U+1D7CF", u'\xD835'},
      {"low surrogate of U+1D7CF", u'\xDFCF'}, {"plus sign", u'+'},
      {"minus sign", u'-'},               {"space", u' '},
      {"just after ASCII nine", u':'},    {"just after full-width nine", u'\uFF1A'},
  };
  for (const auto& miss : near_misses) {
    EXPECT_EQ(DigitValueOf(miss.unit), 0) << miss.what;
  }
}

}  // namespace
