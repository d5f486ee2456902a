#pragma once

#include <string>
#include <string_view>

// Text as the user sees it in a field: UTF-16 code units. Lengths and
// positions count code units, so a character outside the Basic Multilingual
// Plane takes two.
using Text = std::u16string;

// Appends one code point as UTF-8.
void AppendUtf8(char32_t cp, std::string& out);

// Text as UTF-8, for messages and logs; a lone surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);
