/*
 * Judges whether a record holds a base or corporate number and computes or compares its check
 * digit. The general path feeds UTF-16 code units to a StrictNumberReader and draws the verdict in
 * Finish. ReadPlainDigits is the quick path for plain ASCII: it fills the same result, or returns
 * false to leave the record to the general path.
 */
#include "strict_number.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

NumberResult StrictNumberReader::Finish() const {
  NumberResult result;
  // A hyphen or T with no digits after it is not part of a number.
  if (not_a_number_ || pending_hyphen_ || after_prefix_) {
    result.verdict = NumberVerdict::kNotANumber;
    return result;
  }
  // Tested after the marks above, so a lone T is not a number while a blank record is empty.
  if (count_ == 0) {
    result.verdict = NumberVerdict::kEmpty;
    return result;
  }
  const std::uint32_t wanted = form_ == NumberForm::kBase ? 12 : 13;
  // The count goes on past the 13 stored values, so an overlong record is caught here, before the
  // values are used.
  if (count_ != wanted) {
    result.verdict = NumberVerdict::kWrongLength;
    return result;
  }
  // Skips the leading check digit of a corporate number (offset 1); a base number starts at offset
  // 0.
  std::array<std::uint8_t, 12> base{};
  std::copy_n(values_.begin() + (wanted - 12), 12, base.begin());
  const int check = WeightedCheckDigit(base, [](std::uint8_t v) { return int{v}; });
  result.digit_count = 13;
  result.registration = seen_prefix_;
  // Base 123456789012 has the weighted sum 74, and 9 - 74 mod 9 = 7, giving 7123456789012. A
  // corporate number keeps the digit it was written with, even a wrong one.
  result.digits[0] = static_cast<char>('0' + (form_ == NumberForm::kBase ? check : values_[0]));
  for (std::size_t i = 0; i < 12; ++i) result.digits[i + 1] = static_cast<char>('0' + base[i]);
  if (form_ == NumberForm::kCorporate && values_[0] != check) {
    result.verdict = NumberVerdict::kWrongCheckDigit;
    result.expected_check_digit = check;
  }
  return result;
}

namespace {
// Whether the 8 bytes at `p` are all ASCII digits: each byte's high nibble
// is 3, and stays 3 when 6 is added (which carries 0x3A-0x3F into 0x4_).
bool EightAsciiDigits(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0, kThrees = 0x3030303030303030, kSixes = 0x0606060606060606;
  // The first test has to pass before the addition counts: with every byte at most 0x3F, adding 6
  // cannot carry into the next byte.
  return (word & kHigh) == kThrees && ((word + kSixes) & kHigh) == kThrees;
}

// For 13 digits the two words cover bytes 0 to 7 and 5 to 12.
bool AllAsciiDigits(std::string_view text) {
  // A number's twelve or thirteen digits: two words that overlap.
  if (text.size() >= 8 && text.size() <= 16) return EightAsciiDigits(text.data()) && EightAsciiDigits(text.data() + text.size() - 8);
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

// `result` is written only when the answer is true.
bool ReadPlainDigits(std::string_view ascii, NumberForm form, NumberResult& result) {
  const std::size_t wanted = form == NumberForm::kBase ? 12 : 13;
  const bool registration = form == NumberForm::kCorporate && ascii.size() == 14 && (ascii[0] == 'T' || ascii[0] == 't');
  if (registration) ascii.remove_prefix(1);
  // The length and digit tests come before the check digit, whose word arithmetic reads twelve
  // bytes and assumes digits.
  if (ascii.size() != wanted || !AllAsciiDigits(ascii)) return false;
  const int check = CheckDigitOfAsciiDigits(ascii.data() + (wanted - 12));
  // Clears whatever an earlier record left in a reused result.
  result = NumberResult{};
  result.digit_count = 13;
  result.registration = registration;
  result.digits[0] = form == NumberForm::kBase ? static_cast<char>('0' + check) : ascii[0];
  std::copy_n(ascii.data() + (wanted - 12), 12, result.digits.begin() + 1);
  if (form == NumberForm::kCorporate && ascii[0] - '0' != check) {
    result.verdict = NumberVerdict::kWrongCheckDigit;
    result.expected_check_digit = check;
  }
  return true;
}

namespace {
NumberResult Read(std::u16string_view record, NumberForm form) {
  StrictNumberReader reader(form);
  for (const char16_t unit : record) reader.Feed(unit);
  return reader.Finish();
}
}  // namespace

NumberResult CompleteBaseNumber(std::u16string_view record) { return Read(record, NumberForm::kBase); }
NumberResult CheckCorporateNumber(std::u16string_view record) { return Read(record, NumberForm::kCorporate); }
