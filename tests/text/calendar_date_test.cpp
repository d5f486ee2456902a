#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "text/calendar_date.h"

namespace {

struct Case {
  const char* input;
  std::uint32_t date;  // 0: nothing is read
};

const Case kCases[] = {
    // Each shape, with white space around it.
    {"2026-11-01", 20261101},
    {"2026/11/1", 20261101},
    {"2026.11.1", 20261101},
    {"20261101", 20261101},
    {"2026年11月1日", 20261101},
    {"2026年11月01日", 20261101},
    {" \t2026-11-01\r\n", 20261101},
    {"\u30002026/11/01\u3000", 20261101},
    {"２０２６／１１／０１", 20261101},
    {"２０２６－１１－０１", 20261101},
    {"２０２６年１１月１日", 20261101},
    {"2026-11-01 00:00:00", 20261101},
    {"2026/11/01 0:00", 20261101},
    {"2026-11-01T09:30:15.250", 20261101},
    {"2026-11-01 23:59:59", 20261101},
    {"2024-02-29", 20240229},
    {"2000-02-29", 20000229},
    {"0001-01-01", 10101},
    // Eras.
    {"令和8年11月1日", 20261101},
    {"令和元年5月1日", 20190501},
    {"R8.11.1", 20261101},
    {"R8/11/1", 20261101},
    {"r8.11.1", 20261101},
    {"R08.11.01", 20261101},
    {"Ｒ８．１１．１", 20261101},
    {"H31/4/30", 20190430},
    {"H31.4.30", 20190430},
    {"h31.4.30 12:00", 20190430},
    {"平成元年1月8日", 19890108},
    {"昭和64年1月7日", 19890107},
    // Each era's first and last day, and the days just outside.
    {"R1.5.1", 20190501},
    {"令和1年4月30日", 0},
    {"令和0年5月1日", 0},
    {"H1.1.8", 19890108},
    {"H1.1.7", 0},
    {"S64.1.7", 19890107},
    {"S64.1.8", 0},
    {"S1.12.25", 19261225},
    {"S1.12.24", 0},
    {"R1.4.30", 0},
    // 平成 went on being written after it ended, on forms printed before;
    // 昭和 did not.
    {"平成31年5月1日", 20190501},
    {"H31.5.1", 20190501},
    {"平成32年1月1日", 20200101},
    {"H32.2.29", 20200229},
    {"H33.2.29", 0},
    {"平成三十二年一月一日", 20200101},
    // A day of the week after the date, where it agrees.
    {"2026年11月1日(日)", 20261101},
    {"2026年11月1日（日）", 20261101},
    {"2026年11月1日 (日)", 20261101},
    {"2026年11月1日\u3000（日）", 20261101},
    {"2026年11月1日(日曜)", 20261101},
    {"2026年11月1日(日曜日)", 20261101},
    {"2026/11/01(日)", 20261101},
    {"2026-11-01(日)", 20261101},
    {"20261101(日)", 20261101},
    {"２０２６／１１／０１（日）", 20261101},
    {"令和8年11月1日(日)", 20261101},
    {"R8.11.1(日)", 20261101},
    {"2026/11/01(日) 10:00", 20261101},
    {"2024-02-29(木)", 20240229},
    {"令和元年5月1日(水)", 20190501},
    {"H31.5.1(水)", 20190501},
    // Kanji numerals: digit by digit, or with 十.
    {"令和八年十一月一日", 20261101},
    {"令和元年五月一日", 20190501},
    {"令和元年十月十日", 20191010},
    {"平成三十一年四月三十日", 20190430},
    {"令和八年十二月三十一日", 20261231},
    {"令和八年二月二十日", 20260220},
    {"令和八年十一月二十一日(土)", 20261121},
    {"令和8年十一月1日", 20261101},
    {"二〇二六年十一月一日", 20261101},
    {"二〇二六年一一月一日", 20261101},
    {"二〇二六年十一月一日（日）", 20261101},
    {"R八.十一.一", 20261101},
    // Days that do not exist.
    {"2026-02-30", 0},
    {"2025-02-29", 0},
    {"1900-02-29", 0},
    {"2026-13-01", 0},
    {"2026-11-00", 0},
    {"2026-04-31", 0},
    {"0000-01-01", 0},
    {"00000101", 0},
    {"20261301", 0},
    {"2026-11-01 24:00", 0},
    {"2026-11-01 12:60", 0},
    {"2026-11-01 12:00:60", 0},
    // Other shapes, guessed at by nobody.
    {"", 0},
    {" \u3000 ", 0},
    {"tomorrow", 0},
    {"2026-11", 0},
    {"11/1/2026", 0},
    {"26/11/1", 0},
    {"46000", 0},
    {"202611011", 0},
    {"2026/11-01", 0},
    {"2026-011-01", 0},
    {"2026 - 11 - 01", 0},
    {"2026年11月1", 0},
    {"2026年11-1", 0},
    {"2026-11-01x", 0},
    {"2026-11-01 12", 0},
    {"2026-11-01 12:5", 0},
    {"2026-11-01 12:00:00.", 0},
    {"2026-11-0100:00", 0},
    {"\xFF" "2026-11-01", 0},
    {"٢٠٢٦-١١-٠١", 0},
    {"R8", 0},
    {"R100.1.1", 0},
    {"X8.11.1", 0},
    {"令和8年11月1", 0},
    {"2019-02-29", 0},
    // A day of the week that is not the date's, or not written whole.
    {"2026年11月1日(月)", 0},
    {"2026/11/01(土)", 0},
    {"2026-11-01(月)", 0},
    {"令和八年十一月一日(月)", 0},
    {"2026年11月1日(日", 0},
    {"2026年11月1日()", 0},
    {"2026年11月1日(X)", 0},
    {"2026年11月1日(Sun)", 0},
    {"2026年11月1日(日曜曜)", 0},
    {"2026年11月1日(日)(日)", 0},
    {"2026年11月1日 日", 0},
    {"2025-02-29(土)", 0},
    {"(日)2026年11月1日", 0},
    // Kanji numerals that are no number, or no date.
    {"令和八年十一月三十一日", 0},
    {"令和八年十三月一日", 0},
    {"令和八年一十一月一日", 0},
    {"令和八年二十〇月一日", 0},
    {"令和八年十一月二十一一日", 0},
    {"令和八年十一月十十日", 0},
    {"令和百年一月一日", 0},
    {"令和〇年五月一日", 0},
    {"令和一〇〇年一月一日", 0},
    {"二〇二六年十一月〇日", 0},
    {"二十六年十一月一日", 0},
    {"二〇二六", 0},
    {"二〇二六一一〇一", 0},
    {"2026-11-01 十:00", 0},
    {"令和元", 0},
};

TEST(CalendarDate, ReadsEachShapeAndNothingElse) {
  for (const Case& c : kCases) {
    EXPECT_EQ(ReadCalendarDate(c.input).value_or(0), c.date) << '"' << c.input << '"';
  }
}

// Every day of fifty years with each day of the week after it: its own is
// read, the six others refused. The days are counted on from one Sunday,
// apart from how the reader finds them.
TEST(CalendarDate, ADayOfTheWeekMustBeTheDatesOwn) {
  constexpr const char* kDays[] = {"日", "月", "火", "水", "木", "金", "土"};
  constexpr unsigned kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  unsigned weekday = 1;  // 1990-01-01 was a Monday
  for (unsigned year = 1990; year < 2040; ++year) {
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    for (unsigned month = 1; month <= 12; ++month) {
      const unsigned days = kMonthDays[month - 1] + (month == 2 && leap ? 1 : 0);
      for (unsigned day = 1; day <= days; ++day, weekday = (weekday + 1) % 7) {
        const std::string date = std::to_string(year) + "/" + std::to_string(month) + "/" + std::to_string(day);
        for (unsigned written = 0; written < 7; ++written) {
          const std::uint32_t read = ReadCalendarDate(date + "(" + kDays[written] + ")").value_or(0);
          const std::uint32_t expected = written == weekday ? year * 10000 + month * 100 + day : 0;
          if (read != expected) {
            ADD_FAILURE() << date << "(" << kDays[written] << ") read as " << read;
            return;
          }
        }
      }
    }
  }
  EXPECT_EQ(weekday, 0u);  // 2040-01-01 is a Sunday
}

// What a date beside another day of the week would be, to say why it is
// refused; nothing for any other text.
TEST(CalendarDate, ADateBesideAnotherDayOfTheWeekIsToldApart) {
  const Case cases[] = {
      {"2026年11月1日(月)", 20261101}, {"令和八年十一月一日（土曜日）", 20261101}, {"2026/11/01(火) 10:00", 20261101},
      {"2026年11月1日(日)", 0},        {"2026年11月1日", 0},                     {"2026年11月31日(月)", 0},
      {"2026年11月1日(X)", 0},         {"tomorrow", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateBesideAnotherDayOfWeek(c.input).value_or(0), c.date) << '"' << c.input << '"';
  }
}

TEST(CalendarDate, TextIsIsoAndReadsBack) {
  const struct {
    std::uint32_t date;
    const char* text;
  } cases[] = {{20261101, "2026-11-01"}, {10101, "0001-01-01"}, {99991231, "9999-12-31"}, {0, ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(CalendarDateText(c.date), c.text);
    EXPECT_EQ(ReadCalendarDate(c.text).value_or(0), c.date) << c.text;
  }
}

TEST(CalendarDate, TodayIsADay) {
  const std::uint32_t today = TodaysDate();
  EXPECT_EQ(ReadCalendarDate(CalendarDateText(today)).value_or(0), today);
  EXPECT_GE(today, 20240101u);
}

}  // namespace
