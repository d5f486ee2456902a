#pragma once

// What to download to bring a register up to the NTA's newest data: the
// difference files newer than the register; or, where there is no register
// or the days listed no longer reach back to it, the full edition and the
// difference files after it. A day is never taken twice: not when the
// register is already as new, nor when its file was applied before.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sync/listing.h"

// A register as it stands before the sync.
struct RegisterStanding {
  bool exists = false;
  // The date of its newest data: the newest file's, as `register info`
  // lists them (YYYYMMDD).
  std::uint32_t newest_date = 0;
  // The names of the files it was built from (a zip's entries as
  // "archive.zip:entry.csv"); the NTA's names among them carry their date.
  std::vector<std::string> applied_files;
};

// The date the register is complete through: its newest data's, or that of
// the newest of the NTA's files applied to it where that is later (a full
// edition's rows may all be older than its date).
std::uint32_t CompleteThrough(const RegisterStanding& standing);

// The date in one of the NTA's file names (00_zenkoku_all_20261030_01.csv,
// h_all_20260831_001.csv, diff_20261030.csv; a zip's entry or a path is
// looked at past its last ':' or separator); 0 for any other name.
std::uint32_t DateInNtaName(const std::string& name);

enum class PlanReason {
  kCurrent,           // nothing newer is listed
  kDifferences,       // the days after the register
  kNoRegister,        // the full edition, then the days after it
  kDifferencesTooFew, // the days listed no longer reach back: the full edition, then the days after it
};

enum class PlanProblem {
  kNone,
  kGapAfterEdition,  // the days listed do not reach back to the full edition: nothing brings the register up to date
};

struct SyncPlan {
  PlanReason reason = PlanReason::kCurrent;
  bool needs_full_listing = false;  // the full edition is needed and was not given: read it and plan again
  bool full = false;
  FullEdition edition;
  std::vector<ListedDay> differences;  // oldest first
  // The full edition's date is not known before its files are read (the
  // invoice site): the differences listed are those after the register's
  // date, and DifferencesAfter takes those after the edition's once known.
  bool differences_await_edition_date = false;
  PlanProblem problem = PlanProblem::kNone;
};

// `differences` in any order; `full`: the full edition, where its page was read.
SyncPlan PlanSync(const RegisterStanding& standing, const std::vector<ListedDay>& differences,
                  const std::optional<FullEdition>& full);

// The days after `date` (YYYYMMDD), oldest first, leaving out those whose
// file was applied; kGapAfterEdition in `problem` where a day between
// `date` and the first listed may be missing.
std::vector<ListedDay> DifferencesAfter(std::uint32_t date, const std::vector<ListedDay>& differences,
                                        const std::vector<std::string>& applied_files, PlanProblem& problem);
