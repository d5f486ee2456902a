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
// and 一般財団法人/(一財)/（一財） each made one mark, where they stand.
// UTF-8 in and out; invalid bytes as U+FFFD.
std::string FoldName(std::string_view name);

// Whether a name given in a list is the registered one, as folded. A cell
// left empty (or only spaces) names nothing to compare, so it matches.
bool NameMatches(std::string_view given, std::string_view registered);
