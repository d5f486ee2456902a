#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "text.h"

// Value 0-9 of one UTF-16 code unit, read the way the C runtime's wide
// integer parse reads a one-character string: a code unit in one of the
// eighteen recognised runs of decimal digits has its value within the run,
// every other code unit (letters, signs, spaces, surrogate halves) is 0.
int DigitValueOf(char16_t ch);

// Check digit (1-9) of a 12-code-unit base number: 9 - (weighted sum mod 9),
// weights 1, 2, 1, 2, ... from the rightmost code unit. The caller ensures the
// length; any other length is outside this function's contract.
int ComputeCheckDigit(const Text& base);

// The 13-code-unit corporate number: the check digit as an ASCII digit,
// followed by the base number unchanged.
Text ComposeCorporateNumber(const Text& base);

// The weighted sum rule, the one home of the arithmetic: weights 1, 2, 1, 2,
// ... from the rightmost element, check digit 9 - (sum mod 9). `value` gives
// each element's digit value.
constexpr int CheckDigitOfSum(int weighted_sum) { return 9 - weighted_sum % 9; }

template <class Units, class ValueOf>
constexpr int WeightedCheckDigit(const Units& units, ValueOf value) {
  int sum = 0;
  int weight = 1;  // position 1 is the rightmost element
  for (auto it = units.rbegin(); it != units.rend(); ++it) {
    sum += value(*it) * weight;
    weight = 3 - weight;
  }
  return CheckDigitOfSum(sum);
}

// The same for twelve ASCII digits the caller has checked, eight at a time:
// the hot loop of checking millions of numbers. In a little-endian word the
// leftmost digit is the lowest byte and has weight 2, as every second byte
// after it; adding the masked word to itself doubles those, and multiplying
// by 0x0101...01 sums all bytes into the top one (at most 8 * 18 = 144).
inline int CheckDigitOfAsciiDigits(const char* twelve) {
  static_assert(std::endian::native == std::endian::little);
  constexpr std::uint64_t kZeros = 0x3030303030303030, kEven = 0x00FF00FF00FF00FF, kSum = 0x0101010101010101;
  std::uint64_t left, right;
  std::memcpy(&left, twelve, 8);
  std::memcpy(&right, twelve + 4, 8);
  left -= kZeros;
  right = (right - kZeros) >> 32;  // digits 8 to 11
  left += left & kEven;
  right += right & kEven;
  return CheckDigitOfSum(static_cast<int>((left * kSum) >> 56) + static_cast<int>((right * kSum) >> 56));
}
