#pragma once

// pelinor-cli find: the registers' candidates for each name, best first, as
// TSV or JSON, from the name index beside each register.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "register/name_index.h"
#include "register/name_search.h"
#include "register_commands.h"

struct FindOptions {
  bool json = false;
  bool corporate = false, invoice = false;  // neither: each register imported
  std::size_t limit = 10;                   // candidates a name, at most
  std::string prefecture, city;             // empty: any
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
  static std::unique_ptr<NameFinder> Open(const FindOptions& options, const RegisterPlace& place, ByteSink& err,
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
  NameFinder(const FindOptions& options, const RegisterPlace& place, ByteSink& err, const Messages& m);
  bool Describe(const Searched& register_searched, const NameHit& hit, FindCandidate& candidate) const;
  bool Search(std::string_view name, std::string_view prefecture, std::string_view city,
              std::vector<FindCandidate>& candidates, const NameSearchLimits& limits, NameSearchDepth depth);

  FindOptions options_;
  RegisterPlace place_;
  ByteSink& err_;
  const Messages& m_;
  std::vector<std::unique_ptr<Searched>> searched_;
};

// The exit status: 0 where some name found a candidate, 1 where none did,
// 2 on a missing or damaged register or name index.
int RunFind(const std::vector<std::string>& names, const FindOptions& options, const RegisterPlace& place,
            CliEnvironment& environment, const Messages& m);
