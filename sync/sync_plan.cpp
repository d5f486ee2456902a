#include "sync/sync_plan.h"

#include <algorithm>
#include <regex>
#include <set>

#include "register/index_format.h"

namespace {

std::string BaseName(const std::string& name) {
  const std::size_t cut = name.find_last_of(":/\\");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

std::uint32_t Newest(const std::vector<ListedDay>& days) {
  std::uint32_t newest = 0;
  for (const ListedDay& day : days) newest = std::max(newest, day.date);
  return newest;
}

}  // namespace

std::uint32_t DateInNtaName(const std::string& name) {
  // The NTA's names only: a file of the user's own with a date in its name
  // says nothing of the register.
  static const std::regex kNames(
      R"((?:\d\d_[a-z]+_all_(\d{8})(?:_\d+)?|[hjk]_all_(\d{8})(?:_\d+)?|diff_(\d{8}))\.csv)");
  std::smatch match;
  const std::string base = BaseName(name);
  if (!std::regex_match(base, match, kNames)) return 0;
  for (std::size_t i = 1; i < match.size(); ++i) {
    if (match[i].matched) return static_cast<std::uint32_t>(std::stoul(match[i].str()));
  }
  return 0;
}

std::uint32_t CompleteThrough(const RegisterStanding& standing) {
  std::uint32_t date = standing.newest_date;
  for (const std::string& name : standing.applied_files) date = std::max(date, DateInNtaName(name));
  return date;
}

std::vector<ListedDay> DifferencesAfter(std::uint32_t date, const std::vector<ListedDay>& differences,
                                        const std::vector<std::string>& applied_files, PlanProblem& problem) {
  problem = PlanProblem::kNone;
  std::set<std::uint32_t> applied;
  for (const std::string& name : applied_files) {
    if (BaseName(name).starts_with("diff_")) applied.insert(DateInNtaName(name));
  }
  std::vector<ListedDay> after;
  std::uint32_t oldest = 0;
  for (const ListedDay& day : differences) {
    if (oldest == 0 || day.date < oldest) oldest = day.date;
    if (day.date > date && !applied.contains(day.date)) after.push_back(day);
  }
  std::sort(after.begin(), after.end(), [](const ListedDay& a, const ListedDay& b) { return a.date < b.date; });
  // Every day after `date` is listed only where the oldest listed is at
  // most the day after it; a later one may have dropped a day's file.
  if (Newest(differences) > date && invoice_format::DayOf(oldest) > invoice_format::DayOf(date) + 1) {
    problem = PlanProblem::kGapAfterEdition;
  }
  return after;
}

SyncPlan PlanSync(const RegisterStanding& standing, const std::vector<ListedDay>& differences,
                  const std::optional<FullEdition>& full) {
  SyncPlan plan;
  const std::uint32_t through = CompleteThrough(standing);
  if (standing.exists) {
    if (Newest(differences) <= through) return plan;  // kCurrent
    PlanProblem gap = PlanProblem::kNone;
    plan.differences = DifferencesAfter(through, differences, standing.applied_files, gap);
    if (gap == PlanProblem::kNone) {
      plan.reason = PlanReason::kDifferences;
      return plan;
    }
    plan.differences.clear();
    plan.reason = PlanReason::kDifferencesTooFew;
  } else {
    plan.reason = PlanReason::kNoRegister;
  }
  if (!full) {
    plan.needs_full_listing = true;
    return plan;
  }
  plan.full = true;
  plan.edition = *full;
  if (full->date == 0) {
    // Known once its files are read; until then, the days after the
    // register's date (every day where there is none).
    plan.differences_await_edition_date = true;
    std::vector<std::string> none;
    PlanProblem ignored = PlanProblem::kNone;
    plan.differences = DifferencesAfter(standing.exists ? through : 0, differences, none, ignored);
    return plan;
  }
  // After a full edition, the register holds only it: the days after it,
  // whatever was applied to the register before.
  plan.differences = DifferencesAfter(full->date, differences, {}, plan.problem);
  return plan;
}
