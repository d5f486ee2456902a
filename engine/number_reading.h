#pragma once

// How 13 digits without their T are read in a check against the registers:
// a registration number keeps its T in the NTA's register, but spreadsheets
// drop it, so that a column headed 登録番号 may hold 7123456789012 for
// T7123456789012. Read as a corporate number it would be looked up in the
// wrong register and judged wrongly either way. pelinor-cli and the list
// window read a column by the one rule here.

#include <cstdint>
#include <string_view>

enum class NumberReading : std::uint8_t {
  // As the column's header names it: every number of a registration
  // number's column (登録番号, T番号, インボイス登録番号 …) is one, T or not;
  // elsewhere, as written.
  kByHeader,
  // Every number is a registration number, T or not (--invoice).
  kRegistration,
  // As written: T and 13 digits a registration number, 13 digits alone a
  // corporate number (--no-invoice).
  kAsWritten,
};

// Whether every number of a column headed `header` (UTF-8, as the header
// row gives it; empty where there is none) is read as a registration number.
bool ReadsAsRegistration(NumberReading reading, std::string_view header);

// Whether the header alone makes it so: `reading` leaves it to the header,
// which names a registration number's column.
bool HeaderMakesRegistration(NumberReading reading, std::string_view header);
