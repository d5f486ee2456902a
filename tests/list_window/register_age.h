#pragma once

// What 「登録簿」's 状態 says of an imported register whose data is of `date`
// (YYYY-MM-DD): its age by the calendar, and past the 40 days the NTA lists
// its difference files, that it needs a full download.

#include <chrono>
#include <string>

inline std::string StateOfDataDated(const std::string& date) {
  using namespace std::chrono;
  const year_month_day ymd{year{std::stoi(date.substr(0, 4))}, month{static_cast<unsigned>(std::stoi(date.substr(5, 2)))},
                           day{static_cast<unsigned>(std::stoi(date.substr(8, 2)))}};
  const auto age = (floor<days>(system_clock::now()) - sys_days(ymd)).count();
  const std::string ago = age == 0 ? "今日" : std::to_string(age) + "日前";
  return age > 40 ? "全件の取り込みが必要（" + ago + "）" : "取り込み済み（" + ago + "）";
}
