#include "nta_rows.h"

#include <cstdio>

#include "core/check_digit.h"

namespace {

std::string Quoted(const std::string& text) { return text.empty() ? "" : "\"" + text + "\""; }

}  // namespace

std::string NtaRowText::Csv() const {
  const bool domestic = address_outside.empty();
  std::string row = std::to_string(sequence) + "," + number + "," + process + ",0," + updated + ",2015-10-05," +
                    Quoted(name) + ",," + kind + ",";
  if (domestic) {
    row += Quoted(prefecture) + "," + Quoted(city) + "," + Quoted(street) + ",," + prefecture_code + "," + city_code +
           "," + post_code + ",,,";
  } else {
    row += ",,,,,,," + Quoted(address_outside) + ",,";
  }
  row += close_date + "," + close_cause + "," + successor + ",,2015-10-05," + latest + "," + Quoted(english_name) +
         ",\"Tokyo\",\"1-1-1, Marunouchi, Chiyoda ku\",," + Quoted(furigana) + ",0";
  return row + (crlf ? "\r\n" : "\n");
}

std::uint64_t NumberOfBase(std::uint64_t base) {
  char digits[13];
  std::snprintf(digits, sizeof digits, "%012llu", static_cast<unsigned long long>(base));
  return static_cast<std::uint64_t>(CheckDigitOfAsciiDigits(digits)) * 1000000000000 + base;
}
