#pragma once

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
template <class Units, class ValueOf>
constexpr int WeightedCheckDigit(const Units& units, ValueOf value) {
  int sum = 0;
  int weight = 1;  // position 1 is the rightmost element
  for (auto it = units.rbegin(); it != units.rend(); ++it) {
    sum += value(*it) * weight;
    weight = 3 - weight;
  }
  return 9 - sum % 9;
}
