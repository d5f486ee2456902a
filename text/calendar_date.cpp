#include "calendar_date.h"

#include <ctime>
#include <string>

#include "encoding.h"

namespace {

constexpr char32_t kIdeographicSpace = U'\u3000';

bool IsSpace(char32_t c) {
  return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n' || c == U'\u00A0' || c == kIdeographicSpace;
}

// The text as code points, full-width ASCII (０, ／, Ｒ, ：, ...) folded to
// ASCII and the white space around it dropped; nullopt if not UTF-8.
std::optional<std::u32string> Folded(std::string_view utf8) {
  std::u32string text;
  const bool valid = Decode(Encoding::kUtf8, utf8, [&](char32_t c) {
    text.push_back(c >= U'\uFF01' && c <= U'\uFF5E' ? c - 0xFEE0 : c);
  });
  if (!valid) return std::nullopt;
  const auto first = text.find_first_not_of(U" \t\r\n\u00A0\u3000");
  if (first == std::u32string::npos) return std::u32string();
  return text.substr(first, text.find_last_not_of(U" \t\r\n\u00A0\u3000") - first + 1);
}

class Cursor {
 public:
  explicit Cursor(std::u32string_view text) : rest_(text) {}

  bool Done() const { return rest_.empty(); }
  char32_t Peek() const { return rest_.empty() ? 0 : rest_.front(); }

  bool Take(char32_t c) {
    if (Peek() != c) return false;
    rest_.remove_prefix(1);
    return true;
  }

  bool Take(std::u32string_view word) {
    if (!rest_.starts_with(word)) return false;
    rest_.remove_prefix(word.size());
    return true;
  }

  bool SkipSpace() {
    const auto before = rest_.size();
    while (!rest_.empty() && IsSpace(rest_.front())) rest_.remove_prefix(1);
    return rest_.size() != before;
  }

  // The whole run of ASCII digits here, possibly empty.
  std::u32string_view Digits() {
    std::size_t n = 0;
    while (n < rest_.size() && rest_[n] >= U'0' && rest_[n] <= U'9') ++n;
    const auto digits = rest_.substr(0, n);
    rest_.remove_prefix(n);
    return digits;
  }

  // A number of `min` to `max` digits, nothing where the run is shorter or longer.
  std::optional<unsigned> Number(std::size_t min, std::size_t max) {
    const auto digits = Digits();
    if (digits.size() < min || digits.size() > max) return std::nullopt;
    return ValueOf(digits);
  }

  // A year, month or day: as Number, or in kanji numerals (KanjiNumber).
  std::optional<unsigned> DatePart(std::size_t min, std::size_t max) {
    return StartsKanjiNumber() ? KanjiNumber(min, max) : Number(min, max);
  }

  bool StartsKanjiNumber() const { return KanjiDigit(Peek()) || Peek() == U'十'; }

  // Kanji numerals as dates are written in them: digit by digit (二〇二六,
  // 八, 一一), `min` to `max` of them, or below a hundred with 十 (十, 二十,
  // 十一, 三十一) where two digits may stand.
  std::optional<unsigned> KanjiNumber(std::size_t min, std::size_t max) {
    std::size_t n = 0;
    unsigned value = 0;
    for (; n < rest_.size() && KanjiDigit(rest_[n]); ++n) value = value * 10 + *KanjiDigit(rest_[n]);
    if (n < rest_.size() && rest_[n] == U'十') {
      // 二十一: one digit of two to nine before 十, one of one to nine after.
      if (max != 2 || n > 1 || (n == 1 && value < 2)) return std::nullopt;
      const unsigned tens = n == 1 ? value : 1;
      const std::optional<unsigned> ones = n + 1 < rest_.size() ? KanjiDigit(rest_[n + 1]) : std::nullopt;
      const bool has_ones = ones.has_value() && *ones != 0;
      rest_.remove_prefix(n + 1 + (has_ones ? 1 : 0));
      if (KanjiDigit(Peek()) || Peek() == U'十') return std::nullopt;  // 二十一一
      return tens * 10 + (has_ones ? *ones : 0);
    }
    if (n < min || n > max) return std::nullopt;
    rest_.remove_prefix(n);
    return value;
  }

