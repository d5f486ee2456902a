/*
 * Searches a name index in widening passes and gathers the places found as hits. The query is
 * trimmed, folded and cut down to a core, which the name lookups use; a query in kana is also
 * looked up by its reading. The passes share one map from place to hit, so a later pass can
 * improve a hit but not duplicate it. Hits stay in the order they were found, not by strength, and
 * a failed lookup returns at once with the earlier hits still in the vector.
 */
#include "name_search.h"

#include <algorithm>
#include <utility>
#include <unordered_map>

#include "name_folding.h"

std::string_view NameMatchKeyword(NameMatch match) {
  switch (match) {
    case NameMatch::kExact: return "exact";
    case NameMatch::kFolded: return "folded";
    case NameMatch::kOtherForm: return "other-form";
    case NameMatch::kReading: return "reading";
    case NameMatch::kPrefix: return "prefix";
    case NameMatch::kContains: return "contains";
  }
  return "contains";
}

namespace {

// Only spaces and tabs are cut; blank text gives an empty view, and any other result points into
// the caller's text.
std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

NameIndex::Result SearchNames(const NameIndex& names, std::string_view query, std::vector<NameHit>& hits,
                              const NameSearchLimits& limits, NameSearchDepth depth) {
  using Result = NameIndex::Result;
  using Table = NameIndex::Table;
  const RegisterIndex& index = names.register_index();
  query = Trimmed(query);
  const std::string folded = FoldName(query);
  const std::string core = NameCore(folded);
  std::unordered_map<std::uint32_t, std::size_t> seen;  // place: its hit
  const auto add = [&](std::uint32_t place, NameMatch match, bool partial, bool form_differs = false) {
    // The map keeps a position in the vector, not a pointer, since push_back may move the hits.
    const auto [it, fresh] = seen.try_emplace(place, hits.size());
    if (fresh) {
      hits.push_back({place, match, partial, form_differs});
      return;
    }
    NameHit& hit = hits[it->second];
    // Lower wins, and at equal strength a name that keeps the legal form beats one that does not.
    // A reading only begun counts 4 * 2 + 1 = 9, so the same place found later as a name's
    // beginning, 8, replaces it.
    if (std::pair(NameMatchStrength(match, partial), form_differs) <
        std::pair(NameMatchStrength(hit.match, hit.partial), hit.form_differs)) {
      hit = {place, match, partial, form_differs};
    }
  };
  // Whether a name holds the query with its legal form as written.
  const bool has_form = LegalFormPlaceOf(folded) != LegalFormPlace::kNone;
  const auto form_differs = [&](std::string_view name) {
    return has_form && FoldName(name).find(folded) == std::string::npos;
  };
  // The name of a place, read again to say how it matched.
  const auto name_at = [&](std::uint32_t place, std::string_view& name) {
    std::string_view reading;
    bool listed = false;
    // An unlisted record fails too: the index build adds listed records only, so such a place
    // means index and register disagree.
    return NamesAt(index, place, name, reading, listed) && listed;
  };
  std::vector<std::uint32_t> places;
  bool more = false;
  if (!core.empty()) {
    if (const Result result = names.Equal(Table::kNames, core, places); result != Result::kOk) return result;
    for (const std::uint32_t place : places) {
      std::string_view name;
      if (!name_at(place, name)) return Result::kRegisterDamaged;
      // A name written without its legal form is the same name in either
      // order; one written with it is another company's in the other.
      const NameMatch match = name == query                             ? NameMatch::kExact
                              : FoldName(name) == folded || !has_form ? NameMatch::kFolded
                                                                        : NameMatch::kOtherForm;
      add(place, match, false);
    }
  }
  // Outside the test for an empty core, so a kana query whose core is empty is still looked up by
  // reading.
  if (IsKana(query)) {
    const std::string reading = ReadingKey(query);
    if (!reading.empty()) {
      places.clear();
      if (const Result result = names.Equal(Table::kReadings, reading, places); result != Result::kOk) return result;
      for (const std::uint32_t place : places) add(place, NameMatch::kReading, false);
      places.clear();
      if (depth == NameSearchDepth::kSameName) return Result::kOk;
      if (const Result result = names.Prefixed(Table::kReadings, reading, limits.prefixes, places, more);
          result != Result::kOk) {
        return result;
      }
      // A place already found by its whole reading, 6, keeps that hit against 9 here.
      for (const std::uint32_t place : places) add(place, NameMatch::kReading, true);
    }
  }
  // An empty core would begin every name and be held by every name.
  if (core.empty() || depth == NameSearchDepth::kSameName) return Result::kOk;
  places.clear();
  if (const Result result = names.Prefixed(Table::kNames, core, limits.prefixes, places, more); result != Result::kOk) {
    return result;
  }
  for (const std::uint32_t place : places) {
    std::string_view name;
    if (!name_at(place, name)) return Result::kRegisterDamaged;
    add(place, NameMatch::kPrefix, false, form_differs(name));
  }
  places.clear();
  if (const Result result = names.Containing(core, limits.words, places, more); result != Result::kOk) return result;
  for (const std::uint32_t place : places) {
    // Nothing is lost by skipping: at 10 this match is the weakest, and the name need not be read
    // again.
    if (seen.contains(place)) continue;
    std::string_view name;
    if (!name_at(place, name)) return Result::kRegisterDamaged;
    // Pairs of characters may all be in a name without the word.
    if (NameKey(name).find(core) != std::string::npos) add(place, NameMatch::kContains, false, form_differs(name));
  }
  return Result::kOk;
}
