#pragma once

// The strict number rule for checking data: a record is a number only when it
// holds nothing but digits (the same eighteen runs as the dialog's rule),
// separators between digits and white space around them, and a check may
// start with one T of a registration number, directly before the digits.
// Unlike the dialog, a letter is never read as 0: it makes the record
// "not-a-number". A record of nothing but white space is "empty".

#include <array>
#include <cstdint>
#include <string_view>

#include "check_digit.h"
#include "digit_table.h"

// What the strict rule makes of a record.
enum class NumberVerdict : std::uint8_t {
  kOk,
  kWrongLength,
  kNotANumber,
  kWrongCheckDigit,
  kEmpty,  // nothing but white space: a blank cell or line
};

// What a record must hold: a 12-digit base number, or a 13-digit corporate
// number that may carry the registration number's T in front.
enum class NumberForm : std::uint8_t { kBase, kCorporate };

struct NumberResult {
  NumberVerdict verdict = NumberVerdict::kOk;
  // The digits read, as ASCII: 12 for a base number, 13 for a corporate
  // number; 13 for a completed base number too (check digit first). Empty
  // unless the record had the right number of digits.
  std::array<char, 13> digits{};
  std::uint8_t digit_count = 0;
  // Written with a T in front: a qualified invoice issuer's registration number.
  bool registration = false;
  // For kWrongCheckDigit: the check digit the other twelve call for.
  int expected_check_digit = 0;

  std::string_view Digits() const { return {digits.data(), digit_count}; }
};

// Reads one record a UTF-16 code unit at a time, so that callers can feed it
// straight from whatever encoding they decode, without building a string.
class StrictNumberReader {
 public:
  explicit StrictNumberReader(NumberForm form) : form_(form) {}

  void Feed(char16_t unit) {
    const int value = digit_table::DigitOrMinusOne(unit);
    if (value >= 0) {
      if (count_ < values_.size()) values_[count_] = static_cast<std::uint8_t>(value);
      if (count_ < kCountCap) ++count_;
      after_prefix_ = pending_hyphen_ = false;
      return;
    }
    // Separators stand between digits; white space may also stand around the
    // number, but not between the T and its digits.
    if (IsSeparator(unit) && !after_prefix_) {
      if (count_ > 0) pending_hyphen_ = pending_hyphen_ || !IsSpace(unit);
      else if (!IsSpace(unit)) not_a_number_ = true;
      return;
    }
    // One T directly in front of the digits: a registration number.
    if (form_ == NumberForm::kCorporate && !seen_prefix_ && count_ == 0 &&
        (unit == u'T' || unit == u't' || unit == u'\uFF34' || unit == u'\uFF54')) {
      seen_prefix_ = after_prefix_ = true;
      return;
    }
    not_a_number_ = true;
  }

  NumberResult Finish() const;

  // Separators people put inside numbers, and white space around them.
  static constexpr bool IsSeparator(char16_t unit) {
    switch (unit) {
      case u'-': case u'\u2010': case u'\u2212': case u'\uFF0D':
        return true;
      default:
        return IsSpace(unit);
    }
  }
  static constexpr bool IsSpace(char16_t unit) {
    switch (unit) {
      case u' ': case u'\t': case u'\r': case u'\n': case u'\v': case u'\f': case u'\u00A0': case u'\u3000':
        return true;
      default:
        return false;
    }
  }

 private:
  static constexpr std::uint32_t kCountCap = 1000;  // any count above 13 is as wrong
  NumberForm form_;
  bool not_a_number_ = false;
  bool seen_prefix_ = false;
  bool after_prefix_ = false;   // the T was the last thing read
  bool pending_hyphen_ = false; // a hyphen since the last digit
  std::uint32_t count_ = 0;
  std::array<std::uint8_t, 13> values_{};
};

// The reader's result for the common record of plain ASCII digits (12 for
// a base number; 13, perhaps after a T, for a corporate number), eight
// digits at a time; false where `ascii` is anything else, for the reader to
// judge.
bool ReadPlainDigits(std::string_view ascii, NumberForm form, NumberResult& result);

// The whole rule on one record's text.
NumberResult CompleteBaseNumber(std::u16string_view record);
NumberResult CheckCorporateNumber(std::u16string_view record);
