#include "core/check_digit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Example {
  const char* name;
  Text base;
  int check_digit;
};

// The worked examples of the Corporate Number rule, with near misses.
const std::vector<Example> kExamples = {
    {"typical", u"123456789012", 7},
    {"all zeros sum 0", u"000000000000", 9},
    {"all ones sum 18", u"111111111111", 9},
    {"all nines sum 162", u"999999999999", 9},
    {"last character weight 1", u"000000000001", 8},
    {"second to last weight 2", u"000000000010", 7},
    {"first character is position 12, weight 2", u"100000000000", 7},
    {"letters count 0", u"abcdefghijkl", 9},
    {"trailing letter counts 0", u"12345678901a", 9},
    {"full-width digits", u"１２３４５６７８９０１２", 7},
    {"Arabic-Indic digits, sum 80", u"٣٤٥٦٧٨٩٠١٢٣٤", 1},
    {"ASCII twin of Arabic-Indic", u"345678901234", 1},
    {"Tamil digits count 0", u"௧௨௩௪௫௬௭௮௯௧௨௩", 9},
    {"kanji numerals count 0", u"一二三四五六七八九十百千", 9},
    {"superscripts count 0", u"¹²³¹²³¹²³¹²³", 9},
    {"space and signs count 0", u"1 3-5+7890 2", ComputeCheckDigit(u"103050789002")},
    // U+1D7CE MATHEMATICAL BOLD DIGIT ZERO takes positions 12 and 11, both 0.
    {"outside the BMP takes two positions, sum 70", u"\U0001D7CE" u"1234567890", 2},
    {"mixed scripts", u"1２٣४৫੬૭୮౯೦൧๒", ComputeCheckDigit(u"123456789012")},
};

TEST(CheckDigit, WorkedExamples) {
  for (const auto& example : kExamples) {
    SCOPED_TRACE(example.name);
    ASSERT_EQ(example.base.size(), 12u);
    EXPECT_EQ(ComputeCheckDigit(example.base), example.check_digit);

    const Text number = ComposeCorporateNumber(example.base);
    ASSERT_EQ(number.size(), 13u);
    // Always an ASCII digit in front, whatever digits the base used.
    EXPECT_EQ(number[0], u'0' + example.check_digit);
    EXPECT_EQ(number.substr(1), example.base);
  }
}

TEST(CheckDigit, ComposedTexts) {
  EXPECT_EQ(ComposeCorporateNumber(u"123456789012"), u"7123456789012");
  EXPECT_EQ(ComposeCorporateNumber(u"000000000000"), u"9000000000000");
  EXPECT_EQ(ComposeCorporateNumber(u"abcdefghijkl"), u"9abcdefghijkl");
  EXPECT_EQ(ComposeCorporateNumber(u"12345678901a"), u"912345678901a");
  EXPECT_EQ(ComposeCorporateNumber(u"１２３４５６７８９０１２"), u"7１２３４５６７８９０１２");
}

// A character outside the digit runs weighs exactly like a '0' in its place.
TEST(CheckDigit, NonDigitActsAsZeroInEveryPosition) {
  const Text digits = u"987654321098";
  for (const char16_t other : {u'x', u' ', u'+', u'-', u'あ', u'\xD800', u'\xDFFF', u'௫'}) {
    for (std::size_t i = 0; i < digits.size(); ++i) {
      Text with_other = digits;
      Text with_zero = digits;
      with_other[i] = other;
      with_zero[i] = u'0';
      EXPECT_EQ(ComputeCheckDigit(with_other), ComputeCheckDigit(with_zero))
          << "code unit " << static_cast<int>(other) << " at index " << i;
    }
  }
}

// The result is 1-9 for every weighted sum 0..162: drive the sum through each
// value with a base whose digits are chosen to reach it.
TEST(CheckDigit, NeverZeroNorAboveNine) {
  for (int target = 0; target <= 162; ++target) {
    Text base(12, u'0');
    int remaining = target;
    for (std::size_t i = 0; i < 12 && remaining > 0; ++i) {
      const int weight = (i % 2 == 0) ? 2 : 1;  // index 0 is position 12
      const int digit = std::min(9, remaining / weight);
      base[i] = static_cast<char16_t>(u'0' + digit);
      remaining -= digit * weight;
    }
    ASSERT_EQ(remaining, 0) << target;
    const int check = ComputeCheckDigit(base);
    EXPECT_EQ(check, 9 - target % 9) << target;
    EXPECT_GE(check, 1);
    EXPECT_LE(check, 9);
  }
}

}  // namespace

// The word-at-a-time form for ASCII digits agrees with the rule everywhere.
TEST(CheckDigit, AsciiDigitsWordAtATimeAgrees) {
  std::uint64_t state = 12345;
  for (int i = 0; i < 200000; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    char digits[13];
    std::snprintf(digits, sizeof digits, "%012llu", static_cast<unsigned long long>((state >> 16) % 1000000000000u));
    if (i == 0) std::memcpy(digits, "000000000000", 12);
    if (i == 1) std::memcpy(digits, "999999999999", 12);
    ASSERT_EQ(CheckDigitOfAsciiDigits(digits), ComputeCheckDigit(Text(digits, digits + 12))) << digits;
  }
}
