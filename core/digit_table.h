#pragma once

// The digit rule as a lookup table, inline so that the check-digit loop pays
// one load and one compare per code unit, whatever script the digits are in.

#include <array>
#include <cstdint>

namespace digit_table {

// First code unit ("zero") of each run of ten decimal digits that the C
// runtime's wide integer parse accepts. Every other code unit is worth 0.
inline constexpr std::array<char16_t, 18> kRunZeros = {
    u'\u0030',  // ASCII
    u'\u0660',  // Arabic-Indic
    u'\u06F0',  // Extended Arabic-Indic
    u'\u0966',  // Devanagari
    u'\u09E6',  // Bengali
    u'\u0A66',  // Gurmukhi
    u'\u0AE6',  // Gujarati
    u'\u0B66',  // Oriya
    u'\u0C66',  // Telugu
    u'\u0CE6',  // Kannada
    u'\u0D66',  // Malayalam
    u'\u0E50',  // Thai
    u'\u0ED0',  // Lao
    u'\u0F20',  // Tibetan
    u'\u1040',  // Myanmar
    u'\u17E0',  // Khmer
    u'\u1810',  // Mongolian
    u'\uFF10',  // full-width
};

// Code units come in blocks of 128; no block holds more than one run and no
// run crosses a block's end, so a block's run zero decides its whole block.
inline constexpr unsigned kBlockShift = 7;
inline constexpr unsigned kBlockCount = 0x10000u >> kBlockShift;
inline constexpr std::uint32_t kNoRun = 0x10000;  // above every code unit

constexpr std::array<std::uint32_t, kBlockCount> MakeBlockZeros() {
  std::array<std::uint32_t, kBlockCount> zeros{};
  zeros.fill(kNoRun);
  for (const char16_t zero : kRunZeros) {
    const unsigned block = zero >> kBlockShift;
    // A second run in a block, or a run crossing into the next block, would
    // break the lookup: refuse to compile rather than answer wrongly.
    if (zeros[block] != kNoRun || ((zero + 9u) >> kBlockShift) != block) throw "run layout";
    zeros[block] = zero;
  }
  return zeros;
}

inline constexpr std::array<std::uint32_t, kBlockCount> kBlockZeros = MakeBlockZeros();

constexpr int DigitOrMinusOne(char16_t ch) {
  // Below the block's zero the difference wraps to a large unsigned value.
  const std::uint32_t offset = static_cast<std::uint32_t>(ch) - kBlockZeros[ch >> kBlockShift];
  return offset < 10 ? static_cast<int>(offset) : -1;
}

constexpr int ValueOf(char16_t ch) {
  const std::uint32_t offset = static_cast<std::uint32_t>(ch) - kBlockZeros[ch >> kBlockShift];
  return offset < 10 ? static_cast<int>(offset) : 0;
}

}  // namespace digit_table
