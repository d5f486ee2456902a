#pragma once

// Names compared as a person would: a supplier list writes 株式会社サンプル
// as ｻﾝﾌﾟﾙ(株) or "(株) サンプル", while the register writes full-width
// letters and digits. Folding makes such spellings equal and keeps every
// other difference.

#include <string>
#include <string_view>

// The name with full-width letters, digits and signs made ASCII, half-width
// katakana made full-width (with their voicing marks joined), spaces of any
// width dropped, and the legal-form marks 株式会社/(株)/（株）/㈱ and
// 有限会社/(有)/（有）/㈲ each made one mark, where they stand. UTF-8 in
// and out; invalid bytes as U+FFFD.
std::string FoldName(std::string_view name);
