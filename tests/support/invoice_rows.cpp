#include "invoice_rows.h"

std::string InvoiceRowText::Csv() const {
  // Empty text is quoted too, but for the domestic office's address, which
  // the NTA leaves bare when there is none.
  const auto text = [this](const std::string& field) { return quoted ? "\"" + field + "\"" : field; };
  const std::string inside = address_inside.empty() ? "" : text(address_inside);
  std::string row = std::to_string(sequence) + "," + text(number) + "," + process + "," + correct + "," + kind + "," +
                    country + "," + latest + "," + registered + "," + updated + "," + disposal + "," + expire + ",";
  row += text(address) + "," + prefecture_code + "," + city_code + "," + text(address_request) + "," +
         request_prefecture_code + "," + request_city_code + "," + text(kana) + "," + text(name) + "," + inside + "," +
         inside_prefecture_code + "," + inside_city_code + "," + text(trade_name) + "," + text(popular_name);
  return row + (crlf ? "\r\n" : "\n");
}
