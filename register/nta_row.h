#pragma once

// One row of the National Tax Agency's register files (the full monthly
// files and the daily differences alike): 30 columns, no header, text fields
// quoted, codes, numbers and dates bare. Read from a CSV record in either
// of the NTA's encodings (UTF-8 or code page 932), text as UTF-8, codes and
// dates as integers, without a copy where the text needs no conversion.

#include <cstdint>
#include <string>
#include <string_view>

#include "text/encoding.h"
#include "text/record_reader.h"
#include "row_fields.h"

struct NtaRow {
  std::uint64_t number = 0;       // the corporate number's 13 digits as an integer
  std::uint64_t successor = 0;    // 0: none
  std::uint32_t update_date = 0;  // YYYYMMDD as an integer; 0: none
  std::uint32_t close_date = 0;
  std::uint16_t kind = 0;         // 101 ... 499
  std::uint8_t process = 0;       // 1 new ... 99 withdrawn
  std::uint8_t close_cause = 0;   // 1, 11, 21, 31; 0: none
  bool latest = false;
  // UTF-8, valid until the next row is read.
  std::string_view name, furigana, prefecture, city, street, address_outside;
};

inline constexpr std::size_t kNtaColumns = 30;
// The columns read, 0-based, named as the NTA's resource definition names
// them.
namespace nta_column {
inline constexpr std::size_t kCorporateNumber = 1, kProcess = 2, kUpdateDate = 4, kChangeDate = 5, kName = 6,
                             kKind = 8, kPrefectureName = 9, kCityName = 10, kStreetNumber = 11, kAddressOutside = 16,
                             kCloseDate = 18, kCloseCause = 19, kSuccessorCorporateNumber = 20, kAssignmentDate = 22,
                             kLatest = 23, kFurigana = 28;
}  // namespace nta_column
inline constexpr std::uint8_t kProcessClosed = 21, kProcessMerged = 71, kProcessWithdrawn = 99;

class NtaRowReader {
 public:
  // Reads `record` as a register row; false with the reason in `why` when
  // it is not one (another number of columns, a broken quote, bytes invalid
  // in the encoding, a number whose check digit is wrong, a malformed date
  // or one that does not exist, a malformed code, a date its process calls
  // for missing: the update on every row, the close date on a closure (21)
  // or a merger (71)).
  bool Read(const Record& record, Encoding encoding, NtaRow& row, RowProblem& why);

 private:
  std::string converted_;  // text that needed decoding or unquoting
};

