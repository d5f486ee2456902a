#pragma once

// Windows code page 932 (Shift_JIS with the NEC and IBM extensions), the
// encoding Excel saves Japanese CSV in. Single bytes: ASCII below 0x80,
// half-width katakana 0xA1-0xDF; lead bytes 0x81-0x9F and 0xE0-0xFC start a
// pair whose trail byte is 0x40-0xFC.

#include <cstddef>
#include <cstdint>

namespace cp932 {

inline constexpr std::size_t kLeadCount = 0x1F + 0x1D;  // 0x81-0x9F, 0xE0-0xFC
inline constexpr std::size_t kTrailCount = 0xC0;        // 0x40-0xFF

extern const std::uint16_t kDoubleByte[kLeadCount][kTrailCount];

struct EncodePair {
  std::uint16_t unit;
  std::uint16_t code;
};
extern const EncodePair kEncode[];
extern const std::size_t kEncodeCount;

constexpr bool IsLead(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

// The code unit of a pair, or 0 where the pair is not a character.
inline char16_t DecodePair(unsigned char lead, unsigned char trail) {
  if (trail < 0x40) return 0;
  const std::size_t row = lead <= 0x9F ? lead - 0x81u : lead - 0xE0u + 0x1Fu;
  return static_cast<char16_t>(kDoubleByte[row][trail - 0x40u]);
}

// The character that starts at `at`: its code unit, and how many bytes it
// takes (1 or 2); 0 where the bytes there are no character (a lone or
// unassigned lead byte, or one cut off by `end`). The one decoder of code
// page 932: checking, detecting and converting all read through it.
inline std::size_t DecodeAt(const unsigned char* at, const unsigned char* end, char16_t& unit) {
  const unsigned char byte = *at;
  if (byte < 0x80) {
    unit = byte;
    return 1;
  }
  if (byte >= 0xA1 && byte <= 0xDF) {
    unit = static_cast<char16_t>(0xFF61u + (byte - 0xA1u));  // half-width katakana
    return 1;
  }
  if (!IsLead(byte) || end - at < 2) return 0;
  unit = DecodePair(byte, at[1]);
  return unit != 0 ? 2 : 0;
}

}  // namespace cp932
