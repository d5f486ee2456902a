#pragma once

// A name looked up as people write it: the register's names that are the
// same once folded (exact, folded, or with the legal form elsewhere or
// another), readings that are the kana written, names that begin with it,
// and names that hold it as a word, each place once at its strongest match.

#include <cstdint>
#include <string_view>
#include <vector>

#include "name_index.h"

// Strongest first.
enum class NameMatch { kExact, kFolded, kOtherForm, kReading, kPrefix, kContains };
std::string_view NameMatchKeyword(NameMatch match);

struct NameHit {
  std::uint32_t place = 0;  // the record's place in the register
  NameMatch match = NameMatch::kContains;
  bool partial = false;     // a reading that only begins with the kana written
  // A name that begins with or holds the query only once their legal forms
  // are left out (サンプル商事株式会社 for 株式会社サンプル).
  bool form_differs = false;
};

// How strong a match is, the stronger lower: a reading only begun is
// weaker than a name's beginning.
inline int NameMatchStrength(NameMatch match, bool partial) {
  return match == NameMatch::kReading && partial ? static_cast<int>(NameMatch::kPrefix) * 2 + 1
                                                 : static_cast<int>(match) * 2;
}

struct NameSearchLimits {
  std::size_t prefixes = 2000;  // names that begin with the query, at most
  std::size_t words = 20000;    // names that hold it, at most, before they are confirmed
};

// How far a search goes: only names that are the query's (as written,
// folded, another legal form, its whole reading), or on to their
// beginnings and the words inside them.
enum class NameSearchDepth { kSameName, kAll };

NameIndex::Result SearchNames(const NameIndex& names, std::string_view query, std::vector<NameHit>& hits,
                              const NameSearchLimits& limits = {}, NameSearchDepth depth = NameSearchDepth::kAll);
