#pragma once

// The pairs of neighbouring characters of a name's key, as the name index
// files the places of the names that hold each: its build counts and
// writes them, its reader looks up a word's.

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "text/encoding.h"

namespace name_index_internal {

// Two characters of a name as one key.
inline std::uint64_t Gram(char32_t first, char32_t second) { return std::uint64_t{first} << 21 | second; }

// The characters of `key`, each invalid sequence as U+FFFD, as Decode
// gives them. A key is decoded on every pass over the pairs, so the
// sequences of nearly every name (ASCII, two bytes, three bytes from E1 on,
// but ED) are decoded here, and the rest of a key from any other sequence
// on by Decode (a sequence's reading depends on no earlier one).
inline void CharactersOf(std::string_view key, std::vector<char32_t>& characters) {
  characters.resize(key.size());  // a character takes a byte at least
  const auto* const bytes = reinterpret_cast<const unsigned char*>(key.data());
  const std::size_t size = key.size();
  std::size_t i = 0, n = 0;
  const auto continues = [&](std::size_t at) { return at < size && (bytes[at] & 0xC0) == 0x80; };
  while (i < size) {
    const unsigned lead = bytes[i];
    if (lead < 0x80) {
      characters[n++] = lead;
      i += 1;
    } else if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && continues(i + 1) && continues(i + 2)) {
      characters[n++] = (lead & 0x0F) << 12 | (bytes[i + 1] & 0x3F) << 6 | (bytes[i + 2] & 0x3F);
      i += 3;
    } else if (lead >= 0xC2 && lead <= 0xDF && continues(i + 1)) {
      characters[n++] = (lead & 0x1F) << 6 | (bytes[i + 1] & 0x3F);
      i += 2;
    } else {
      Decode(Encoding::kUtf8, key.substr(i), [&](char32_t cp) { characters[n++] = cp == kInvalid ? 0xFFFD : cp; });
      break;
    }
  }
  characters.resize(n);
}

// The distinct pairs of neighbouring characters in `key`, sorted.
inline void GramsOf(std::string_view key, std::vector<char32_t>& characters, std::vector<std::uint64_t>& grams) {
  grams.clear();
  CharactersOf(key, characters);
  for (std::size_t i = 1; i < characters.size(); ++i) grams.push_back(Gram(characters[i - 1], characters[i]));
  std::sort(grams.begin(), grams.end());
  grams.erase(std::unique(grams.begin(), grams.end()), grams.end());
}

}  // namespace name_index_internal
