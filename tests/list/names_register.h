#pragma once

// The corporations' register a list's names are looked up in by the tests
// of 「名前から番号を探す」, imported by pelinor-cli's own import, and a
// supplier list with a name found, one with two namesakes the address
// tells apart or leaves ambiguous, and one that is not registered.

#include <cstdint>
#include <string>

inline constexpr std::uint64_t kSampleBase = 100000000001, kTakahashiMinatoBase = 100000000003,
                               kTakahashiYokohamaBase = 100000000005;

// Imports the register into `folder` (made where missing); false with
// pelinor-cli's words in `error`.
bool ImportNamesRegister(const std::string& folder, std::string& error);

// 取引先,所在地 and four suppliers, in UTF-8 with CRLF: found, ambiguous
// (no address), found by its address, not found.
std::string NamesList();
