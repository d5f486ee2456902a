#include "cell_order.h"

#include <algorithm>

namespace {

bool IsDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

// The run of digits at the front of text, its leading zeros dropped.
std::u16string_view Number(std::u16string_view text, std::size_t& length) {
  length = 0;
  while (length < text.size() && IsDigit(text[length])) ++length;
  std::u16string_view digits = text.substr(0, length);
  while (digits.size() > 1 && digits.front() == u'0') digits.remove_prefix(1);
  return digits;
}

}  // namespace

bool CellLess(std::u16string_view a, std::u16string_view b) {
  while (!a.empty() && !b.empty()) {
    if (IsDigit(a.front()) && IsDigit(b.front())) {
      std::size_t lengthA = 0;
      std::size_t lengthB = 0;
      const std::u16string_view numberA = Number(a, lengthA);
      const std::u16string_view numberB = Number(b, lengthB);
      // More significant digits is the larger number; as many, the first
      // digit that differs decides.
      if (numberA.size() != numberB.size()) return numberA.size() < numberB.size();
      if (numberA != numberB) return numberA < numberB;
      a.remove_prefix(lengthA);
      b.remove_prefix(lengthB);
      continue;
    }
    if (a.front() != b.front()) return a.front() < b.front();
    a.remove_prefix(1);
    b.remove_prefix(1);
  }
  return a.size() < b.size();
}
