#include "file_kind.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

namespace {

// Rows last updated further apart than this come from a full file.
constexpr int kMostDaysInDifferences = 31;

std::chrono::sys_days DayOf(std::uint32_t date) {
  return std::chrono::year_month_day(std::chrono::year(static_cast<int>(date / 10000)),
                                     std::chrono::month(date / 100 % 100), std::chrono::day(date % 100));
}

}  // namespace

FileKind KindByName(std::string_view name) {
  const std::size_t folder_end = name.find_last_of("/\\:");
  if (folder_end != std::string_view::npos) name.remove_prefix(folder_end + 1);
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c; });
  if (lower.starts_with("diff_")) return FileKind::kDifference;
  if (lower.find("_all_") != std::string::npos) return FileKind::kFull;
  return FileKind::kEither;
}

FileKind KindOf(std::string_view name, const RegisterSource& rows) {
  if (const FileKind by_name = KindByName(name); by_name != FileKind::kEither) return by_name;
  if (rows.difference_rows) return FileKind::kDifference;
  if (rows.earliest_date != 0 && rows.latest_date != 0 &&
      (DayOf(rows.latest_date) - DayOf(rows.earliest_date)).count() > kMostDaysInDifferences) {
    return FileKind::kFull;
  }
  return FileKind::kEither;
}
