/*
 * Names and detects the four text encodings and writes code points in them. DetectEncoding settles
 * an input from its first bytes: a byte order mark wins, then validity as UTF-8, then as CP932.
 * EncodeText goes the other way, decoding UTF-8 to code points and passing each to the writer for
 * the target encoding. Nothing here keeps state, and the Append functions add to the end of the
 * string they are given.
 */
#include "encoding.h"

#include <algorithm>

std::string_view NameOf(Encoding encoding) {
  switch (encoding) {
    case Encoding::kUtf8: return "utf-8";
    case Encoding::kUtf16Le: return "utf-16le";
    case Encoding::kUtf16Be: return "utf-16be";
    case Encoding::kCp932: return "cp932";
  }
  return "?";
}

std::optional<Encoding> EncodingNamed(std::string_view name) {
  std::string lower(name);
  // Only A to Z are lowered, by hand, so the result does not depend on the locale.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  if (lower == "utf-8" || lower == "utf8") return Encoding::kUtf8;
  if (lower == "utf-16le") return Encoding::kUtf16Le;
  if (lower == "utf-16be") return Encoding::kUtf16Be;
  if (lower == "cp932" || lower == "shift_jis" || lower == "sjis" || lower == "windows-31j") return Encoding::kCp932;
  return std::nullopt;
}

std::string_view BomOf(Encoding encoding) {
  switch (encoding) {
    case Encoding::kUtf8: return "\xEF\xBB\xBF";
    case Encoding::kUtf16Le: return "\xFF\xFE";
    case Encoding::kUtf16Be: return "\xFE\xFF";
    case Encoding::kCp932: return "";
  }
  return "";
}

std::size_t BomLengthIn(std::string_view head, Encoding encoding) {
  const std::string_view bom = BomOf(encoding);
  // CP932 has no mark, so its empty one must not count as a match. A head shorter than the mark
  // compares unequal and gives 0.
  return !bom.empty() && head.substr(0, bom.size()) == bom ? bom.size() : 0;
}

namespace {

// Valid, but for a character that the end of an incomplete head cuts off.
bool ValidAsHead(Encoding encoding, std::string_view head, bool complete) {
  // A UTF-8 character has at most four bytes, so up to three may be left of a cut one; CP932 has
  // at most two, so one. A head ending in E3 81, the start of E3 81 82, passes once two bytes are
  // dropped.
  const std::size_t longest_cut = complete ? 0 : (encoding == Encoding::kUtf8 ? 3 : 1);
  for (std::size_t cut = 0; cut <= longest_cut && cut <= head.size(); ++cut) {
    if (Decode(encoding, head.substr(0, head.size() - cut), [](char32_t) {})) return true;
  }
  return false;
}

}  // namespace

DetectedEncoding DetectEncoding(std::string_view head, bool complete) {
  for (const Encoding encoding : {Encoding::kUtf8, Encoding::kUtf16Le, Encoding::kUtf16Be}) {
    if (const std::size_t length = BomLengthIn(head, encoding)) return {encoding, length};
  }
  // UTF-8 is tried before CP932 because plain ASCII is valid in both. UTF-16 is recognised by its
  // mark alone, and bytes valid in neither are still reported as UTF-8.
  if (ValidAsHead(Encoding::kUtf8, head, complete)) return {Encoding::kUtf8, 0};
  if (ValidAsHead(Encoding::kCp932, head, complete)) return {Encoding::kCp932, 0};
  return {Encoding::kUtf8, 0};
}

void AppendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // U+3042 takes this branch and becomes E3 81 82.
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

namespace {

void AppendUtf16(char32_t cp, bool big_endian, std::string& out) {
  auto unit = [&](char32_t u) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    if (big_endian) out += hi, out += lo;
    else out += lo, out += hi;
  };
  if (cp < 0x10000) {
    unit(cp);
  } else {
    // A surrogate pair carries the 20 bits left after subtracting 0x10000, upper ten first:
    // U+1F600 leaves 0xF600 and gives D83D DE00.
    unit(0xD800 + ((cp - 0x10000) >> 10));
    unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
  }
}

bool AppendCp932(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
    return true;
  }
  // Half-width katakana are single bytes in the same order as in Unicode, so an offset replaces
  // the table: U+FF71 becomes B1.
  if (cp >= 0xFF61 && cp <= 0xFF9F) {
    out += static_cast<char>(0xA1 + (cp - 0xFF61));
    return true;
  }
  const cp932::EncodePair* end = cp932::kEncode + cp932::kEncodeCount;
  const cp932::EncodePair* pair = std::lower_bound(
      cp932::kEncode, end, cp, [](const cp932::EncodePair& p, char32_t value) { return p.unit < value; });
  // The search, which needs kEncode sorted by unit, stops at the first entry not below cp, so a
  // character missing from the table lands on a neighbour or the end.
  if (pair == end || pair->unit != cp) return false;
  out += static_cast<char>(pair->code >> 8);
  out += static_cast<char>(pair->code & 0xFF);
  return true;
}

}  // namespace

bool EncodeText(Encoding encoding, std::string_view utf8, std::string& out) {
  if (encoding == Encoding::kUtf8) {
    out += utf8;
    return true;
  }
  // Collected apart so that a failure halfway leaves `out` as it was.
  std::string encoded;
  bool ok = true;
  Decode(Encoding::kUtf8, utf8, [&](char32_t cp) {
    // The callback may run again after a failure; once `ok` is false it must stay so, or a later
    // good character would hide the bad one.
    if (!ok || cp == kInvalid) {
      ok = false;
      return;
    }
    if (encoding == Encoding::kCp932) ok = AppendCp932(cp, encoded);
    else AppendUtf16(cp, encoding == Encoding::kUtf16Be, encoded);
  });
  if (ok) out += encoded;
  return ok;
}
