/*
 * Tells full files from difference files and finds the day their data is of. The name is asked
 * first, without its folders and in lower case; what was read from the rows counts only where the
 * name says nothing.
 */
#include "file_kind.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

namespace {

// Rows last updated further apart than this come from a full file.
constexpr int kMostDaysInDifferences = 31;

// Splits the number without checking it: 20261130 gives 2026, 11 and 30. KindOf keeps zero dates
// away from it.
std::chrono::sys_days DayOf(std::uint32_t date) {
  return std::chrono::year_month_day(std::chrono::year(static_cast<int>(date / 10000)),
                                     std::chrono::month(date / 100 % 100), std::chrono::day(date % 100));
}

std::string_view BaseName(std::string_view name) {
  const std::size_t folder_end = name.find_last_of("/\\:");
  if (folder_end != std::string_view::npos) name.remove_prefix(folder_end + 1);
  return name;
}

std::string Lowered(std::string_view name) {
  std::string lower(BaseName(name));
  // Changes ASCII letters only, so the bytes of other UTF-8 characters stay as they are.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c; });
  return lower;
}

// The eight digits at `at`, where they make a day of the calendar.
std::uint32_t DayAt(std::string_view name, std::size_t at) {
  if (at + 8 > name.size()) return 0;
  std::uint32_t date = 0;
  for (std::size_t i = at; i < at + 8; ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    date = date * 10 + static_cast<std::uint32_t>(name[i] - '0');
  }
  // A ninth digit means a longer number, not a date, so diff_202611301 gives 0.
  if (at + 8 < name.size() && name[at + 8] >= '0' && name[at + 8] <= '9') return 0;
  const std::chrono::year_month_day day(std::chrono::year(static_cast<int>(date / 10000)),
                                        std::chrono::month(date / 100 % 100), std::chrono::day(date % 100));
  // Digits such as 20260230 name no real day and give 0, which callers take as no date.
  return day.ok() && date / 10000 >= 1900 ? date : 0;
}

}  // namespace

FileKind KindByName(std::string_view name) {
  const std::string lower = Lowered(name);
  if (lower.starts_with("diff_")) return FileKind::kDifference;
  if (lower.find("_all_") != std::string::npos) return FileKind::kFull;
  return FileKind::kEither;
}

FileKind KindOf(std::string_view name, const RegisterSource& rows) {
  if (const FileKind by_name = KindByName(name); by_name != FileKind::kEither) return by_name;
  if (rows.difference_rows) return FileKind::kDifference;
  // The span must exceed 31 days: rows from 20261101 to 20261202 leave the kind open, and to
  // 20261203 make it full.
  if (rows.earliest_date != 0 && rows.latest_date != 0 &&
      (DayOf(rows.latest_date) - DayOf(rows.earliest_date)).count() > kMostDaysInDifferences) {
    return FileKind::kFull;
  }
  return FileKind::kEither;
}

std::uint32_t DateOfFile(std::string_view name, const RegisterSource& rows) {
  const std::string lower = Lowered(name);
  std::uint32_t date = 0;
  if (lower.starts_with("diff_")) {
    date = DayAt(lower, 5);
  } else if (const std::size_t all = lower.find("_all_"); all != std::string::npos) {
    // Both marks are five characters long. In h_all_20261130_001.csv the mark is at 1, so the
    // digits are read from 6.
    date = DayAt(lower, all + 5);
  }
  // The result is still 0 where the rows have no date either.
  return date != 0 ? date : rows.latest_date;
}
