/*
 * Reduces a name to one spelling for comparison. FoldName works per code point first, dropping
 * spaces, evening out widths and joining voicing marks, and only then replaces legal forms in the
 * finished UTF-8. That order lets the later steps look for one width only.
 */
#include "name_folding.h"

#include <array>

#include "core/text.h"
#include "encoding.h"

namespace {

// Half-width katakana U+FF61 to U+FF9F as full-width, in order.
constexpr std::array<char16_t, 63> kFullWidthKana = {
    u'。', u'「', u'」', u'、', u'・', u'ヲ', u'ァ', u'ィ', u'ゥ', u'ェ', u'ォ', u'ャ', u'ュ', u'ョ', u'ッ', u'ー',
    u'ア', u'イ', u'ウ', u'エ', u'オ', u'カ', u'キ', u'ク', u'ケ', u'コ', u'サ', u'シ', u'ス', u'セ', u'ソ', u'タ',
    u'チ', u'ツ', u'テ', u'ト', u'ナ', u'ニ', u'ヌ', u'ネ', u'ノ', u'ハ', u'ヒ', u'フ', u'ヘ', u'ホ', u'マ', u'ミ',
    u'ム', u'メ', u'モ', u'ヤ', u'ユ', u'ヨ', u'ラ', u'リ', u'ル', u'レ', u'ロ', u'ワ', u'ン', u'゛', u'゜'};

constexpr char32_t kVoicedMark = u'゛', kSemiVoicedMark = u'゜';

bool IsSpace(char32_t cp) { return cp == ' ' || cp == '\t' || cp == 0xA0 || cp == 0x3000; }

// The kana `base` with a voicing mark joined, or 0 where none exists.
char32_t Voiced(char32_t base, char32_t mark) {
  // Up to チ the unvoiced kana have odd code points; the small ッ shifts the rest, so from ツ on they
  // are even.
  const bool ka_to_to = base >= u'カ' && base <= u'ト' && base != u'ッ' && (base <= u'チ' ? base % 2 == 1 : base % 2 == 0);
  // Here kana come in threes: フ is 6 past ハ, so it takes a mark, and adding 2 gives プ.
  const bool ha_row = base >= u'ハ' && base <= u'ホ' && (base - u'ハ') % 3 == 0;
  if (mark == kVoicedMark) {
    if (ka_to_to || ha_row) return base + 1;
    if (base == u'ウ') return u'ヴ';
  } else if (mark == kSemiVoicedMark && ha_row) {
    return base + 2;
  }
  return 0;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // Resumes behind the inserted text, so a replacement is never searched again.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

std::string FoldName(std::string_view name) {
  std::u32string folded;
  Decode(Encoding::kUtf8, name, [&](char32_t cp) {
    if (IsSpace(cp)) return;
    if (cp >= 0xFF01 && cp <= 0xFF5E) cp -= 0xFEE0;  // full-width ASCII
    else if (cp >= 0xFF61 && cp <= 0xFF9F) cp = kFullWidthKana[cp - 0xFF61];
    // A mark that joins nothing, or comes first, is kept as a character of its own.
    if ((cp == kVoicedMark || cp == kSemiVoicedMark || cp == 0x3099 || cp == 0x309A) && !folded.empty()) {
      const char32_t mark = cp == 0x3099 ? kVoicedMark : cp == 0x309A ? kSemiVoicedMark : cp;
      if (const char32_t joined = Voiced(folded.back(), mark); joined != 0) {
        folded.back() = joined;
        return;
      }
    }
    folded += cp;
  });
  std::string text;
  for (const char32_t cp : folded) AppendUtf8(cp == kInvalid ? 0xFFFD : cp, text);
  // Both spellings of each legal form become one mark of its own.
  for (const std::string_view form : {"株式会社", "(株)", "㈱"}) ReplaceAll(text, form, "\x01K");
  for (const std::string_view form : {"有限会社", "(有)", "㈲"}) ReplaceAll(text, form, "\x01Y");
  return text;
}
