#pragma once

// What the readers of the NTA's two registers (corporate numbers, invoice
// issuers) share: why a row is refused, and a row's fields read by column
// as numbers, dates, codes and UTF-8 text, the first bad field setting the
// reason.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "text/encoding.h"
#include "text/record_reader.h"

// Why a record is not a register row; the caller puts it in words.
struct RowProblem {
  enum class Kind {
    kOverlong,       // longer than 1 MiB
    kBrokenQuote,
    kColumns,        // count: its columns; column: the columns a row has
    kBadBytes,       // column: bytes invalid in the encoding
    kBadNumber,      // text: the corporate number as written
    kBadRegistrationNumber,  // text: the registration number as written, T and not a valid number
    kRegistrationWithoutT,   // text: the registration number as written, without the T it begins with
    kBadSuccessor,   // text: the successor's number as written
    kBadDate,        // text, column: not YYYY-MM-DD
    kNoSuchDate,     // text, column: YYYY-MM-DD of a day the calendar does not have (2024-02-30)
    kMissingDate,    // column: the date a row's process calls for is empty; text: the process
    kBadCode,        // text, column
    kTooMuchText,    // count: the most a row may keep
  };
  Kind kind = Kind::kBrokenQuote;
  std::size_t column = 0;  // 1-based
  std::size_t count = 0;
  std::string text;        // as UTF-8
  Encoding encoding = Encoding::kUtf8;
};

// The most bytes of text a row may keep (its text fields, as UTF-8).
inline constexpr std::size_t kMostRowText = 60000;

// The 13 digits of a corporate number held as an integer.
std::string NumberDigits(std::uint64_t number);
// A registration number as written: T and the 13 digits.
std::string RegistrationNumberText(std::uint64_t number);
// "YYYY-MM-DD" of a date held as YYYYMMDD; empty for 0.
std::string DateText(std::uint32_t date);
// A corporate number given as 13 ASCII digits with a valid check digit, as
// an integer; 0 where it is not one.
std::uint64_t ParseCorporateNumber(std::string_view digits);

// One record's fields, 0-based columns. Each reader returns false with the
// reason in `why` at a field that is not what it should be.
class RowFields {
 public:
  RowFields(const Record& record, Encoding encoding, RowProblem& why);

  // The record is whole (not overlong, no broken quote) and has `columns`.
  bool HasColumns(std::size_t columns);
  // A field's bytes without the quotes around it (doubled quotes stay
  // doubled: codes, numbers and dates are judged on these).
  std::string_view Raw(std::size_t column) const {
    const auto [from, to] = record_.fields[column];
    return CsvFieldUnquoted(encoding_, record_.bytes.substr(from, to - from));
  }
  // A corporate number's 13 digits (kBadNumber).
  bool Number(std::size_t column, std::uint64_t& number);
  // T and a corporate number's 13 digits (kRegistrationWithoutT,
  // kBadRegistrationNumber).
  bool RegistrationNumber(std::size_t column, std::uint64_t& number);
  // YYYY-MM-DD of a day that exists, or empty for 0 (kBadDate, kNoSuchDate).
  bool Date(std::size_t column, std::uint32_t& date);
  // The date read from `column` is there, as the row's process (in
  // `process_column`) calls for (kMissingDate).
  bool Needs(std::size_t column, std::uint32_t date, std::size_t process_column);
  // Up to `digits` digits, empty as 0 where `may_be_empty`, and one of
  // `allowed` unless that is empty (kBadCode).
  bool Code(std::size_t column, std::size_t digits, bool may_be_empty, std::uint32_t& code,
            std::span<const std::uint32_t> allowed = {});
  // The text of `columns` (at most 8; `texts` as many) as UTF-8 into
  // `texts`: the field itself where it is UTF-8 without doubled quotes,
  // else decoded into `converted` (cleared first). kBadBytes, or
  // kTooMuchText beyond kMostRowText in all.
  bool Texts(std::span<const std::size_t> columns, std::span<std::string_view> texts, std::string& converted);

 private:
  bool Refuse(RowProblem::Kind kind, std::size_t column);  // column 0-based; the field's text kept

  const Record& record_;
  Encoding encoding_;
  RowProblem& why_;
};
