/*
 * Turns one CSV record into a register row, stopping at the first check that fails. The column
 * count comes first, then texts, numbers, dates and codes, and last the dates the process calls
 * for. Numbers and dates go straight into the row, so after a false return it may be half filled.
 */
#include "nta_row.h"

#include <array>

bool NtaRowReader::Read(const Record& record, Encoding encoding, NtaRow& row, RowProblem& why) {
  RowFields fields(record, encoding, why);
  if (!fields.HasColumns(kNtaColumns)) return false;
  using namespace nta_column;
  // The order here fixes the indexes used at the end: texts[1] is the furigana because kFurigana
  // stands second.
  constexpr std::array<std::size_t, 6> kTextColumns = {kName, kFurigana, kPrefectureName, kCityName, kStreetNumber,
                                                       kAddressOutside};
  std::array<std::string_view, kTextColumns.size()> texts{};
  if (!fields.Texts(kTextColumns, texts, converted_)) return false;
  if (!fields.Number(kCorporateNumber, row.number)) return false;
  row.successor = 0;
  // An empty field leaves 0, meaning none; a filled one that parses to 0 refuses the row, so the
  // two stay distinct.
  if (const std::string_view successor = fields.Raw(kSuccessorCorporateNumber); !successor.empty()) {
    row.successor = ParseCorporateNumber(successor);
    if (row.successor == 0) {
      why.kind = RowProblem::Kind::kBadSuccessor;
      why.text = CsvFieldText(encoding, successor);
      return false;
    }
  }
  // The change and assignment dates are only checked: a malformed one refuses the row, but neither
  // is stored.
  std::uint32_t change_date = 0, assignment_date = 0;
  if (!fields.Date(kUpdateDate, row.update_date) || !fields.Date(kChangeDate, change_date) ||
      !fields.Date(kCloseDate, row.close_date) || !fields.Date(kAssignmentDate, assignment_date)) {
    return false;
  }
  std::uint32_t process = 0, kind = 0, cause = 0, latest = 0;
  if (!fields.Code(kProcess, 2, false, process) || !fields.Code(kKind, 3, false, kind) ||
      !fields.Code(kCloseCause, 2, true, cause) || !fields.Code(kLatest, 1, true, latest)) {
    return false;
  }
  // The dates its process calls for: every row its update, which orders it
  // among the corporation's rows; a closure or a merger the day the
  // corporation closed, without which it would read as active.
  if (!fields.Needs(kUpdateDate, row.update_date, kProcess)) return false;
  // Process 21 with close date 0 is refused; 99 passes without one.
  if ((process == kProcessClosed || process == kProcessMerged) && !fields.Needs(kCloseDate, row.close_date, kProcess)) {
    return false;
  }
  row.process = static_cast<std::uint8_t>(process);
  row.kind = static_cast<std::uint16_t>(kind);
  row.close_cause = static_cast<std::uint8_t>(cause);
  row.latest = latest == 1;
  row.name = texts[0];
  row.furigana = texts[1];
  row.prefecture = texts[2];
  row.city = texts[3];
  row.street = texts[4];
  row.address_outside = texts[5];
  return true;
}
