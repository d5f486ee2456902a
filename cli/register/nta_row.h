#pragma once

// One row of the National Tax Agency's register files (the full monthly
// files and the daily differences alike): 30 columns, no header, text fields
// quoted, codes, numbers and dates bare. Read from a CSV record in either
// of the NTA's encodings (UTF-8 or code page 932), into UTF-8 text.

#include <cstdint>
#include <string>
#include <string_view>

#include "encoding.h"
#include "record_reader.h"

struct NtaRow {
  std::uint64_t sequence = 0;
  std::string corporate_number;  // 13 ASCII digits, check digit valid
  std::string process;           // 01 new ... 99 withdrawn
  bool correction = false;
  std::string update_date;       // YYYY-MM-DD
  std::string change_date;
  std::string name;
  std::string kind;              // 101 ... 499
  std::string prefecture, city, street;
  std::string address_outside;
  std::string close_date;
  std::string close_cause;       // 01, 11, 21, 31 or empty
  std::string successor;         // a corporate number or empty
  std::string assignment_date;
  bool latest = false;
  std::string furigana;
};

inline constexpr std::size_t kNtaColumns = 30;

// Reads `record` as a register row; false with the reason in `why` when it
// is not one (another number of columns, a broken quote, bytes invalid in
// the encoding, a number whose check digit is wrong, a malformed date).
bool ReadNtaRow(const Record& record, Encoding encoding, NtaRow& row, std::string& why);
