// The kept code page 932 table against glibc's CP932 converter, pair by pair.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "text/encoding.h"

namespace {

// glibc's answer for two bytes: the UTF-16 unit, or 0 where it refuses them
// or reads them as anything but one character.
char16_t GlibcDecode(iconv_t converter, unsigned char lead, unsigned char trail) {
  char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  char16_t out[4] = {};
  char* in_at = in;
  char* out_at = reinterpret_cast<char*>(out);
  std::size_t in_left = 2, out_left = sizeof out;
  // Null buffers put the shared converter back in its initial state, so nothing left from one pair
  // reaches the next.
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  if (iconv(converter, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1)) return 0;
  // One UTF-16 unit fills two bytes; two characters, or a surrogate pair, would fill four and
  // count as 0.
  return (sizeof out - out_left) == 2 ? out[0] : 0;
}

TEST(Cp932Table, AgreesWithGlibcOnEveryPair) {
  // Naming the byte order keeps iconv from writing a byte order mark, which would make the output
  // longer than one unit.
  const iconv_t converter = iconv_open("UTF-16LE", "CP932");
  ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
  int pairs = 0;
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (!cp932::IsLead(static_cast<unsigned char>(lead))) continue;
    for (unsigned trail = 0x40; trail <= 0xFF; ++trail) {
      const char16_t ours = cp932::DecodePair(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
      const char16_t glibc = GlibcDecode(converter, static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
      EXPECT_EQ(ours, glibc) << std::hex << lead << " " << trail;
      // Pairs both sides refuse agree as 0 and are not counted, so the total below shows that real
      // characters were compared.
      pairs += ours != 0;
    }
  }
  iconv_close(converter);
  EXPECT_GT(pairs, 7000);
}

// Starts from the encode table, since several pairs may decode to one character and only one can
// be written back.
TEST(Cp932Table, EncodesEveryCharacterBackToItsPair) {
  for (std::size_t i = 0; i < cp932::kEncodeCount; ++i) {
    const cp932::EncodePair pair = cp932::kEncode[i];
    EXPECT_EQ(cp932::DecodePair(static_cast<unsigned char>(pair.code >> 8), static_cast<unsigned char>(pair.code & 0xFF)), pair.unit);
    if (i > 0) {
      // Strictly ascending, so no unit is listed twice.
      EXPECT_LT(cp932::kEncode[i - 1].unit, pair.unit);
    }
  }
}

}  // namespace
