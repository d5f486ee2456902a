#include "nta_row.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "core/check_digit.h"
#include "cp932_table.h"

namespace {

bool AllDigits(std::string_view text) {
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::uint64_t DigitsValue(std::string_view digits) {
  std::uint64_t value = 0;
  for (const char c : digits) value = value * 10 + static_cast<unsigned>(c - '0');
  return value;
}

// A date field: empty, or YYYY-MM-DD.
bool ReadDate(std::string_view text, std::uint32_t& date) {
  date = 0;
  if (text.empty()) return true;
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  const std::string_view year = text.substr(0, 4), month = text.substr(5, 2), day = text.substr(8, 2);
  if (!AllDigits(year) || !AllDigits(month) || !AllDigits(day)) return false;
  date = static_cast<std::uint32_t>(DigitsValue(year) * 10000 + DigitsValue(month) * 100 + DigitsValue(day));
  return true;
}

// A code field of up to `digits` digits; empty is 0 where allowed.
bool ReadCode(std::string_view text, std::size_t digits, bool may_be_empty, std::uint32_t& code) {
  code = 0;
  if (text.empty()) return may_be_empty;
  if (text.size() > digits || !AllDigits(text)) return false;
  code = static_cast<std::uint32_t>(DigitsValue(text));
  return true;
}

// A quoted field's content with its doubled quotes made single.
bool AppendUnquoted(std::string_view field, std::string& out) {
  for (std::size_t i = 0; i < field.size(); ++i) {
    out += field[i];
    if (field[i] == '"' && i + 1 < field.size() && field[i + 1] == '"') ++i;
  }
  return true;
}

// A field's content in code page 932 as UTF-8, doubled quotes made single,
// in one pass; false at a byte that is not a character.
bool AppendCp932AsUtf8(std::string_view field, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + 3 * field.size());  // a byte or a pair becomes at most 3
  char* to = out.data() + start;
  const auto* bytes = reinterpret_cast<const unsigned char*>(field.data());
  const std::size_t n = field.size();
  const auto three = [&to](char32_t cp) {
    to[0] = static_cast<char>(0xE0 | cp >> 12);
    to[1] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    to[2] = static_cast<char>(0x80 | (cp & 0x3F));
    to += 3;
  };
  for (std::size_t i = 0; i < n;) {
    const unsigned char b = bytes[i];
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
    if (unit < 0x80) {
      *to++ = static_cast<char>(unit);
    } else if (unit < 0x800) {
      *to++ = static_cast<char>(0xC0 | unit >> 6);
      *to++ = static_cast<char>(0x80 | (unit & 0x3F));
    } else {
      three(unit);
    }
    i += length;
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
  return true;
}

}  // namespace

std::uint64_t ParseCorporateNumber(std::string_view digits) {
  if (digits.size() != 13 || !AllDigits(digits)) return 0;
  if (digits[0] - '0' != CheckDigitOfAsciiDigits(digits.data() + 1)) return 0;
  return DigitsValue(digits);
}

std::string NumberDigits(std::uint64_t number) {
  std::string digits(13, '0');
  for (std::size_t i = 13; i-- > 0; number /= 10) digits[i] = static_cast<char>('0' + number % 10);
  return digits;
}

std::string DateText(std::uint32_t date) {
  if (date == 0) return {};
  char text[16];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u", date / 10000, date / 100 % 100, date % 100);
  return text;
}

bool NtaRowReader::Read(const Record& record, Encoding encoding, NtaRow& row, RowProblem& why) {
  using Kind = RowProblem::Kind;
  why = RowProblem{};
  why.encoding = encoding;
  if (record.overlong || record.broken_quote) {
    why.kind = record.overlong ? Kind::kOverlong : Kind::kBrokenQuote;
    return false;
  }
  if (record.fields.size() != kNtaColumns) {
    why.kind = Kind::kColumns;
    why.count = record.fields.size();
    return false;
  }
  // Codes, numbers and dates are ASCII in either encoding; text in UTF-8
  // without doubled quotes is taken as it stands, the rest converted.
  const auto raw = [&](std::size_t column) {
    const auto [from, to] = record.fields[column];
    return CsvFieldUnquoted(encoding, record.bytes.substr(from, to - from));
  };
  converted_.clear();
  std::array<std::pair<std::size_t, std::size_t>, 6> spans{};  // of converted_, where converted
  std::array<std::string_view, 6> texts{};
  using namespace nta_column;
  constexpr std::array<std::size_t, 6> kTextColumns = {kName, kFurigana, kPrefectureName, kCityName, kStreetNumber,
                                                       kAddressOutside};
  for (std::size_t i = 0; i < kTextColumns.size(); ++i) {
    const std::string_view field = raw(kTextColumns[i]);
    // The text kept must be valid; codes, numbers and dates are checked as
    // ASCII below, and the columns not kept are not looked at.
    const bool utf8 = encoding == Encoding::kUtf8;
    if (utf8 && !IsValidText(encoding, field)) {
      why.kind = Kind::kBadBytes;
      why.column = kTextColumns[i] + 1;
      return false;
    }
    if (utf8 && field.find('"') == std::string_view::npos) {
      texts[i] = field;
      continue;
    }
    const std::size_t start = converted_.size();
    if (!(utf8 ? AppendUnquoted(field, converted_) : AppendCp932AsUtf8(field, converted_))) {
      why.kind = Kind::kBadBytes;
      why.column = kTextColumns[i] + 1;
      return false;
    }
    spans[i] = {start, converted_.size() - start + 1};  // + 1: 0 means unconverted
  }
  for (std::size_t i = 0; i < kTextColumns.size(); ++i) {
    if (spans[i].second != 0) texts[i] = std::string_view(converted_).substr(spans[i].first, spans[i].second - 1);
  }

  row.number = ParseCorporateNumber(raw(kCorporateNumber));
  if (row.number == 0) {
    why.kind = Kind::kBadNumber;
    why.text = CsvFieldText(encoding, raw(kCorporateNumber));
    return false;
  }
  row.successor = 0;
  if (const std::string_view successor = raw(kSuccessorCorporateNumber); !successor.empty()) {
    row.successor = ParseCorporateNumber(successor);
    if (row.successor == 0) {
      why.kind = Kind::kBadSuccessor;
      why.text = CsvFieldText(encoding, successor);
      return false;
    }
  }
  std::uint32_t unused_date = 0;
  for (const std::size_t column : {kUpdateDate, kChangeDate, kCloseDate, kAssignmentDate}) {
    std::uint32_t& date = column == kUpdateDate ? row.update_date : column == kCloseDate ? row.close_date : unused_date;
    if (!ReadDate(raw(column), date)) {
      why.kind = Kind::kBadDate;
      why.text = CsvFieldText(encoding, raw(column));
      why.column = column + 1;
      return false;
    }
  }
  std::uint32_t process = 0, kind = 0, cause = 0, latest = 0;
  const struct {
    std::size_t column, digits;
    bool may_be_empty;
    std::uint32_t& code;
  } codes[] = {{kProcess, 2, false, process}, {kKind, 3, false, kind}, {kCloseCause, 2, true, cause},
               {kLatest, 1, true, latest}};
  for (const auto& code : codes) {
    if (!ReadCode(raw(code.column), code.digits, code.may_be_empty, code.code)) {
      why.kind = Kind::kBadCode;
      why.text = CsvFieldText(encoding, raw(code.column));
      why.column = code.column + 1;
      return false;
    }
  }
  row.process = static_cast<std::uint8_t>(process);
  row.kind = static_cast<std::uint16_t>(kind);
  row.close_cause = static_cast<std::uint8_t>(cause);
  row.latest = latest == 1;
  std::size_t text_size = 0;
  for (const std::string_view text : texts) text_size += text.size();
  if (text_size > kMostRowText) {
    why.kind = Kind::kTooMuchText;
    why.count = kMostRowText;
    return false;
  }
  row.name = texts[0];
  row.furigana = texts[1];
  row.prefecture = texts[2];
  row.city = texts[3];
  row.street = texts[4];
  row.address_outside = texts[5];
  return true;
}
