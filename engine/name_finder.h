#pragma once

// A name's candidates in the registers, best first, from the name index
// beside each register: what `pelinor-cli find` lists and the list window's
// 「名前から番号を探す」 chooses from.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "register/name_index.h"
#include "register/name_search.h"
#include "open_registers.h"

// Which registers are searched, and on what day registrations are judged.
struct NameFinderOptions {
  bool corporate = false, invoice = false;  // neither: each register imported
  std::uint32_t date = 0;                   // YYYYMMDD: the day registrations are judged on
};

// One candidate for a name.
struct FindCandidate {
  RegisterKind kind = RegisterKind::kCorporations;
  std::uint64_t number = 0;
  NameMatch match = NameMatch::kContains;
  bool partial = false;   // a reading only begun
  bool form_differs = false;  // begins with or holds the name only with another legal form
  bool in_force = false;  // an active corporation, a registered issuer
  std::string status, name, prefecture, city;
};

// Candidates' order: the stronger match first (the name as written and
// folded as one; a reading only begun after a name's beginning); of one,
// those with the legal form as written, then those in force before closed
// and cancelled ones, then exact before folded, the shorter name, the
// corporations' register, the lower number.
bool RanksBefore(const FindCandidate& a, const FindCandidate& b);

// The registers chosen, each with its name index, searched together.
class NameFinder {
 public:
  // Null where a register or its name index is missing or refused, the
  // reason reported on `err`. `searches`: how many names will be looked
  // up, for how the files are read (NameIndex::Open).
  static std::unique_ptr<NameFinder> Open(const NameFinderOptions& options, const RegisterPlace& place, ByteSink& err,
                                          const Messages& m,
                                          NameIndex::Searches searches = NameIndex::Searches::kMany);
  ~NameFinder();

  // Every candidate of `name` in the prefecture and city asked (where
  // asked), best first; false where a register proves damaged, reported.
  // The search stops at the names that are the query's where they give
  // `enough` candidates (none: it goes on to beginnings and words).
  bool Find(std::string_view name, std::string_view prefecture, std::string_view city,
            std::vector<FindCandidate>& candidates, std::size_t enough = 0,
            const NameSearchLimits& limits = {});

  bool invoice_only() const;

 private:
  struct Searched;
  NameFinder(const NameFinderOptions& options, const RegisterPlace& place, ByteSink& err, const Messages& m);
  bool Describe(const Searched& register_searched, const NameHit& hit, FindCandidate& candidate) const;
  bool Search(std::string_view name, std::string_view prefecture, std::string_view city,
              std::vector<FindCandidate>& candidates, const NameSearchLimits& limits, NameSearchDepth depth);

  NameFinderOptions options_;
  RegisterPlace place_;
  ByteSink& err_;
  const Messages& m_;
  std::vector<std::unique_ptr<Searched>> searched_;
};
