#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text as the user sees it in a field: UTF-16 code units. Lengths and
// positions count code units, so a character outside the Basic Multilingual
// Plane takes two.
using Text = std::u16string;

// Appends one code point as UTF-8: inline, as names are folded a
// character at a time.
inline void AppendUtf8(char32_t cp, std::string& out) {
  // One append of the character's bytes, not one a byte.
  char bytes[4];
  std::size_t length = 0;
  if (cp < 0x80) {
    bytes[length++] = static_cast<char>(cp);
  } else if (cp < 0x800) {
    bytes[length++] = static_cast<char>(0xC0 | cp >> 6);
    bytes[length++] = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    bytes[length++] = static_cast<char>(0xE0 | cp >> 12);
    bytes[length++] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    bytes[length++] = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    bytes[length++] = static_cast<char>(0xF0 | cp >> 18);
    bytes[length++] = static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    bytes[length++] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    bytes[length++] = static_cast<char>(0x80 | (cp & 0x3F));
  }
  out.append(bytes, length);
}

// Text as UTF-8, for messages and logs; a lone surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);
