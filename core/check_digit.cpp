#include "check_digit.h"

#include <cassert>

#include "digit_table.h"

namespace {
constexpr std::size_t kBaseLength = 12;
}

int DigitValueOf(char16_t ch) { return digit_table::ValueOf(ch); }

int ComputeCheckDigit(const Text& base) {
  assert(base.size() == kBaseLength);
  int sum = 0;
  int weight = 1;  // position 1 is the rightmost code unit
  for (auto it = base.rbegin(); it != base.rend(); ++it) {
    sum += digit_table::ValueOf(*it) * weight;
    weight = 3 - weight;  // 1, 2, 1, 2, ...
  }
  return 9 - sum % 9;
}

Text ComposeCorporateNumber(const Text& base) {
  Text number;
  number.reserve(base.size() + 1);
  number.push_back(static_cast<char16_t>(u'0' + ComputeCheckDigit(base)));
  number += base;
  return number;
}
