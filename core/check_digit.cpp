/*
 * Applies the weighted check-digit rule to UTF-16 text, with digit values from the lookup table.
 */
#include "check_digit.h"

#include <cassert>

#include "digit_table.h"

namespace {
constexpr std::size_t kBaseLength = 12;
}

int DigitValueOf(char16_t ch) { return digit_table::ValueOf(ch); }

int ComputeCheckDigit(const Text& base) {
  assert(base.size() == kBaseLength);
  return WeightedCheckDigit(base, [](char16_t ch) { return digit_table::ValueOf(ch); });
}

Text ComposeCorporateNumber(const Text& base) {
  Text number;
  number.reserve(base.size() + 1);
  // Base 000000000001 has sum 1, so 9 - 1 = 8 goes in front: 8000000000001.
  number.push_back(static_cast<char16_t>(u'0' + ComputeCheckDigit(base)));
  number += base;
  return number;
}
