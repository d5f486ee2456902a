#pragma once

// Names compared as a person would: a supplier list writes 株式会社サンプル
// as ｻﾝﾌﾟﾙ(株) or "(株) サンプル", while the register writes full-width
// letters and digits. Folding makes such spellings equal and keeps every
// other difference.

#include <string>
#include <string_view>

// The name with full-width letters, digits and signs made ASCII, ASCII
// letters made lower case, half-width katakana made full-width (with their
// voicing marks joined), spaces of any width and middle dots (・, ･)
// dropped, kanji that Shift_JIS cannot hold made the forms it holds (髙 高,
// 﨑 崎), and the legal-form marks 株式会社/(株)/（株）/㈱,
// 有限会社/(有)/（有）/㈲, 合同会社/(同)/（同）, 一般社団法人/(一社)/（一社）
// and 一般財団法人/(一財)/（一財）, 合資会社/(資)/㈾, 合名会社/(名)/㈴,
// 公益社団法人/(公社), 公益財団法人/(公財), 特定非営利活動法人/(特非),
// 医療法人/(医), 社会福祉法人/(福) and 学校法人/(学) each made one mark
// (a byte 0x01 and a letter), where they stand.
// UTF-8 in and out; invalid bytes as U+FFFD.
std::string FoldName(std::string_view name);

// The folded name without its legal-form marks, wherever they stand: what
// 株式会社サンプル, サンプル株式会社 and ｻﾝﾌﾟﾙ(株) have in common.
std::string NameCore(std::string_view folded);
// Where a folded name's legal form stands.
enum class LegalFormPlace { kNone, kBefore, kAfter, kInside };
LegalFormPlace LegalFormPlaceOf(std::string_view folded);

// A reading (フリガナ, or a query in kana) folded for comparison: as
// FoldName, then hiragana as katakana, small kana as large (the register
// writes イワミチヨウ for いわみちょう), and the legal form's reading
// (カブシキガイシャ …) dropped at either end, as the register's
// furigana leaves it out.
std::string FoldReading(std::string_view reading);
// FoldName and FoldReading look each character's fold up in a table where
// the text holds only characters of the Basic Multilingual Plane, validly
// encoded, and work each one out otherwise: the plain path, which the
// table must agree with (tests hold one against the other; the build with
// PELINOR_PLAIN_PATHS uses the plain path only). The table's path alone is
// false where it leaves the text to the plain path.
std::string FoldNamePlain(std::string_view name);
std::string FoldReadingPlain(std::string_view reading);
bool FoldNameByTable(std::string_view name, std::string& folded);
bool FoldReadingByTable(std::string_view reading, std::string& folded);

// NameCore(FoldName(name)) and FoldReading(reading) for many names one
// after another, with the same buffers each time: no allocation once they
// have grown. A key stays valid until the next call.
class KeyFolder {
 public:
  std::string_view NameKey(std::string_view name);
  std::string_view ReadingKey(std::string_view reading);

 private:
  std::u32string characters_;
  std::string folded_, core_, reading_;
};

// Whether a query is written in kana only (katakana of either width,
// hiragana, the long-vowel mark, spaces and middle dots), so that it may
// be a reading.
bool IsKana(std::string_view text);

// Whether a name given in a list is the registered one, as folded. A cell
// left empty (or only spaces) names nothing to compare, so it matches.
bool NameMatches(std::string_view given, std::string_view registered);
