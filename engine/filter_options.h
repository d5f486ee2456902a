#pragma once

// What `complete` and `check` are asked to do, and what they read from and
// write to.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "text/byte_source.h"
#include "core/strict_number.h"
#include "text/encoding.h"
#include "column.h"
#include "filter_hooks.h"
#include "messages.h"
#include "number_reading.h"

class CheckRegisters;

// The added column's name where --name gives none.
constexpr std::string_view DefaultAddedName(NumberForm form) {
  return form == NumberForm::kCorporate ? "check" : "corporate_number";
}

struct FilterOptions {
  NumberForm form = NumberForm::kBase;  // kBase: complete; kCorporate: check
  bool all = false;                     // check: every record, TEXT<TAB>VERDICT
  bool skip_empty = false;              // blank records are left unjudged
  bool csv = false;
  // The field separator; detected where unset: a comma, or TAB where the
  // first line has tabs and no commas.
  std::optional<char> delimiter;
  Column column;                        // the numbers' column (CSV only)
  bool header = true;
  std::string added_name;
  std::optional<Encoding> encoding;
  // check --register: each valid number is looked up too, a registration
  // number (T and 13 digits) in the invoice issuers' register, any other in
  // the corporations'; with a name column (CSV only) the name is compared
  // as well.
  CheckRegisters* registers = nullptr;
  std::optional<Column> name_column;
  // How 13 digits without T are read (number_reading.h): by the header of
  // each input's number column, unless --invoice or --no-invoice says.
  NumberReading reading = NumberReading::kByHeader;
  std::uint32_t date = 0;    // YYYYMMDD: the day registration numbers are judged on
  // Where each row gives its own day (CSV only).
  std::optional<Column> date_column;
  std::uint32_t changed_since = 0;  // YYYYMMDD; 0: none
};

struct FilterIo {
  ByteSink& out;
  ByteSink& err;
  // Opens an input by its name ("-" is standard input); on failure returns
  // null and says why in `error`.
  FileOpener open;
  const Messages& messages;
  bool err_is_terminal = false;
  std::function<double()> seconds;  // a steady clock, for the progress line
  FilterHooks* hooks = nullptr;     // none for the command line
};
