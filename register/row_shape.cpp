#include "row_shape.h"

#include <algorithm>

#include "invoice_row.h"
#include "nta_row.h"

RowShape ShapeOf(const Record& record, Encoding encoding) {
  if (record.overlong || record.broken_quote) return RowShape::kNeither;
  if (record.fields.size() == kNtaColumns) return RowShape::kCorporate;
  if (record.fields.size() != kInvoiceColumns) return RowShape::kNeither;
  // The number's check digit is left to the reader, which says what is
  // wrong with it.
  const auto [from, to] = record.fields[invoice_column::kRegistratedNumber];
  const std::string_view number = CsvFieldUnquoted(encoding, record.bytes.substr(from, to - from));
  const bool digits = number.size() == 14 && std::all_of(number.begin() + 1, number.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
  return digits && number[0] == 'T' ? RowShape::kInvoice : RowShape::kNeither;
}
