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
// full-width. A time of day may follow (2026-11-01 00:00:00, 2026/11/01 0:00,
// 2026-11-01T09:30). Nothing is guessed: a date that does not exist, a day
// outside its era, a two-digit year outside an era, or any other shape gives
// nullopt.
std::optional<std::uint32_t> ReadCalendarDate(std::string_view utf8);

// "2026-11-01"; empty for 0.
std::string CalendarDateText(std::uint32_t yyyymmdd);

// Today in the local time zone.
std::uint32_t TodaysDate();
