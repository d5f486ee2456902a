/*
 * Turns a record's encoded bytes into UTF-16 units for the number reader, bounded UTF-8 for
 * display, and trimmed header names.
 */
#include "number_text.h"

#include <cstdio>

#include "core/text.h"

namespace {
// ORs the bytes together, so one high bit anywhere shows in the result; empty input counts as
// ASCII.
bool AllAscii(std::string_view bytes) {
  unsigned char any = 0;
  for (const char c : bytes) any |= static_cast<unsigned char>(c);
  return any < 0x80;
}
}  // namespace

void FeedText(Encoding encoding, std::string_view bytes, StrictNumberReader& reader) {
  if (UnitWidth(encoding) == 1 && AllAscii(bytes)) {
    for (const char c : bytes) reader.Feed(static_cast<char16_t>(c));
    return;
  }
  // An undecodable sequence is fed as U+FFFD, not skipped, which would join the digits around it.
  Decode(encoding, bytes, [&](char32_t cp) {
    EncodeUtf16(cp == kInvalid ? U'\uFFFD' : cp, [&](char16_t unit) { reader.Feed(unit); });
  });
}

std::string Shown(Encoding encoding, std::string_view bytes, std::size_t limit) {
  std::string shown;
  std::size_t count = 0;
  bool cut = false;
  Decode(encoding, bytes, [&](char32_t cp) {
    if (cut) return;
    // Tested before counting, so text of exactly `limit` characters gets no ellipsis: with 3,
    // "abc" stays and "abcd" becomes "abc…".
    if (count == limit) {
      cut = true;
      return;
    }
    ++count;
    if (cp == kInvalid) cp = 0xFFFD;
    // Control characters are escaped, a tab as \x09, each counting once towards the limit.
    if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) {
      char escaped[12];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(cp));
      shown += escaped;
    } else {
      AppendUtf8(cp, shown);
    }
  });
  if (cut) shown += "\u2026";
  return shown;
}


std::string HeaderName(std::string text) {
  static constexpr std::string_view kSpaces[] = {" ", "\t", "\u3000"};
  // Repeats until a pass trims nothing, as spaces may be mixed: "\t a" needs a second pass for its
  // blank.
  for (bool trimmed = true; trimmed;) {
    trimmed = false;
    for (const std::string_view space : kSpaces) {
      if (text.starts_with(space)) text.erase(0, space.size()), trimmed = true;
      if (text.ends_with(space)) text.erase(text.size() - space.size()), trimmed = true;
    }
  }
  return text;
}

std::vector<std::string> HeaderNames(const Record& record, Encoding encoding) {
  std::vector<std::string> names;
  // An overlong record gives no names.
  for (std::size_t i = 0; !record.overlong && i < record.fields.size(); ++i) {
    const auto [from, to] = record.fields[i];
    names.push_back(HeaderName(CsvFieldText(encoding, record.bytes.substr(from, to - from))));
  }
  return names;
}
