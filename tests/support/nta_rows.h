#pragma once

// Rows in the NTA register's exact CSV shape (30 columns, no header, text
// quoted, codes, numbers and dates bare), for the tests and the generator:
// the one place that writes the row out. Never real data.

#include <cstdint>
#include <string>

struct NtaRowText {
  std::uint64_t sequence = 1;
  std::string number;            // as written: 13 digits, or anything a test needs
  std::string process = "01";
  std::string updated = "2024-04-01";
  std::string name = "株式会社サンプル";  // written between quotes as given: double a quote yourself
  std::string kind = "301";
  std::string prefecture = "東京都", city = "千代田区", street = "丸の内１丁目１－１";
  std::string prefecture_code = "13", city_code = "101", post_code = "1000005";
  std::string address_outside;
  std::string close_date, close_cause, successor;
  std::string latest = "1";
  std::string english_name = "Sample Co., Ltd.";
  std::string furigana = "サンプル";
  bool crlf = true;

  std::string Csv() const;
};

// The corporate number of a 12-digit base, its check digit in front.
std::uint64_t NumberOfBase(std::uint64_t base);
