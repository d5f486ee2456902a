#include "row_shape.h"

#include <algorithm>

#include "invoice_row.h"
#include "nta_row.h"

namespace {
// Whether the row's registration number column holds T and 13 digits. The
// number's check digit is left to the reader, which says what is wrong
// with it.
// With `t_missing`, 13 digits alone, as a registration number that lost
// its T.
bool HoldsRegistrationNumber(const Record& record, Encoding encoding, bool t_missing = false) {
  if (record.fields.size() <= invoice_column::kRegistratedNumber) return false;
  const auto [from, to] = record.fields[invoice_column::kRegistratedNumber];
  std::string_view number = CsvFieldUnquoted(encoding, record.bytes.substr(from, to - from));
  if (!t_missing) {
    if (!number.starts_with('T')) return false;
    number.remove_prefix(1);
  }
  return number.size() == 13 && std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

RowShape ShapeOf(const Record& record, Encoding encoding) {
  if (record.overlong || record.broken_quote) return RowShape::kNeither;
  if (record.fields.size() == kNtaColumns) return RowShape::kCorporate;
  if (record.fields.size() != kInvoiceColumns) return RowShape::kNeither;
  return HoldsRegistrationNumber(record, encoding) ? RowShape::kInvoice : RowShape::kNeither;
}

namespace {
// Bytes already in memory, read once.
class ViewSource final : public ByteSource {
 public:
  explicit ViewSource(std::string_view bytes) : bytes_(bytes) {}
  std::ptrdiff_t Read(char* buffer, std::size_t size) override {
    const std::size_t part = std::min(size, bytes_.size());
    std::copy_n(bytes_.data(), part, buffer);
    bytes_.remove_prefix(part);
    return static_cast<std::ptrdiff_t>(part);
  }

 private:
  std::string_view bytes_;
};
}  // namespace

RegisterKind KindOfHead(std::string_view head) {
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  // Both of the NTA's encodings keep commas, quotes, T and digits as ASCII.
  ViewSource source(head);
  RecordReader reader(source, Encoding::kUtf8, true);
  Record record;
  if (!reader.Next(record)) return RegisterKind::kCorporations;
  // A row cut short or grown keeps its registration number, and one of
  // the invoice register's columns keeps them with its number's T lost:
  // the invoice issuers' reader says what is wrong with it.
  const RowShape shape = ShapeOf(record, Encoding::kUtf8);
  const bool invoice =
      shape == RowShape::kInvoice ||
      (shape == RowShape::kNeither && !record.overlong &&
       (HoldsRegistrationNumber(record, Encoding::kUtf8) ||
        (!record.broken_quote && record.fields.size() == kInvoiceColumns &&
         HoldsRegistrationNumber(record, Encoding::kUtf8, true))));
  return invoice ? RegisterKind::kInvoiceIssuers : RegisterKind::kCorporations;
}
