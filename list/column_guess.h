#pragma once

// What the head of a list says before it is checked: its encoding and
// separator, whether its first row is a header, its columns, and which of
// them most likely hold the number, the row's day and the other party's
// name. Reads only the head, as every command starts reading a file.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "text/byte_source.h"
#include "text/encoding.h"
#include "engine/messages.h"

struct ColumnGuess {
  std::string problem;  // why nothing can be offered (the message to show); empty where all is well
  bool empty = false;   // the file holds nothing (perhaps a BOM)
  Encoding encoding = Encoding::kUtf8;
  bool bom = false;
  char delimiter = ',';
  bool header = false;  // the first row looks like a header
  // The first row's cells in UTF-8: the header's names where it is one.
  std::vector<std::string> first_row;
  std::size_t column_count = 0;  // the most cells of any row read
  // 0-based columns: the number to check (corporate or registration
  // number), the 12-digit base to complete, the row's day, the name, the
  // name's address.
  std::optional<std::size_t> number_column, base_column, date_column, name_column, address_column;
};

// `open` reads the file (null: the file on disk); `encoding` where the
// user names one, else it is detected.
ColumnGuess ReadColumns(const std::string& path, const Messages& m, const FileOpener& open = nullptr,
                        std::optional<Encoding> encoding = std::nullopt);
