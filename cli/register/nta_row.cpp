/*
 * Checks a CSV record as a register row and copies the wanted columns into an NtaRow. ReadNtaRow
 * does all its checks before the first assignment, so a refused record leaves row untouched and
 * only sets why.
 */
#include "nta_row.h"

#include <array>
#include <cstdlib>

#include "core/strict_number.h"

namespace {

bool IsDate(std::string_view text) {
  // The length test comes first, keeping every index below in range. Only the shape is checked,
  // not the calendar.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

bool IsValidNumber(std::string_view digits) {
  if (digits.size() != 13) return false;
  std::u16string units(digits.begin(), digits.end());
  return CheckCorporateNumber(units).verdict == Verdict::kOk;
}

}  // namespace

bool ReadNtaRow(const Record& record, Encoding encoding, NtaRow& row, std::string& why) {
  if (record.overlong || record.broken_quote) {
    why = record.overlong ? "a row longer than 1 MiB" : "a broken quote";
    return false;
  }
  // Guards the loop below, which indexes fields up to kNtaColumns - 1.
  if (record.fields.size() != kNtaColumns) {
    why = std::to_string(record.fields.size()) + " columns, not " + std::to_string(kNtaColumns);
    return false;
  }
  if (!IsValidText(encoding, record.bytes)) {
    why = "bytes that are not " + std::string(NameOf(encoding));
    return false;
  }
  std::array<std::string, kNtaColumns> f;
  for (std::size_t i = 0; i < kNtaColumns; ++i) {
    const auto [from, to] = record.fields[i];
    f[i] = CsvFieldText(encoding, record.bytes.substr(from, to - from));
  }
  if (!IsValidNumber(f[1])) {
    why = "the corporate number '" + f[1] + "' is not valid";
    return false;
  }
  // Empty means no successor and is accepted, unlike an empty number in f[1].
  if (!f[20].empty() && !IsValidNumber(f[20])) {
    why = "the successor's number '" + f[20] + "' is not valid";
    return false;
  }
  // The update, change, close and assignment dates, each of which may be empty. The message counts
  // from 1, so index 18 is reported as column 19.
  for (const std::size_t date : {4u, 5u, 18u, 22u}) {
    if (!f[date].empty() && !IsDate(f[date])) {
      why = "the date '" + f[date] + "' in column " + std::to_string(date + 1) + " is not YYYY-MM-DD";
      return false;
    }
  }
  // Not checked beforehand: text that does not start with a number gives 0.
  row.sequence = std::strtoull(f[0].c_str(), nullptr, 10);
  row.corporate_number = f[1];
  row.process = f[2];
  row.correction = f[3] == "1";
  row.update_date = f[4];
  row.change_date = f[5];
  row.name = f[6];
  row.kind = f[8];
  row.prefecture = f[9];
  row.city = f[10];
  row.street = f[11];
  row.address_outside = f[16];
  row.close_date = f[18];
  row.close_cause = f[19];
  row.successor = f[20];
  row.assignment_date = f[22];
  row.latest = f[23] == "1";
  row.furigana = f[28];
  return true;
}
