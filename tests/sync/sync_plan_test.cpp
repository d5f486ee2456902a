// What a sync plans for a register of each age against a listing: an
// empty folder, the same day, a week behind, two months behind (a full
// reload), the edges of the days listed, files applied before, and a
// full edition whose date is known only once it is read.
#include <gtest/gtest.h>

#include <algorithm>

#include "sync/sync_plan.h"

namespace {

// The weekdays from `first` to `last` (YYYYMMDD, within 2026), newest first
// as the pages list them, each with one file numbered after its date.
std::vector<ListedDay> Weekdays(std::uint32_t first, std::uint32_t last, std::vector<std::uint32_t> holidays = {}) {
  static const int kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  std::vector<ListedDay> days;
  for (std::uint32_t date = first; date <= last;) {
    const int month = static_cast<int>(date / 100 % 100), day = static_cast<int>(date % 100);
    // Monday is 0. For 20260916 this is 243 + 16 - 1 + 3 = 261, and 261 % 7 = 2, a Wednesday.
    const int weekday = (kDaysBefore[month - 1] + day - 1 + 3) % 7;  // 2026-01-01 was a Thursday (3)
    if (weekday < 5 && std::find(holidays.begin(), holidays.end(), date) == holidays.end()) {
      ListedFile file;
      // 20261111 gives "61111". Month and day fill the last four digits, so no two days share a
      // number.
      file.number = std::to_string(date % 100000);
      // The walk goes forward in time, and inserting at the front turns the order round.
      days.insert(days.begin(), ListedDay{date, {file}});
    }
    static const int kLength[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // From 20260930 this gives 20260000 + 1000 + 1 = 20261001. After 31 December it gives month
    // 13, which is beyond a last date in 2026, so the loop ends before the tables are indexed with
    // it.
    date = day < kLength[month - 1] ? date + 1 : (date / 10000) * 10000 + (month + 1) * 100 + 1;
  }
  return days;
}

std::vector<std::uint32_t> Dates(const std::vector<ListedDay>& days) {
  std::vector<std::uint32_t> dates;
  for (const ListedDay& day : days) dates.push_back(day.date);
  return dates;
}

FullEdition Edition(std::uint32_t date) {
  ListedFile file;
  file.number = "28341";
  return {date, 0, {file}};
}

// Eight weeks and a day hold 41 weekdays; less the five holidays, 36 remain.
const std::vector<ListedDay> kListed = Weekdays(20260916, 20261111, {20260921, 20260922, 20260923, 20261012, 20261103});

TEST(SyncPlan, ListsTheDaysKnown) {
  ASSERT_EQ(kListed.size(), 36u);
  EXPECT_EQ(kListed.front().date, 20261111u);
  EXPECT_EQ(kListed.back().date, 20260916u);
}

TEST(SyncPlan, PlansByTheRegistersAge) {
  // 2026-10-30 is a Friday and 3 November is a holiday in the list, so the days start on the 2nd
  // and skip the 3rd.
  const std::vector<std::uint32_t> after_edition = {20261102, 20261104, 20261105, 20261106, 20261109, 20261110, 20261111};
  // Differences serve when the day after the register's date is no earlier than the oldest day
  // listed, 2026-09-16. From 2026-09-15 that just holds; from 2026-09-11 the 14th and 15th would
  // be missing, so the register is loaded anew. Names of applied files can move the start forward:
  // with diff_20261105.csv applied, a register dated the 4th continues on the 6th.
  const struct {
    const char* what;
    RegisterStanding standing;
    PlanReason reason;
    bool full;
    std::vector<std::uint32_t> days;
  } cases[] = {
      {"an empty folder", {}, PlanReason::kNoRegister, true, after_edition},
      {"the same day", {true, 20261111, {}}, PlanReason::kCurrent, false, {}},
      {"newer than anything listed", {true, 20261130, {}}, PlanReason::kCurrent, false, {}},
      {"a week behind", {true, 20261104, {}}, PlanReason::kDifferences, false, {20261105, 20261106, 20261109, 20261110, 20261111}},
      {"two months behind", {true, 20260904, {}}, PlanReason::kDifferencesTooFew, true, after_edition},
      {"the day before the first listed", {true, 20260915, {}}, PlanReason::kDifferences, false, Dates(Weekdays(20260916, 20261111, {20260921, 20260922, 20260923, 20261012, 20261103}))},
      {"the Friday before the first listed Wednesday", {true, 20260911, {}}, PlanReason::kDifferencesTooFew, true, after_edition},
      {"through the full edition's date by its name",
       {true, 20261029, {"/r/downloads/corporate/00_zenkoku_all_20261030.zip:00_zenkoku_all_20261030.csv"}},
       PlanReason::kDifferences, false, after_edition},
      {"a day applied whose rows are older than its date",
       {true, 20261104, {"diff_20261104.zip:diff_20261104.csv", "diff_20261105.zip:diff_20261105.csv"}},
       PlanReason::kDifferences, false, {20261106, 20261109, 20261110, 20261111}},
      {"a file of the user's own with a date in its name",
       {true, 20261104, {"suppliers_20991231.csv", "diff_20261105.zip"}}, PlanReason::kDifferences, false,
       {20261105, 20261106, 20261109, 20261110, 20261111}},
      {"a register with no date at all", {true, 0, {}}, PlanReason::kDifferencesTooFew, true, after_edition},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint32_t> days = c.days;
    // The expected days are partly written newest first, but a plan must give them oldest first,
    // the order in which they are applied.
    std::sort(days.begin(), days.end());
    const SyncPlan plan = PlanSync(c.standing, kListed, Edition(20261030));
    EXPECT_EQ(plan.reason, c.reason);
    EXPECT_EQ(plan.full, c.full);
    EXPECT_FALSE(plan.needs_full_listing);
    EXPECT_EQ(plan.problem, PlanProblem::kNone);
    EXPECT_EQ(Dates(plan.differences), days);
    if (c.full) {
      EXPECT_EQ(plan.edition.date, 20261030u);
    }
  }
}

TEST(SyncPlan, AsksForTheFullListingOnlyWhenItIsNeeded) {
  // Without a listing of full editions, the plan asks for one when the register is absent or too
  // old for the days listed. The caller can then fetch that page and plan again.
  EXPECT_TRUE(PlanSync({}, kListed, std::nullopt).needs_full_listing);
  EXPECT_TRUE(PlanSync({true, 20260801, {}}, kListed, std::nullopt).needs_full_listing);
  EXPECT_FALSE(PlanSync({true, 20261104, {}}, kListed, std::nullopt).needs_full_listing);
  EXPECT_FALSE(PlanSync({true, 20261111, {}}, kListed, std::nullopt).needs_full_listing);
}

TEST(SyncPlan, AFullEditionOfUnknownDateAwaitsIt) {
  FullEdition edition = Edition(0);
  edition.published = 20261102;
  const SyncPlan fresh = PlanSync({}, kListed, edition);
  EXPECT_TRUE(fresh.full);
  EXPECT_TRUE(fresh.differences_await_edition_date);
  // Which days follow the edition cannot be told yet, so the whole list is kept for now.
  EXPECT_EQ(fresh.differences.size(), kListed.size());
  // Once the files say 2026-10-31, the days after it.
  PlanProblem problem = PlanProblem::kGapAfterEdition;
  // `problem` goes in as a gap, so the function has to clear it and cannot pass by leaving it
  // alone.
  const std::vector<ListedDay> after = DifferencesAfter(20261031, kListed, {}, problem);
  EXPECT_EQ(problem, PlanProblem::kNone);
  EXPECT_EQ(Dates(after), (std::vector<std::uint32_t>{20261102, 20261104, 20261105, 20261106, 20261109, 20261110, 20261111}));
}

TEST(SyncPlan, SaysWhenNothingReachesBackToTheFullEdition) {
  const std::vector<ListedDay> few = Weekdays(20261109, 20261111);
  const SyncPlan plan = PlanSync({}, few, Edition(20261030));
  // The oldest day listed is 9 November, and the days from 31 October on are nowhere to be had.
  EXPECT_EQ(plan.problem, PlanProblem::kGapAfterEdition);
  // A full edition newer than every day listed needs none of them.
  const SyncPlan newest = PlanSync({}, few, Edition(20261111));
  EXPECT_EQ(newest.problem, PlanProblem::kNone);
  EXPECT_TRUE(newest.differences.empty());
  // The day after the edition listed first: nothing missing.
  EXPECT_EQ(PlanSync({}, Weekdays(20261102, 20261111), Edition(20261030)).problem, PlanProblem::kGapAfterEdition);
  // Calendar days count here, weekends included. With an edition of Friday the 30th, a list that
  // starts on Monday 2 November is a gap, while one that goes back to the 30th itself is none.
  EXPECT_EQ(PlanSync({}, Weekdays(20261030, 20261111), Edition(20261030)).problem, PlanProblem::kNone);
  std::vector<ListedDay> from_the_next_day = Weekdays(20261102, 20261111);
  // Added at the end, where the oldest day belongs. It needs no files to show how far back the
  // list goes.
  from_the_next_day.push_back({20261031, {}});
  EXPECT_EQ(PlanSync({}, from_the_next_day, Edition(20261030)).problem, PlanProblem::kNone);
}

TEST(SyncPlan, TakesTheDatesOfTheNtasNamesOnly) {
  // A name may be a bare file, a path, or an archive and its member joined by a colon. A drive
  // letter's colon must not be taken for that join. Zero means no date: diff_20261105.zip names no
  // CSV, x is not a known prefix, and 2026110 has seven digits.
  const struct {
    const char* name;
    std::uint32_t date;
  } cases[] = {
      {"00_zenkoku_all_20261030.csv", 20261030},
      {"/home/u/reg/downloads/corporate/00_zenkoku_all_20261030_02.zip:00_zenkoku_all_20261030_02.csv", 20261030},
      {"C:\\reg\\13_tokyo_all_20261030_01.csv", 20261030},
      {"h_all_20260831_001.csv", 20260831},
      {"k_all_20260831.csv", 20260831},
      {"dl/diff_20261105_csv.zip:diff_20261105.csv", 20261105},
      {"diff_20261105.zip", 0},
      {"suppliers_20991231.csv", 0},
      {"x_all_20260831.csv", 0},
      {"diff_2026110.csv", 0},
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(DateInNtaName(c.name), c.date) << c.name;
  // The later of the register's own date and the dates in its file names wins, so here a name
  // decides and on the next line the register's date.
  EXPECT_EQ(CompleteThrough({true, 20261101, {"a:diff_20261105.csv", "b:00_zenkoku_all_20261030.csv"}}), 20261105u);
  EXPECT_EQ(CompleteThrough({true, 20261110, {"a:diff_20261105.csv"}}), 20261110u);
}

}  // namespace
