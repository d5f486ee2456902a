#pragma once

// What `complete` and `check` are asked to do, and what they read from and
// write to.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "byte_source.h"
#include "core/strict_number.h"
#include "encoding.h"
#include "messages.h"
#include "register/register_index.h"

struct FilterOptions {
  NumberForm form = NumberForm::kBase;  // kBase: complete; kCorporate: check
  bool all = false;                     // check: every record, TEXT<TAB>VERDICT
  bool skip_empty = false;              // blank records are left unjudged
  bool csv = false;
  // The field separator; detected where unset: a comma, or TAB where the
  // first line has tabs and no commas.
  std::optional<char> delimiter;
  std::size_t column_index = 0;         // 0-based, where column_name is empty
  std::string column_name;
  bool header = true;
  std::string added_name;
  std::optional<Encoding> encoding;
  // check --register: each valid number is looked up too; with a name
  // column (CSV only) the name is compared as well.
  const RegisterIndex* register_index = nullptr;
  std::optional<std::size_t> name_column_index;  // 0-based
  std::string name_column_name;
  std::string register_damaged;  // the message where the register proves damaged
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
};
