#include "core/strict_number.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct Case {
  NumberForm form;
  const char16_t* record;
  NumberVerdict verdict;
  const char* digits;  // the 13 ASCII digits where the shape is right
  int expected = 0;    // the check digit called for, on kWrongCheckDigit
};

TEST(StrictNumber, ReadsNumbersInEveryAcceptedForm) {
  constexpr NumberForm kBase = NumberForm::kBase, kCorporate = NumberForm::kCorporate;
  const std::vector<Case> cases = {
      // complete: base numbers, written out with their check digit
      {kBase, u"123456789012", NumberVerdict::kOk, "7123456789012"},
      {kBase, u"835678256246", NumberVerdict::kOk, "5835678256246"},
      {kBase, u"000012050002", NumberVerdict::kOk, "7000012050002"},
      {kBase, u"011001098993", NumberVerdict::kOk, "4011001098993"},
      {kBase, u"１２３４５６７８９０１２", NumberVerdict::kOk, "7123456789012"},
      {kBase, u"0104-01-012345", NumberVerdict::kOk, "9010401012345"},  // a registry's 会社法人等番号
      {kBase, u"  1234 5678 9012\t\r", NumberVerdict::kOk, "7123456789012"},
      {kBase, u"1234\u2010 5678\u2212 9012", NumberVerdict::kOk, "7123456789012"},
      {kBase, u"\u3000１２３４－５６７８－９０１２\u3000", NumberVerdict::kOk, "7123456789012"},
      {kBase, u"٣٤٥٦٧٨٩٠١٢٣٤", NumberVerdict::kOk, "1345678901234"},  // Arabic-Indic
      {kBase, u"1２٣४৫੬૭୮౯೦൧๒", NumberVerdict::kOk, "7123456789012"},  // one digit of each of twelve scripts
      // check: corporate and registration numbers
      {kCorporate, u"7123456789012", NumberVerdict::kOk, "7123456789012"},
      {kCorporate, u"5-8356-7825-6246", NumberVerdict::kOk, "5835678256246"},
      {kCorporate, u"T7000012050002", NumberVerdict::kOk, "7000012050002"},
      {kCorporate, u"t4011001098993", NumberVerdict::kOk, "4011001098993"},
      {kCorporate, u"Ｔ７１２３４５６７８９０１２", NumberVerdict::kOk, "7123456789012"},
      {kCorporate, u"ｔ７１２３４５６７８９０１２", NumberVerdict::kOk, "7123456789012"},
      {kCorporate, u" T7123-4567-89012 ", NumberVerdict::kOk, "7123456789012"},
      {kCorporate, u"\u3000T7123 \u2010 4567\t89012\r\n", NumberVerdict::kOk, "7123456789012"},
      {kCorporate, u"7123456789013", NumberVerdict::kWrongCheckDigit, "7123456789013", 6},
      {kCorporate, u"6123456789012", NumberVerdict::kWrongCheckDigit, "6123456789012", 7},
      {kCorporate, u"0123456789012", NumberVerdict::kWrongCheckDigit, "0123456789012", 7},  // 0 is never a check digit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.digits));
    const NumberResult result = c.form == kBase ? CompleteBaseNumber(c.record) : CheckCorporateNumber(c.record);
    EXPECT_EQ(result.verdict, c.verdict);
    EXPECT_EQ(result.Digits(), c.digits);
    // A T in front makes it a registration number, in either reader.
    const bool registration = std::u16string_view(c.record).find_first_of(u"TtＴｔ") != std::u16string_view::npos;
    EXPECT_EQ(result.registration, registration);
    if (c.verdict == NumberVerdict::kWrongCheckDigit) {
      EXPECT_EQ(result.expected_check_digit, c.expected);
    }
  }
}

