/*
 * Turns one CSV record's fields into integers, dates and UTF-8 text, with plain parsing functions
 * doing the checks and RowFields adding the reason for a refusal. HasColumns has to pass before
 * the other readers run, since Raw indexes the fields without a bounds check. Refusals write to
 * the single RowProblem the caller lent, which the constructor resets and a successful read leaves
 * untouched. Zero stands for an absent or unusable number or date, so a caller goes by the
 * returned bool to tell an empty date from a bad one.
 */
#include "row_fields.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "core/check_digit.h"
#include "text/cp932_table.h"

namespace {

bool AllDigits(std::string_view text) {
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Has no overflow check and takes each character as a digit, so callers bound the length and run
// AllDigits first; 13 digits fit easily in 64 bits.
std::uint64_t DigitsValue(std::string_view digits) {
  std::uint64_t value = 0;
  for (const char c : digits) value = value * 10 + static_cast<unsigned>(c - '0');
  return value;
}

bool IsLeapYear(std::uint64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// A date field: empty, or YYYY-MM-DD of a day of the calendar (year 1 on).
enum class DateReading { kGood, kNotYyyyMmDd, kNoSuchDay };
DateReading ReadDate(std::string_view text, std::uint32_t& date) {
  date = 0;
  if (text.empty()) return DateReading::kGood;
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return DateReading::kNotYyyyMmDd;
  const std::string_view year = text.substr(0, 4), month = text.substr(5, 2), day = text.substr(8, 2);
  if (!AllDigits(year) || !AllDigits(month) || !AllDigits(day)) return DateReading::kNotYyyyMmDd;
  const std::uint64_t y = DigitsValue(year), m = DigitsValue(month), d = DigitsValue(day);
  if (y == 0 || m < 1 || m > 12) return DateReading::kNoSuchDay;
  constexpr std::uint64_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // For 2024-02-30 this gives 28 + 1 = 29 days, so day 30 is refused as kNoSuchDay.
  const std::uint64_t days = kDays[m - 1] + (m == 2 && IsLeapYear(y) ? 1 : 0);
  if (d < 1 || d > days) return DateReading::kNoSuchDay;
  // Packed so that integer order is calendar order: 2024-02-29 becomes 20240229, and year 9999
  // still fits 32 bits.
  date = static_cast<std::uint32_t>(y * 10000 + m * 100 + d);
  return DateReading::kGood;
}

// A quoted field's content with its doubled quotes made single.
void AppendUnquoted(std::string_view field, std::string& out) {
  for (std::size_t i = 0; i < field.size(); ++i) {
    out += field[i];
    // Skips the second quote of a pair, so a""b gives a"b, while a lone quote is kept.
    if (field[i] == '"' && i + 1 < field.size() && field[i + 1] == '"') ++i;
  }
}

// A field's content in code page 932 as UTF-8, doubled quotes made single,
// in one pass; false at a byte that is not a character.
bool AppendCp932AsUtf8(std::string_view field, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + 3 * field.size());  // a byte or a pair becomes at most 3
  char* to = out.data() + start;
  const auto* bytes = reinterpret_cast<const unsigned char*>(field.data());
  const std::size_t n = field.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char b = bytes[i];
    // Quotes are looked for only where a character starts: the second byte of a pair can also be
    // below 0x80 and is stepped over with its lead byte.
    if (b < 0x80) {
      *to++ = static_cast<char>(b);
      i += b == '"' && i + 1 < n && bytes[i + 1] == '"' ? 2 : 1;
      continue;
    }
    char16_t unit = 0;
    const std::size_t length = cp932::DecodeAt(bytes + i, bytes + n, unit);
    if (length == 0) {
      out.resize(start);
      return false;
    }
    // A char16_t needs three bytes at most: U+3042 becomes E3 81 82.
    if (unit < 0x80) {
      *to++ = static_cast<char>(unit);
    } else if (unit < 0x800) {
      *to++ = static_cast<char>(0xC0 | unit >> 6);
      *to++ = static_cast<char>(0x80 | (unit & 0x3F));
    } else {
      *to++ = static_cast<char>(0xE0 | unit >> 12);
      *to++ = static_cast<char>(0x80 | (unit >> 6 & 0x3F));
      *to++ = static_cast<char>(0x80 | (unit & 0x3F));
    }
    i += length;
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
  return true;
}

}  // namespace

std::uint64_t ParseCorporateNumber(std::string_view digits) {
  if (digits.size() != 13 || !AllDigits(digits)) return 0;
  // The first digit is the check digit of the other 12. The function gets a bare pointer, so the
  // length test above has to come first.
  if (digits[0] - '0' != CheckDigitOfAsciiDigits(digits.data() + 1)) return 0;
  return DigitsValue(digits);
}

std::string NumberDigits(std::uint64_t number) {
  std::string digits(13, '0');
  for (std::size_t i = 13; i-- > 0; number /= 10) digits[i] = static_cast<char>('0' + number % 10);
  return digits;
}

std::string RegistrationNumberText(std::uint64_t number) {
  std::string text(1, 'T');  // appended: g++ 12 warns falsely on "T" + a string for Windows
  text += NumberDigits(number);
  return text;
}

std::string DateText(std::uint32_t date) {
  if (date == 0) return {};
  char text[16];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u", date / 10000, date / 100 % 100, date % 100);
  return text;
}

RowFields::RowFields(const Record& record, Encoding encoding, RowProblem& why)
    : record_(record), encoding_(encoding), why_(why) {
  why_ = RowProblem{};
  why_.encoding = encoding;
}

// Always false, so a reader can end in its test || Refuse(...). It leaves why_.column alone;
// readers that report a column set it, 1-based, before calling.
bool RowFields::Refuse(RowProblem::Kind kind, std::size_t column) {
  why_.kind = kind;
  why_.text = CsvFieldText(encoding_, Raw(column));
  return false;
}

bool RowFields::HasColumns(std::size_t columns) {
  using Kind = RowProblem::Kind;
  if (record_.overlong || record_.broken_quote) {
    why_.kind = record_.overlong ? Kind::kOverlong : Kind::kBrokenQuote;
    return false;
  }
  if (record_.fields.size() != columns) {
    why_.kind = Kind::kColumns;
    why_.count = record_.fields.size();
    why_.column = columns;
    return false;
  }
  return true;
}

bool RowFields::Number(std::size_t column, std::uint64_t& number) {
  number = ParseCorporateNumber(Raw(column));
  return number != 0 || Refuse(RowProblem::Kind::kBadNumber, column);
}

bool RowFields::RegistrationNumber(std::size_t column, std::uint64_t& number) {
  const std::string_view field = Raw(column);
  number = 0;
  // Written without its T (as a spreadsheet may leave it), it is named so.
  if (!field.empty() && !field.starts_with('T')) return Refuse(RowProblem::Kind::kRegistrationWithoutT, column);
  // The min keeps substr from throwing on an empty field, which then fails the length test and is
  // refused as kBadRegistrationNumber.
  number = ParseCorporateNumber(field.substr(std::min<std::size_t>(1, field.size())));
  return number != 0 || Refuse(RowProblem::Kind::kBadRegistrationNumber, column);
}

bool RowFields::Date(std::size_t column, std::uint32_t& date) {
  const DateReading reading = ReadDate(Raw(column), date);
  if (reading == DateReading::kGood) return true;
  why_.column = column + 1;
  return Refuse(reading == DateReading::kNoSuchDay ? RowProblem::Kind::kNoSuchDate : RowProblem::Kind::kBadDate, column);
}

// Takes the value Date has already read, where 0 can only mean empty once Date returned true. The
// problem's column names the missing date, its text the process field.
bool RowFields::Needs(std::size_t column, std::uint32_t date, std::size_t process_column) {
  if (date != 0) return true;
  why_.column = column + 1;
  return Refuse(RowProblem::Kind::kMissingDate, process_column);
}

bool RowFields::Code(std::size_t column, std::size_t digits, bool may_be_empty, std::uint32_t& code,
                     std::span<const std::uint32_t> allowed) {
  const std::string_view text = Raw(column);
  code = 0;
  bool good = text.empty() ? may_be_empty : text.size() <= digits && AllDigits(text);
  if (good && !text.empty()) {
    code = static_cast<std::uint32_t>(DigitsValue(text));
    // Compared as values, so 01 matches an allowed 1. A number refused here stays in `code`; an
    // empty field is not held against the list.
    good = allowed.empty() || std::find(allowed.begin(), allowed.end(), code) != allowed.end();
  }
  if (good) return true;
  why_.column = column + 1;
  return Refuse(RowProblem::Kind::kBadCode, column);
}

bool RowFields::Texts(std::span<const std::size_t> columns, std::span<std::string_view> texts, std::string& converted) {
  // Where each converted text lies in `converted`, taken as views only once
  // all are in, as it may grow; length + 1, so that 0 means unconverted.
  std::array<std::pair<std::size_t, std::size_t>, 8> spans{};
  if (columns.size() > spans.size() || texts.size() != columns.size()) return false;
  converted.clear();
  const bool utf8 = encoding_ == Encoding::kUtf8;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const std::string_view field = Raw(columns[i]);
    // The text kept must be valid; codes, numbers and dates are checked as
    // ASCII, and the columns not kept are not looked at.
    if (utf8 && !IsValidText(encoding_, field)) {
      why_.kind = RowProblem::Kind::kBadBytes;
      why_.column = columns[i] + 1;
      return false;
    }
    if (utf8 && field.find('"') == std::string_view::npos) {
      // Points into the record's own bytes, so this view lasts only as long as they do.
      texts[i] = field;
      continue;
    }
    const std::size_t start = converted.size();
    if (utf8) {
      AppendUnquoted(field, converted);
    } else if (!AppendCp932AsUtf8(field, converted)) {
      why_.kind = RowProblem::Kind::kBadBytes;
      why_.column = columns[i] + 1;
      return false;
    }
    // An empty field converted at offset 0 is stored as {0, 1}, which the + 1 keeps apart from the
    // {0, 0} of a field not converted.
    spans[i] = {start, converted.size() - start + 1};
  }
  std::size_t size = 0;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (spans[i].second != 0) texts[i] = std::string_view(converted).substr(spans[i].first, spans[i].second - 1);
    size += texts[i].size();
  }
  // The limit counts bytes after conversion, and exactly kMostRowText passes. `texts` is already
  // filled when this refuses.
  if (size > kMostRowText) {
    why_.kind = RowProblem::Kind::kTooMuchText;
    why_.count = kMostRowText;
    return false;
  }
  return true;
}
