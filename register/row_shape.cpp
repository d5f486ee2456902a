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
  return ShapeOf(record, Encoding::kUtf8) == RowShape::kInvoice ? RegisterKind::kInvoiceIssuers
                                                                 : RegisterKind::kCorporations;
}
