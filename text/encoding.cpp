#include "encoding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "text_check.h"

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
  return !bom.empty() && head.substr(0, bom.size()) == bom ? bom.size() : 0;
}

namespace {

// How much of a head an encoding explains: characters beyond ASCII that
// decode, and sequences that do not.
struct Explained {
  std::size_t characters = 0;
  std::size_t invalid = 0;
};

template <class Count>
Explained CountUp(std::string_view head, bool complete, Count&& count) {
  Explained explained;
  std::size_t cut = 0;
  count(head, explained, cut);
  // A sequence that breaks off at the end of an incomplete head may go on
  // in the bytes after it: it counts neither way.
  if (!complete && cut > 0) --explained.invalid;
  return explained;
}

// `cut` is set where the last sequence broke off at the end of the head.
void CountUtf8(std::string_view head, Explained& explained, std::size_t& cut) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(head[i]); };
  for (std::size_t i = 0; i < head.size();) {
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) length = 2;
    else if (b0 >= 0xE0 && b0 <= 0xEF) length = 3, low = b0 == 0xE0 ? 0xA0 : 0x80, high = b0 == 0xED ? 0x9F : 0xBF;
    else if (b0 >= 0xF0 && b0 <= 0xF4) length = 4, low = b0 == 0xF0 ? 0x90 : 0x80, high = b0 == 0xF4 ? 0x8F : 0xBF;
    std::size_t k = 1;
    for (; k < length && i + k < head.size(); ++k) {
      const unsigned char b = byte(i + k);
      if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF)) break;
    }
    if (length != 0 && k == length) {
      ++explained.characters;
    } else {
      ++explained.invalid;
      cut = length != 0 && i + k == head.size() ? k : 0;
    }
    i += length != 0 && k == length ? length : k;
  }
}

void CountCp932(std::string_view head, Explained& explained, std::size_t& cut) {
  const auto* const start = reinterpret_cast<const unsigned char*>(head.data());
  const auto* const end = start + head.size();
  for (const unsigned char* at = start; at < end;) {
    if (*at < 0x80) {
      ++at;
      continue;
    }
    char16_t unit = 0;
    if (const std::size_t length = cp932::DecodeAt(at, end, unit)) {
      ++explained.characters;
      at += length;
    } else {
      ++explained.invalid;
      cut = cp932::IsLead(*at) && at + 1 == end ? 1 : 0;
      ++at;
    }
  }
}

}  // namespace

DetectedEncoding DetectEncoding(std::string_view head, bool complete) {
  for (const Encoding encoding : {Encoding::kUtf8, Encoding::kUtf16Le, Encoding::kUtf16Be}) {
    if (const std::size_t length = BomLengthIn(head, encoding)) return {encoding, length};
  }
  // An encoding explains the head where its characters outnumber its bad
  // sequences four to one, so that a stray byte or two in a file does not
  // decide for all of it, while a few bytes that happen to pair up do not
  // make a case either. UTF-8 is asked first: its sequences are strict, and
  // Shift_JIS text or random bytes rarely form them, while UTF-8's bytes
  // often pass as Shift_JIS pairs. Where neither explains it, UTF-8.
  const auto explains = [](const Explained& e) { return e.invalid == 0 || e.characters >= 4 * e.invalid; };
  const Explained utf8 = CountUp(head, complete, CountUtf8);
  if (explains(utf8)) return {Encoding::kUtf8, 0};
  const Explained cp932 = CountUp(head, complete, CountCp932);
  if (explains(cp932) && cp932.invalid < utf8.invalid) return {Encoding::kCp932, 0};
  return {Encoding::kUtf8, 0};
}

namespace {

void AppendUtf16(char32_t cp, bool big_endian, std::string& out) {
  EncodeUtf16(cp, [&](char16_t u) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    if (big_endian) out += hi, out += lo;
    else out += lo, out += hi;
  });
}

bool AppendCp932(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
    return true;
  }
  if (cp >= 0xFF61 && cp <= 0xFF9F) {
    out += static_cast<char>(0xA1 + (cp - 0xFF61));
    return true;
  }
  const cp932::EncodePair* end = cp932::kEncode + cp932::kEncodeCount;
  const cp932::EncodePair* pair = std::lower_bound(
      cp932::kEncode, end, cp, [](const cp932::EncodePair& p, char32_t value) { return p.unit < value; });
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
  std::string encoded;
  bool ok = true;
  Decode(Encoding::kUtf8, utf8, [&](char32_t cp) {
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

bool IsValidText(Encoding encoding, std::string_view bytes) {
  const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
  switch (encoding) {
    case Encoding::kUtf8: return text_check::ValidUtf8(at, at + bytes.size());
    case Encoding::kCp932: return text_check::ValidCp932(at, at + bytes.size());
    case Encoding::kUtf16Le:
    case Encoding::kUtf16Be: return Decode(encoding, bytes, [](char32_t) {});
  }
  return false;
}