  static std::optional<unsigned> KanjiDigit(char32_t c) {
    constexpr std::u32string_view kDigits = U"〇一二三四五六七八九";
    const std::size_t at = kDigits.find(c);
    if (at == std::u32string_view::npos) return std::nullopt;
    return static_cast<unsigned>(at);
  }

  static unsigned ValueOf(std::u32string_view digits) {
    unsigned value = 0;
    for (const char32_t d : digits) value = value * 10 + static_cast<unsigned>(d - U'0');
    return value;
  }

 private:
  std::u32string_view rest_;
};

struct Era {
  std::u32string_view name;
  char32_t letter;      // upper case; lower case is read too
  unsigned year_zero;   // the Gregorian year before the era's year 1
  std::uint32_t first;  // first and last day, YYYYMMDD
  std::uint32_t last;   // 0: its years go on counting after its end
};

// Offices went on filling in forms printed with 平成 after the era ended,
// and such dates were taken: 平成31年5月1日 is 2019-05-01, 平成32年 is 2020.
constexpr Era kEras[] = {
    {U"令和", U'R', 2018, 20190501, 0},
    {U"平成", U'H', 1988, 19890108, 0},
    {U"昭和", U'S', 1925, 19261225, 19890107},
};

const Era* TakeEra(Cursor& at) {
  for (const Era& era : kEras) {
    if (at.Take(era.name) || at.Take(era.letter) || at.Take(era.letter + (U'a' - U'A'))) return &era;
  }
  return nullptr;
}

bool IsLeapYear(unsigned year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

unsigned DaysIn(unsigned year, unsigned month) {
  constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<std::uint32_t> Checked(unsigned year, unsigned month, unsigned day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysIn(year, month)) {
    return std::nullopt;
  }
  return year * 10000 + month * 100 + day;
}

// Month and day after the year: "-11-01", "/11/1", ".11.1" (one separator
// throughout) or "年11月1日".
std::optional<std::uint32_t> MonthAndDay(Cursor& at, unsigned year) {
  const char32_t separator = at.Peek();
  const bool kanji = separator == U'年';
  if (!kanji && separator != U'-' && separator != U'/' && separator != U'.') return std::nullopt;
  at.Take(separator);
  const auto month = at.DatePart(1, 2);
  if (!month || !at.Take(kanji ? U'月' : separator)) return std::nullopt;
  const auto day = at.DatePart(1, 2);
  if (!day || (kanji && !at.Take(U'日'))) return std::nullopt;
  return Checked(year, *month, *day);
}

std::optional<std::uint32_t> EraDate(Cursor& at, const Era& era) {
  const auto year = at.Take(U'元') ? std::optional<unsigned>(1) : at.DatePart(1, 2);
  if (!year) return std::nullopt;
  const auto date = MonthAndDay(at, era.year_zero + *year);
  if (!date || *date < era.first || (era.last != 0 && *date > era.last)) return std::nullopt;
  return date;
}

std::optional<std::uint32_t> GregorianDate(Cursor& at) {
  if (at.StartsKanjiNumber()) {  // 二〇二六年十一月一日
    const auto year = at.KanjiNumber(4, 4);
    return year ? MonthAndDay(at, *year) : std::nullopt;
  }
  const auto digits = at.Digits();
  if (digits.size() == 8) {
    return Checked(Cursor::ValueOf(digits.substr(0, 4)), Cursor::ValueOf(digits.substr(4, 2)),
                   Cursor::ValueOf(digits.substr(6, 2)));
  }
  if (digits.size() != 4) return std::nullopt;
  return MonthAndDay(at, Cursor::ValueOf(digits));
}

// 0 for Sunday to 6 for Saturday.
unsigned DayOfWeek(std::uint32_t yyyymmdd) {
  constexpr unsigned kMonthOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  const unsigned month = yyyymmdd / 100 % 100, day = yyyymmdd % 100;
  const unsigned year = yyyymmdd / 10000 - (month < 3 ? 1 : 0);
  return (year + year / 4 - year / 100 + year / 400 + kMonthOffsets[month - 1] + day) % 7;
}

// "(日)", " （日）", "(日曜)", "(日曜日)" after the date: the day of the week
// it is. False where one is written and is not the date's (unless
// `any_day`), or is not written whole; true, taking nothing, where none is
// written.
bool DayOfWeekAgrees(Cursor& at, std::uint32_t date, bool any_day) {
  Cursor after = at;
  after.SkipSpace();
  if (!after.Take(U'(')) return true;
  constexpr std::u32string_view kDays = U"日月火水木金土";
  const std::size_t day = kDays.find(after.Peek());
  if (day == std::u32string_view::npos || (day != DayOfWeek(date) && !any_day)) return false;
  after.Take(kDays[day]);
  if (after.Take(U'曜')) after.Take(U'日');
  if (!after.Take(U')')) return false;
  at = after;
  return true;
}

// " 0:00", " 00:00:00", "T09:30:15.000": hours, minutes, and seconds with an
// optional fraction, each in range.
bool TimeOfDay(Cursor& at) {
  if (!at.Take(U'T') && !at.SkipSpace()) return false;
  const auto hours = at.Number(1, 2);
  if (!hours || *hours > 23 || !at.Take(U':')) return false;
  const auto minutes = at.Number(2, 2);
  if (!minutes || *minutes > 59) return false;
  if (at.Take(U':')) {
    const auto seconds = at.Number(2, 2);
    if (!seconds || *seconds > 59) return false;
    if (at.Take(U'.') && at.Digits().empty()) return false;
  }
  return at.Done();
}

// Whether `text` is 2026-11-01 in ASCII, as most exports write it, read
// here without decoding into `date` (nullopt where that day does not exist).
bool ReadIsoDate(std::string_view text, std::optional<std::uint32_t>& date) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  unsigned values[3] = {};
  const std::size_t starts[3] = {0, 5, 8}, ends[3] = {4, 7, 10};
  for (int part = 0; part < 3; ++part) {
    for (std::size_t i = starts[part]; i < ends[part]; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      values[part] = values[part] * 10 + static_cast<unsigned>(text[i] - '0');
    }
  }
  date = Checked(values[0], values[1], values[2]);
  return true;
}

// The date `utf8` gives; `any_day`: whatever day of the week stands beside it.
std::optional<std::uint32_t> ReadDate(std::string_view utf8, bool any_day) {
  if (std::optional<std::uint32_t> date; ReadIsoDate(utf8, date)) return date;
  const auto text = Folded(utf8);
  if (!text) return std::nullopt;
  Cursor at(*text);
  const Era* era = TakeEra(at);
  const auto date = era ? EraDate(at, *era) : GregorianDate(at);
  if (!date || !DayOfWeekAgrees(at, *date, any_day) || !(at.Done() || TimeOfDay(at))) return std::nullopt;
  return date;
}

}  // namespace

std::optional<std::uint32_t> ReadCalendarDate(std::string_view utf8) { return ReadDate(utf8, false); }

std::optional<std::uint32_t> DateBesideAnotherDayOfWeek(std::string_view utf8) {
  if (ReadDate(utf8, false)) return std::nullopt;
  return ReadDate(utf8, true);
}

std::string CalendarDateText(std::uint32_t yyyymmdd) {
  if (yyyymmdd == 0) return {};
  std::string text = "0000-00-00";
  const unsigned year = yyyymmdd / 10000, month = yyyymmdd / 100 % 100, day = yyyymmdd % 100;
  auto put = [&](std::size_t end, unsigned value, int width) {
    for (int i = 1; i <= width; ++i, value /= 10) text[end - i] = static_cast<char>('0' + value % 10);
  };
  put(4, year, 4);
  put(7, month, 2);
  put(10, day, 2);
  return text;
}

std::uint32_t TodaysDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return static_cast<std::uint32_t>((local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday);
}
