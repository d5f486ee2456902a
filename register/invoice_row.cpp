/*
 * Checks one record of the invoice register and fills an InvoiceRow from it. RowFields reads it
 * field by field, and the first check that fails ends the read with false. Dates are read before
 * the process is known, so whether a missing one matters is settled after the codes. Text that
 * needed conversion is kept in converted_, which the next Read uses again.
 */
#include "invoice_row.h"

#include <array>

namespace {

constexpr std::uint32_t kProcesses[] = {kInvoiceNew, kInvoiceChanged, kInvoiceExpired, kInvoiceCancelled,
                                        kInvoiceDeleted};
constexpr std::uint32_t kKinds[] = {1, 2};
constexpr std::uint32_t kCountries[] = {1, 2, 3};
constexpr std::uint32_t kFlags[] = {0, 1};

}  // namespace

bool InvoiceRowReader::Read(const Record& record, Encoding encoding, InvoiceRow& row, RowProblem& why) {
  RowFields fields(record, encoding, why);
  if (!fields.HasColumns(kInvoiceColumns)) return false;
  using namespace invoice_column;
  // The order here fixes that of `texts`: the assignments at the end take name from 0 through
  // address_inside from 6, so change both together.
  constexpr std::array<std::size_t, 7> kTextColumns = {kName, kKana, kTradeName, kPopularNamePreviousName,
                                                       kAddress, kAddressRequest, kAddressInside};
  std::array<std::string_view, kTextColumns.size()> texts{};
  if (!fields.Texts(kTextColumns, texts, converted_)) return false;
  if (!fields.RegistrationNumber(kRegistratedNumber, row.number)) return false;
  if (!fields.Date(kRegistrationDate, row.registration_date) || !fields.Date(kUpdateDate, row.update_date) ||
      !fields.Date(kDisposalDate, row.disposal_date) || !fields.Date(kExpireDate, row.expire_date)) {
    return false;
  }
  std::uint32_t process = 0, correct = 0, kind = 0, country = 0, latest = 0;
  if (!fields.Code(kProcess, 2, false, process, kProcesses) || !fields.Code(kCorrect, 1, true, correct, kFlags) ||
      !fields.Code(kKind, 1, false, kind, kKinds) || !fields.Code(kCountry, 1, true, country, kCountries) ||
      !fields.Code(kLatest, 1, false, latest, kFlags)) {
    return false;
  }
  // The dates its process calls for: every row its update, which orders it
  // among the number's rows; a period the day it began, an expiry or a
  // cancellation its day. A deletion withdraws the number whatever its
  // periods were.
  if (!fields.Needs(kUpdateDate, row.update_date, kProcess)) return false;
  // A row of process 99 with only an update date passes; one of process 4 needs update,
  // registration and disposal dates.
  if (process != kInvoiceDeleted && !fields.Needs(kRegistrationDate, row.registration_date, kProcess)) return false;
  if (process == kInvoiceExpired && !fields.Needs(kExpireDate, row.expire_date, kProcess)) return false;
  if (process == kInvoiceCancelled && !fields.Needs(kDisposalDate, row.disposal_date, kProcess)) return false;
  // Codes and texts reach the row only after every check, whereas number and dates are written as
  // they are read, so a refused row can mix new values with old.
  row.process = static_cast<std::uint8_t>(process);
  row.correction = correct == 1;
  row.kind = static_cast<std::uint8_t>(kind);
  row.country = static_cast<std::uint8_t>(country);
  row.latest = latest == 1;
  row.name = texts[0];
  row.kana = texts[1];
  row.trade_name = texts[2];
  row.popular_name = texts[3];
  row.address = texts[4];
  row.address_request = texts[5];
  row.address_inside = texts[6];
  return true;
}
