#pragma once

// Rows in the NTA invoice register's exact CSV shape (24 columns, no
// header, text and the registration number quoted, codes and dates bare),
// for the tests and the generator: the one place that writes the row out.
// Never real data.

#include <cstdint>
#include <string>

struct InvoiceRowText {
  std::uint64_t sequence = 1;
  std::string number = "T7123456789012";  // as written: T and 13 digits, or anything a test needs
  std::string process = "01", correct = "0", kind = "2", country = "1", latest = "1";
  std::string registered = "2023-10-01", updated = "2023-06-13", disposal{}, expire{};
  std::string address = "東京都千代田区丸の内１丁目１－１", prefecture_code = "13", city_code = "101";
  std::string address_request{}, request_prefecture_code{}, request_city_code{};
  std::string kana = "サンプルショウジ", name = "株式会社サンプル商事";  // empty for an individual
  std::string address_inside{}, inside_prefecture_code{}, inside_city_code{};
  std::string trade_name{}, popular_name{};
  // Text written between quotes as given (double a quote yourself); false
  // writes the number and text bare, as a spreadsheet saves it again.
  bool quoted = true;
  bool crlf = true;

  std::string Csv() const;
};
