#pragma once

// The four encodings the command line reads and writes: UTF-8 (with or
// without BOM), UTF-16 in either byte order (with BOM), and Windows code
// page 932. Records are kept as the bytes they came in; these functions
// decode them for checking and display, and encode what the program adds.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/text.h"
#include "cp932_table.h"

enum class Encoding : std::uint8_t { kUtf8, kUtf16Le, kUtf16Be, kCp932 };

std::string_view NameOf(Encoding encoding);
std::optional<Encoding> EncodingNamed(std::string_view name);

// Bytes per code unit: the width of a line ending, comma or quote.
constexpr std::size_t UnitWidth(Encoding encoding) {
  return encoding == Encoding::kUtf16Le || encoding == Encoding::kUtf16Be ? 2 : 1;
}

std::string_view BomOf(Encoding encoding);

struct DetectedEncoding {
  Encoding encoding = Encoding::kUtf8;
  std::size_t bom_length = 0;  // 0 where the input has none
};

// From a BOM, or else from the bytes: the encoding that explains more of
// them, so that one bad byte does not decide for the whole input (see
// encoding.cpp). `head` is the start of the input, or all of it where
// `complete`; a character cut off at the end of an incomplete head does not
// count against an encoding.
DetectedEncoding DetectEncoding(std::string_view head, bool complete);
// With a given encoding: only its BOM, if there, is skipped.
std::size_t BomLengthIn(std::string_view head, Encoding encoding);

inline constexpr char32_t kInvalid = 0xFFFFFFFF;

// Calls sink(code point) for each character of `bytes`, kInvalid for each
// byte sequence that is not a character in the encoding. Returns whether
// every sequence was valid.
template <class Sink>
bool Decode(Encoding encoding, std::string_view bytes, Sink&& sink);

// Whether `bytes` is valid text in the encoding: the same answer as
// Decode's, faster, for checking every record.
bool IsValidText(Encoding encoding, std::string_view bytes);

// Appends `utf8` (valid UTF-8) to `out` in `encoding`. False, with nothing
// appended, where a character has no code in the encoding.
bool EncodeText(Encoding encoding, std::string_view utf8, std::string& out);

// ---------------------------------------------------------------------------

// A code point as UTF-16 code units, a surrogate pair beyond U+FFFF.
template <class Unit>
void EncodeUtf16(char32_t cp, Unit unit) {
  if (cp < 0x10000) {
    unit(static_cast<char16_t>(cp));
  } else {
    unit(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
    unit(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
  }
}

namespace encoding_detail {

inline unsigned char Byte(std::string_view bytes, std::size_t i) { return static_cast<unsigned char>(bytes[i]); }

template <class Sink>
bool DecodeUtf8(std::string_view bytes, Sink& sink) {
  bool valid = true;
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n) {
    const unsigned char b0 = Byte(bytes, i);
    if (b0 < 0x80) {
      sink(char32_t{b0});
      ++i;
      continue;
    }
    // Lead byte: the length, and the range its first continuation byte must
    // be in (which rules out overlong forms, surrogates and values past
    // U+10FFFF). A sequence that breaks off counts as one invalid sequence.
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) length = 2;
    else if (b0 == 0xE0) length = 3, low = 0xA0;
    else if (b0 == 0xED) length = 3, high = 0x9F;
    else if (b0 >= 0xE1 && b0 <= 0xEF) length = 3;
    else if (b0 == 0xF0) length = 4, low = 0x90;
    else if (b0 == 0xF4) length = 4, high = 0x8F;
    else if (b0 >= 0xF1 && b0 <= 0xF3) length = 4;
    char32_t cp = b0 & (0x7F >> length);
    std::size_t k = 1;
    for (; k < length && i + k < n; ++k) {
      const unsigned char b = Byte(bytes, i + k);
      if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF)) break;
      cp = cp << 6 | (b & 0x3F);
    }
    if (length == 0 || k != length) {
      valid = false;
      sink(kInvalid);
      i += k;  // resume at the first byte that did not fit
      continue;
    }
    sink(cp);
    i += length;
  }
  return valid;
}

template <class Sink>
bool DecodeUtf16(std::string_view bytes, bool big_endian, Sink& sink) {
  bool valid = true;
  const std::size_t units = bytes.size() / 2;
  auto unit = [&](std::size_t i) -> char32_t {
    const unsigned a = Byte(bytes, 2 * i), b = Byte(bytes, 2 * i + 1);
    return big_endian ? (a << 8 | b) : (b << 8 | a);
  };
  for (std::size_t i = 0; i < units; ++i) {
    const char32_t u = unit(i);
    if (u < 0xD800 || u > 0xDFFF) {
      sink(u);
    } else if (u <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
      sink(0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
      ++i;
    } else {
      valid = false;
      sink(kInvalid);
    }
  }
  if (bytes.size() % 2 != 0) {  // half a code unit at the end
    valid = false;
    sink(kInvalid);
  }
  return valid;
}

template <class Sink>
bool DecodeCp932(std::string_view bytes, Sink& sink) {
  bool valid = true;
  const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = at + bytes.size();
  while (at < end) {
    char16_t unit = 0;
    if (const std::size_t length = cp932::DecodeAt(at, end, unit)) {
      sink(char32_t{unit});
      at += length;
    } else {
      // A lone or unassigned lead byte: the next byte starts afresh, so a
      // broken pair never swallows a comma, quote or line ending after it.
      valid = false;
      sink(kInvalid);
      ++at;
    }
  }
  return valid;
}

}  // namespace encoding_detail

template <class Sink>
bool Decode(Encoding encoding, std::string_view bytes, Sink&& sink) {
  switch (encoding) {
    case Encoding::kUtf8: return encoding_detail::DecodeUtf8(bytes, sink);
    case Encoding::kUtf16Le: return encoding_detail::DecodeUtf16(bytes, false, sink);
    case Encoding::kUtf16Be: return encoding_detail::DecodeUtf16(bytes, true, sink);
    case Encoding::kCp932: return encoding_detail::DecodeCp932(bytes, sink);
  }
  return false;
}
