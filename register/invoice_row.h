#pragma once

// One row of the NTA's register of qualified invoice issuers (the full
// monthly files and the daily differences alike): 24 columns, no header,
// text fields quoted, codes and dates bare, the registration number quoted
// as T and 13 digits. Read like the corporate register's rows: text as
// UTF-8, without a copy where it needs no conversion; codes and dates as
// integers. A row without a date its process calls for is refused: it
// could not be judged on any day.

#include <cstdint>
#include <string>
#include <string_view>

#include "text/encoding.h"
#include "text/record_reader.h"
#include "row_fields.h"

struct InvoiceRow {
  std::uint64_t number = 0;  // the 13 digits after T, as an integer
  // YYYYMMDD as integers; 0: none.
  std::uint32_t registration_date = 0, update_date = 0, disposal_date = 0, expire_date = 0;
  std::uint8_t process = 0;  // 1 new, 2 change, 3 expired, 4 cancelled, 99 deleted
  std::uint8_t kind = 0;     // 1 individual, 2 corporation or association
  std::uint8_t country = 0;  // 1 domestic, 2 specified foreign, 3 other foreign; 0: not given
  bool latest = false;       // the number's current row, not a past one
  bool correction = false;
  // UTF-8, valid until the next row is read. An individual's name and kana
  // are empty in the downloads.
  std::string_view name, kana, trade_name, popular_name, address, address_request, address_inside;
};

inline constexpr std::size_t kInvoiceColumns = 24;
// The columns, 0-based, named as the NTA names them.
namespace invoice_column {
inline constexpr std::size_t kSequenceNumber = 0, kRegistratedNumber = 1, kProcess = 2, kCorrect = 3, kKind = 4,
                             kCountry = 5, kLatest = 6, kRegistrationDate = 7, kUpdateDate = 8, kDisposalDate = 9,
                             kExpireDate = 10, kAddress = 11, kAddressPrefectureCode = 12, kAddressCityCode = 13,
                             kAddressRequest = 14, kAddressRequestPrefectureCode = 15, kAddressRequestCityCode = 16,
                             kKana = 17, kName = 18, kAddressInside = 19, kAddressInsidePrefectureCode = 20,
                             kAddressInsideCityCode = 21, kTradeName = 22, kPopularNamePreviousName = 23;
}  // namespace invoice_column
inline constexpr std::uint8_t kInvoiceNew = 1, kInvoiceChanged = 2, kInvoiceExpired = 3, kInvoiceCancelled = 4,
                              kInvoiceDeleted = 99;

class InvoiceRowReader {
 public:
  // Reads `record` as an invoice register row; false with the reason in
  // `why` when it is not one (another number of columns, a broken quote,
  // bytes invalid in the encoding, a number not T and 13 digits with a
  // valid check digit, a malformed date or one that does not exist, a code
  // out of its set, a date its process calls for missing: the update on
  // every row, the registration on all but a deletion, the expiry on an
  // expired row (03), the cancellation on a cancelled one (04)).
  bool Read(const Record& record, Encoding encoding, InvoiceRow& row, RowProblem& why);

 private:
  std::string converted_;  // text that needed decoding or unquoting
};
