#include "name_folding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "core/text.h"
#include "text/encoding.h"
#include "text/fast_paths.h"

namespace {

// Half-width katakana U+FF61 to U+FF9F as full-width, in order.
constexpr std::array<char16_t, 63> kFullWidthKana = {
    u'。', u'「', u'」', u'、', u'・', u'ヲ', u'ァ', u'ィ', u'ゥ', u'ェ', u'ォ', u'ャ', u'ュ', u'ョ', u'ッ', u'ー',
    u'ア', u'イ', u'ウ', u'エ', u'オ', u'カ', u'キ', u'ク', u'ケ', u'コ', u'サ', u'シ', u'ス', u'セ', u'ソ', u'タ',
    u'チ', u'ツ', u'テ', u'ト', u'ナ', u'ニ', u'ヌ', u'ネ', u'ノ', u'ハ', u'ヒ', u'フ', u'ヘ', u'ホ', u'マ', u'ミ',
    u'ム', u'メ', u'モ', u'ヤ', u'ユ', u'ヨ', u'ラ', u'リ', u'ル', u'レ', u'ロ', u'ワ', u'ン', u'゛', u'゜'};

// Kanji that Shift_JIS (JIS X 0208) cannot hold, as the forms it holds. The
// register's Shift_JIS files write such kanji in those forms, while a
// supplier list typed on Windows (code page 932) or in Unicode may keep the
// original. Only kanji of cp932's IBM extensions (rows FA-FC, also NEC's
// rows ED-EE) that JIS X 0208 lacks, taken from:
//   - UnicodeData.txt: the canonical decomposition of each compatibility
//     ideograph (神 U+FA19 is 神 U+795E);
//   - the Joyo Kanji Table (常用漢字表, 2010): the traditional forms it
//     brackets beside its own (德 beside 徳);
//   - Unihan_Variants.txt (Unicode 15.0): a kSemanticVariant in JIS X 0208
//     that is the same kanji in Japanese names (髙 高, 﨑 崎).
// Pairs of which both kanji are in JIS X 0208 (邉 辺, 濱 浜) are left apart:
// the register holds the one the company registered.
struct Variant {
  char32_t from, to;
};
constexpr Variant kCommonForms[] = {
    {U'喆', U'哲'}, {U'增', U'増'}, {U'寬', U'寛'}, {U'德', U'徳'}, {U'悅', U'悦'}, {U'敎', U'教'},
    {U'昻', U'昂'}, {U'晳', U'晰'}, {U'栁', U'柳'}, {U'橫', U'横'}, {U'淸', U'清'}, {U'濵', U'濱'},
    {U'瀨', U'瀬'}, {U'煇', U'輝'}, {U'綠', U'緑'}, {U'緖', U'緒'}, {U'羡', U'羨'}, {U'薰', U'薫'},
    {U'賴', U'頼'}, {U'郞', U'郎'}, {U'鄕', U'郷'}, {U'鈆', U'鉛'}, {U'靑', U'青'}, {U'髙', U'高'},
    {U'黑', U'黒'}, {U'\uF929', U'朗'}, {U'\uF9DC', U'隆'}, {U'\uFA10', U'塚'}, {U'\uFA11', U'崎'},
    {U'\uFA12', U'晴'}, {U'\uFA15', U'凞'}, {U'\uFA16', U'猪'}, {U'\uFA17', U'益'}, {U'\uFA18', U'礼'},
    {U'\uFA19', U'神'}, {U'\uFA1A', U'祥'}, {U'\uFA1B', U'福'}, {U'\uFA1C', U'靖'}, {U'\uFA1D', U'精'},
    {U'\uFA1E', U'羽'}, {U'\uFA20', U'蘒'}, {U'\uFA22', U'諸'}, {U'\uFA25', U'逸'}, {U'\uFA26', U'都'},
    {U'\uFA2A', U'飯'}, {U'\uFA2B', U'飼'}, {U'\uFA2C', U'館'}, {U'\uFA2D', U'鶴'},
};
static_assert(std::ranges::is_sorted(kCommonForms, {}, &Variant::from));

char32_t CommonForm(char32_t cp) {
  if (cp < kCommonForms[0].from) return cp;  // ASCII, kana and the kanji before 喆: no search
  const auto* it = std::ranges::lower_bound(kCommonForms, cp, {}, &Variant::from);
  return it != std::end(kCommonForms) && it->from == cp ? it->to : cp;
}

// Middle dots separate words as spaces do.
bool IsSpaceOrDot(char32_t cp) { return cp == ' ' || cp == '\t' || cp == 0xA0 || cp == 0x3000 || cp == u'・'; }

constexpr char32_t kVoicedMark = u'゛', kSemiVoicedMark = u'゜';

// The kana `base` with a voicing mark joined, or 0 where none exists.
char32_t Voiced(char32_t base, char32_t mark) {
  const bool ka_to_to = base >= u'カ' && base <= u'ト' && base != u'ッ' && (base <= u'チ' ? base % 2 == 1 : base % 2 == 0);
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
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

namespace {

// Each legal form's spellings and the mark they become.
struct LegalForm {
  std::initializer_list<std::string_view> spellings;
  std::string_view mark;
};
const LegalForm kLegalForms[] = {
    {{"株式会社", "(株)", "㈱"}, "\x01K"},       {{"有限会社", "(有)", "㈲"}, "\x01Y"},
    {{"合同会社", "(同)"}, "\x01G"},             {{"一般社団法人", "(一社)"}, "\x01S"},
    {{"一般財団法人", "(一財)"}, "\x01Z"},       {{"合資会社", "(資)", "㈾"}, "\x01R"},
    {{"合名会社", "(名)", "㈴"}, "\x01M"},       {{"公益社団法人", "(公社)"}, "\x01P"},
    {{"公益財団法人", "(公財)"}, "\x01Q"},       {{"特定非営利活動法人", "(特非)"}, "\x01N"},
    {{"医療法人", "(医)"}, "\x01I"},             {{"社会福祉法人", "(福)"}, "\x01W"},
    {{"学校法人", "(学)"}, "\x01L"},
};

// The characters each legal form's spellings begin with, each as a bit: a
// name without any of them has no legal form to look for, and a spelling
// is looked for only where its first character is there (a mark put in
// never brings one).
std::uint32_t LegalFormStart(char32_t cp) {
  switch (cp) {
    case U'(': return 1u << 0;
    case U'株': return 1u << 1;
    case U'㈱': return 1u << 2;
    case U'有': return 1u << 3;
    case U'㈲': return 1u << 4;
    case U'合': return 1u << 5;
    case U'一': return 1u << 6;
    case U'㈾': return 1u << 7;
    case U'㈴': return 1u << 8;
    case U'公': return 1u << 9;
    case U'特': return 1u << 10;
    case U'医': return 1u << 11;
    case U'社': return 1u << 12;
    case U'学': return 1u << 13;
    default: return 0;
  }
}

// The bit of each spelling's first character, the spellings in the order
// of kLegalForms.
const std::vector<std::uint32_t>& SpellingStarts() {
  static const std::vector<std::uint32_t> starts = [] {
    std::vector<std::uint32_t> bits;
    for (const LegalForm& form : kLegalForms) {
      for (const std::string_view spelling : form.spellings) {
        bool first = true;
        Decode(Encoding::kUtf8, spelling, [&](char32_t cp) {
          if (std::exchange(first, false)) bits.push_back(LegalFormStart(cp));
        });
      }
    }
    return bits;
  }();
  return starts;
}

// A character as folding makes it, before voicing marks are joined:
// widths, case, kanji variants; kDropped for a space or a middle dot.
constexpr char32_t kDropped = 0xFFFFFFFE;  // no code point, nor kInvalid
char32_t FoldOne(char32_t cp) {
  if (cp >= 0xFF01 && cp <= 0xFF5E) cp -= 0xFEE0;  // full-width ASCII
  else if (cp >= 0xFF61 && cp <= 0xFF9F) cp = kFullWidthKana[cp - 0xFF61];
  if (IsSpaceOrDot(cp)) return kDropped;
  if (cp >= 'A' && cp <= 'Z') cp += 'a' - 'A';
  return CommonForm(cp);
}

// The voicing mark a folded character is (゛ or ゜, spacing or combining),
// or 0.
char32_t MarkOf(char32_t cp) {
  if (cp == kVoicedMark || cp == 0x3099) return kVoicedMark;
  if (cp == kSemiVoicedMark || cp == 0x309A) return kSemiVoicedMark;
  return 0;
}

// The name's characters folded into `folded` (emptied first): widths,
// case, spaces and dots, kanji variants, voicing marks joined. Returns the
// bits of the legal forms' first characters found. The plain path, which
// FoldByTable must agree with.
std::uint32_t FoldCharacters(std::string_view name, std::u32string& folded) {
  folded.clear();
  std::uint32_t form_starts = 0;
  Decode(Encoding::kUtf8, name, [&](char32_t cp) {
    cp = FoldOne(cp);
    if (cp == kDropped) return;
    if (const char32_t mark = MarkOf(cp); mark != 0 && !folded.empty()) {
      if (const char32_t joined = Voiced(folded.back(), mark); joined != 0) {
        folded.back() = joined;
        return;
      }
    }
    form_starts |= LegalFormStart(cp);
    folded += cp;
  });
  return form_starts;
}

// The fold of every character of the Basic Multilingual Plane, looked up
// rather than worked out (FoldOne, MarkOf, LegalFormStart): the character
// it becomes in the low bits, and flags.
constexpr std::uint32_t kCharacterMask = 0x1FFFFF;
constexpr std::uint32_t kDroppedBit = 1u << 21;
constexpr std::uint32_t kVoicedBit = 1u << 22, kSemiVoicedBit = 1u << 23;
constexpr int kStartShift = 24;  // the number of its LegalFormStart bit, plus one (0: none), in 4 bits
constexpr std::uint32_t kPlainBit = 1u << 28;  // left to the plain path: it folds into more bytes

std::size_t Utf8Length(char32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }

const std::uint32_t* FoldTable() {
  static const std::unique_ptr<std::uint32_t[]> table = [] {
    auto entries = std::make_unique<std::uint32_t[]>(0x10000);
    for (char32_t cp = 0; cp < 0x10000; ++cp) {
      const char32_t folded = FoldOne(cp);
      if (folded == kDropped) {
        entries[cp] = kDroppedBit;
        continue;
      }
      std::uint32_t entry = folded;
      if (Utf8Length(folded) > Utf8Length(cp)) entry |= kPlainBit;
      if (const char32_t mark = MarkOf(folded); mark != 0) entry |= mark == kVoicedMark ? kVoicedBit : kSemiVoicedBit;
      if (const std::uint32_t start = LegalFormStart(folded); start != 0) {
        entry |= static_cast<std::uint32_t>(std::countr_zero(start) + 1) << kStartShift;
      }
      entries[cp] = entry;
    }
    return entries;
  }();
  return table.get();
}

inline char* PutUtf8(char32_t cp, char* out) {
  if (cp < 0x80) {
    *out++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out++ = static_cast<char>(0xC0 | cp >> 6);
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out++ = static_cast<char>(0xE0 | cp >> 12);
    *out++ = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

// FoldCharacters by the table, the characters written as UTF-8 into `text`
// as they are folded, each through `form` (of the same length in bytes);
// false where the name holds a sequence left to the plain path (an invalid
// one, or a character beyond the Basic Multilingual Plane).
template <class Form>
bool FoldByTable(std::string_view name, std::string& text, std::uint32_t& form_starts, Form form) {
  const std::uint32_t* const table = FoldTable();
  text.resize(name.size());  // no character folds into more bytes than it takes (kPlainBit)
  char* const begin = text.data();
  char* out = begin;
  char* last_at = nullptr;  // the last character written, which a voicing mark joins
  char32_t last = 0;
  const auto* at = reinterpret_cast<const unsigned char*>(name.data());
  const auto* const end = at + name.size();
  form_starts = 0;
  while (at < end) {
    const unsigned lead = *at;
    char32_t cp = 0;
    if (lead < 0x80) {
      cp = lead;
      at += 1;
    } else if (lead >= 0xE0 && lead <= 0xEF && end - at >= 3 && (at[1] & 0xC0) == 0x80 && (at[2] & 0xC0) == 0x80) {
      cp = (lead & 0x0F) << 12 | (at[1] & 0x3F) << 6 | (at[2] & 0x3F);
      if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return false;  // overlong, or a surrogate
      at += 3;
    } else if (lead >= 0xC2 && lead <= 0xDF && end - at >= 2 && (at[1] & 0xC0) == 0x80) {
      cp = (lead & 0x1F) << 6 | (at[1] & 0x3F);
      at += 2;
    } else {
      return false;
    }
    const std::uint32_t entry = table[cp];
    if ((entry & kDroppedBit) != 0) continue;
    if ((entry & kPlainBit) != 0) return false;
    const char32_t folded = entry & kCharacterMask;
    if ((entry & (kVoicedBit | kSemiVoicedBit)) != 0 && last_at != nullptr) {
      const char32_t mark = (entry & kVoicedBit) != 0 ? kVoicedMark : kSemiVoicedMark;
      if (const char32_t joined = Voiced(last, mark); joined != 0) {
        last = joined;
        out = PutUtf8(form(joined), last_at);  // kana in place of kana: the same length
        continue;
      }
    }
    if (const std::uint32_t start = entry >> kStartShift & 0xF; start != 0) form_starts |= 1u << (start - 1);
    last = folded;
    last_at = out;
    out = PutUtf8(form(folded), out);
  }
  text.resize(static_cast<std::size_t>(out - begin));
  return true;
}

// Both spellings of each legal form made one mark of its own.
void MarkLegalForms(std::string& text, std::uint32_t form_starts) {
  if (form_starts == 0) return;
  const std::vector<std::uint32_t>& starts = SpellingStarts();
  std::size_t s = 0;
  for (const LegalForm& form : kLegalForms) {
    for (const std::string_view spelling : form.spellings) {
      if ((form_starts & starts[s++]) != 0) ReplaceAll(text, spelling, form.mark);
    }
  }
}

// The forms FoldByTable writes characters in, as types of their own so
// that each is inlined into its loop.
struct Unchanged {
  char32_t operator()(char32_t cp) const { return cp; }
};

// FoldName into `text`, with `characters` as room to work in; by the
// table where `by_table` and it can.
void FoldNameInto(std::string_view name, std::u32string& characters, std::string& text, bool by_table = kFastPaths) {
  std::uint32_t form_starts = 0;
  if (!by_table || !FoldByTable(name, text, form_starts, Unchanged{})) {
    form_starts = FoldCharacters(name, characters);
    text.clear();
    for (const char32_t cp : characters) AppendUtf8(cp == kInvalid ? 0xFFFD : cp, text);
  }
  MarkLegalForms(text, form_starts);
}

void NameCoreInto(std::string_view folded, std::string& core) {
  // The text between marks, a stretch at a time; a 0x01 at the very end
  // is no mark, and stays.
  core.clear();
  std::size_t from = 0;
  for (std::size_t at = folded.find('\x01'); at != std::string_view::npos && at + 1 < folded.size();
       at = folded.find('\x01', from)) {
    core.append(folded.substr(from, at - from));
    from = at + 2;
  }
  core.append(folded.substr(from));
}

}  // namespace

std::string FoldName(std::string_view name) {
  std::u32string characters;
  std::string text;
  text.reserve(name.size());
  FoldNameInto(name, characters, text);
  return text;
}

bool NameMatches(std::string_view given, std::string_view registered) {
  const std::string folded = FoldName(given);
  return folded.empty() || folded == FoldName(registered);
}

std::string NameCore(std::string_view folded) {
  std::string core;
  core.reserve(folded.size());
  NameCoreInto(folded, core);
  return core;
}

LegalFormPlace LegalFormPlaceOf(std::string_view folded) {
  const std::size_t first = folded.find('\x01');
  if (first == std::string_view::npos) return LegalFormPlace::kNone;
  if (first == 0) return LegalFormPlace::kBefore;
  if (first + 2 == folded.size()) return LegalFormPlace::kAfter;
  return LegalFormPlace::kInside;
}

namespace {

// Small kana as their large forms.
char32_t LargeKana(char32_t cp) {
  switch (cp) {
    case U'ァ': return U'ア';
    case U'ィ': return U'イ';
    case U'ゥ': return U'ウ';
    case U'ェ': return U'エ';
    case U'ォ': return U'オ';
    case U'ッ': return U'ツ';
    case U'ャ': return U'ヤ';
    case U'ュ': return U'ユ';
    case U'ョ': return U'ヨ';
    case U'ヮ': return U'ワ';
    case U'ヵ': return U'カ';
    case U'ヶ': return U'ケ';
    default: return cp;
  }
}

// The readings of legal forms, as a reading may begin or end with them.
constexpr std::string_view kFormReadings[] = {
    "カブシキガイシヤ", "カブシキカイシヤ", "ユウゲンガイシヤ", "ユウゲンカイシヤ", "ゴウドウガイシヤ",
    "ゴウドウカイシヤ", "ゴウシガイシヤ",   "ゴウメイガイシヤ", "イツパンシヤダンホウジン",
    "イツパンザイダンホウジン"};

}  // namespace

namespace {

// A reading's kana as compared: hiragana as katakana, small kana as large.
char32_t ReadingForm(char32_t cp) {
  if (cp >= 0x3041 && cp <= 0x3096) cp += 0x60;  // hiragana as katakana
  return LargeKana(cp);
}

// The readings of legal forms at either end left out.
void DropFormReadings(std::string& text) {
  for (const std::string_view form : kFormReadings) {
    if (text.starts_with(form)) text.erase(0, form.size());
    if (text.size() >= form.size() && text.ends_with(form)) text.erase(text.size() - form.size());
  }
}

// FoldReading into `text`, with `characters` as room to work in.
void FoldReadingInto(std::string_view reading, std::u32string& characters, std::string& text,
                     bool by_table = kFastPaths) {
  std::uint32_t form_starts = 0;  // a reading is kana: its legal form is read, not marked
  if (!by_table || !FoldByTable(reading, text, form_starts, [](char32_t cp) { return ReadingForm(cp); })) {
    FoldCharacters(reading, characters);
    text.clear();
    for (const char32_t cp : characters) AppendUtf8(cp == kInvalid ? 0xFFFD : ReadingForm(cp), text);
  }
  DropFormReadings(text);
}

}  // namespace

std::string FoldReading(std::string_view reading) {
  std::u32string characters;
  std::string text;
  text.reserve(reading.size());
  FoldReadingInto(reading, characters, text);
  return text;
}

std::string FoldNamePlain(std::string_view name) {
  std::u32string characters;
  std::string text;
  FoldNameInto(name, characters, text, false);
  return text;
}

std::string FoldReadingPlain(std::string_view reading) {
  std::u32string characters;
  std::string text;
  FoldReadingInto(reading, characters, text, false);
  return text;
}

bool FoldNameByTable(std::string_view name, std::string& folded) {
  std::uint32_t form_starts = 0;
  if (!FoldByTable(name, folded, form_starts, Unchanged{})) return false;
  MarkLegalForms(folded, form_starts);
  return true;
}

bool FoldReadingByTable(std::string_view reading, std::string& folded) {
  std::uint32_t form_starts = 0;
  if (!FoldByTable(reading, folded, form_starts, [](char32_t cp) { return ReadingForm(cp); })) return false;
  DropFormReadings(folded);
  return true;
}

std::string_view KeyFolder::NameKey(std::string_view name) {
  FoldNameInto(name, characters_, folded_);
  if (folded_.find('\x01') == std::string::npos) return folded_;  // no mark: the core is the name folded
  NameCoreInto(folded_, core_);
  return core_;
}

std::string_view KeyFolder::ReadingKey(std::string_view reading) {
  FoldReadingInto(reading, characters_, reading_);
  return reading_;
}

bool IsKana(std::string_view text) {
  bool any = false, only = true;
  Decode(Encoding::kUtf8, text, [&](char32_t cp) {
    const bool kana = (cp >= 0x3041 && cp <= 0x3096) || (cp >= 0x30A1 && cp <= 0x30FC) || (cp >= 0xFF66 && cp <= 0xFF9F) ||
                      cp == 0x309B || cp == 0x309C;
    const bool space = IsSpaceOrDot(cp) || cp == 0xFF65;
    any |= kana;
    only &= kana || space;
  });
  return any && only;
}
