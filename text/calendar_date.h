#pragma once

// Dates as spreadsheets and their exports hold them, for invoice dates: a
// calendar date is YYYYMMDD in one integer (20261101), 0 for none.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Reads one date from UTF-8 text, surrounding white space (U+3000 too)
// ignored. The shapes: 2026-11-01, 2026/11/1, 2026.11.1, 20261101,
// 2026年11月1日, and in a Japanese era 令和8年11月1日, 令和元年5月1日, R8.11.1,
// H31/4/30 (letters in either case); digits, letters and separators may be
// full-width; years, months and days may be kanji numerals (令和八年十一月一日,
// 二〇二六年十一月一日). 平成 goes on after its end, as forms printed before
// it were filled in (平成31年5月1日 is 2019-05-01, 平成32年 2020). The day of
// the week may follow, as offices write it (2026年11月1日(日), （日曜）), and
// then a time of day (2026-11-01 00:00:00, 2026/11/01 0:00,
// 2026-11-01T09:30). Nothing is guessed: a date that does not exist, a day
// before its era began or after 昭和 ended, a day of the week that is not the
// date's, a two-digit year outside an era, or any other shape gives nullopt.
std::optional<std::uint32_t> ReadCalendarDate(std::string_view utf8);

// Where `utf8` would be a date but for the day of the week beside it, which
// is not the date's (2026年11月3日(水), a Tuesday): that date, to say why it
// is refused; else nullopt.
std::optional<std::uint32_t> DateBesideAnotherDayOfWeek(std::string_view utf8);

// "2026-11-01"; empty for 0.
std::string CalendarDateText(std::uint32_t yyyymmdd);

// Today in the local time zone.
std::uint32_t TodaysDate();