// Anything that is neither digit nor separator is never read as a number,
// and only digits and separators can have the wrong length.
TEST(StrictNumber, RefusesWhatIsNotANumber) {
  struct Refusal {
    const char16_t* record;
    NumberForm form;
    NumberVerdict verdict;
  };
  const std::vector<Refusal> cases = {
      {u"12345678901a", NumberForm::kBase, NumberVerdict::kNotANumber},
      {u"abcdefghijkl", NumberForm::kBase, NumberVerdict::kNotANumber},  // the dialog would say 9abcdefghijkl
      {u"一二三四五六七八九〇一二", NumberForm::kBase, NumberVerdict::kNotANumber},
      {u"123456ー789012", NumberForm::kBase, NumberVerdict::kNotANumber},  // katakana long vowel mark
      {u"௧௨௩௪௫௬௭௮௯௧௨௩", NumberForm::kBase, NumberVerdict::kNotANumber},  // Tamil: not one of the runs
      {u"\U0001D7CE" u"23456789012", NumberForm::kBase, NumberVerdict::kNotANumber},  // outside the BMP
      {u"12345678901²", NumberForm::kBase, NumberVerdict::kNotANumber},
      {u"+123456789012", NumberForm::kBase, NumberVerdict::kNotANumber},
      {u"T123456789012", NumberForm::kBase, NumberVerdict::kNotANumber},  // a T belongs to check only
      {u"TT7123456789012", NumberForm::kCorporate, NumberVerdict::kNotANumber},
      {u"7123456789012T", NumberForm::kCorporate, NumberVerdict::kNotANumber},
      {u"71234T56789012", NumberForm::kCorporate, NumberVerdict::kNotANumber},
      {u"7123456789012\uFFFD", NumberForm::kCorporate, NumberVerdict::kNotANumber},
      // separators only between digits, and the T directly before them
      {u"--7123456789012--", NumberForm::kCorporate, NumberVerdict::kNotANumber},
      {u"-123456789012", NumberForm::kBase, NumberVerdict::kNotANumber},
      {u"123456789012\uFF0D ", NumberForm::kBase, NumberVerdict::kNotANumber},
      {u"T 7123456789012", NumberForm::kCorporate, NumberVerdict::kNotANumber},
      {u"T-7123456789012", NumberForm::kCorporate, NumberVerdict::kNotANumber},
      {u" T ", NumberForm::kCorporate, NumberVerdict::kNotANumber},
      {u" - ", NumberForm::kCorporate, NumberVerdict::kNotANumber},
      // nothing but white space
      {u"", NumberForm::kBase, NumberVerdict::kEmpty},
      {u" \u3000\t", NumberForm::kCorporate, NumberVerdict::kEmpty},
      {u"12345678901", NumberForm::kBase, NumberVerdict::kWrongLength},
      {u"1234567890123", NumberForm::kBase, NumberVerdict::kWrongLength},
      {u"712345678901", NumberForm::kCorporate, NumberVerdict::kWrongLength},
      {u"T712345678901", NumberForm::kCorporate, NumberVerdict::kWrongLength},
      {u"71234567890123", NumberForm::kCorporate, NumberVerdict::kWrongLength},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(std::u16string(c.record).size());
    StrictNumberReader reader(c.form);
    for (const char16_t unit : std::u16string_view(c.record)) reader.Feed(unit);
    const NumberResult result = reader.Finish();
    EXPECT_EQ(result.verdict, c.verdict);
    EXPECT_TRUE(result.Digits().empty());
  }
  // A very long run of digits stays wrong-length, however long.
  EXPECT_EQ(CheckCorporateNumber(std::u16string(100000, u'7')).verdict, NumberVerdict::kWrongLength);
}

// The shortcut for plain ASCII digits gives the reader's very result, and
// leaves every other record to it.
TEST(StrictNumber, PlainDigitsShortcutAgreesWithTheReader) {
  std::mt19937 random(12);
  // With the bytes either side of the digits ('/' and ':', then '?', a
  // high byte) that a word-at-a-time test of them must refuse.
  const std::string alphabet = "0123456789012345678901234567890123456789Tt- x/:?\xB9";
  int shortcuts = 0;
  for (int i = 0; i < 200000; ++i) {
    std::string record(11 + random() % 5, '0');
    for (char& c : record) c = alphabet[random() % (i % 2 ? 10 : alphabet.size())];
    for (const NumberForm form : {NumberForm::kBase, NumberForm::kCorporate}) {
      StrictNumberReader reader(form);
      for (const char c : record) reader.Feed(static_cast<char16_t>(c));
      const NumberResult expected = reader.Finish();
      NumberResult quick;
      if (!ReadPlainDigits(record, form, quick)) continue;
      ++shortcuts;
      ASSERT_EQ(quick.verdict, expected.verdict) << record;
      ASSERT_EQ(quick.Digits(), expected.Digits()) << record;
      ASSERT_EQ(quick.expected_check_digit, expected.expected_check_digit) << record;
      ASSERT_EQ(quick.registration, expected.registration) << record;
    }
  }
  EXPECT_GT(shortcuts, 20000);  // the shortcut was taken, both ways
  NumberResult result;
  EXPECT_FALSE(ReadPlainDigits("T 7123456789012", NumberForm::kCorporate, result));
  EXPECT_FALSE(ReadPlainDigits("T123456789012", NumberForm::kBase, result));
}

}  // namespace
