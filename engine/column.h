#pragma once

// A column of a table as pelinor-cli's --csv, --tsv, --name-column and
// --date-column and the list window's choices name it, and the rules both
// follow: a number from 1 or a header name; a name only where the table has
// a header row; a name found in each input's header, its first column
// where several have it; a number beyond the columns the rows have is
// said before anything is checked.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "messages.h"

struct Column {
  std::size_t index = 0;  // 0-based, where `name` is empty
  std::string name;       // a header name

  bool named() const { return !name.empty(); }
  // Its index where it is given by number; none where each header says.
  std::optional<std::size_t> number() const { return named() ? std::nullopt : std::optional(index); }
};

// The column `text` names: a number from 1, else a header name; none for an
// empty text, 0, or a number too large to be one.
std::optional<Column> ColumnFromText(const std::string& text);

// Why `column` cannot be used in a table with (or without) a header row;
// empty where it can: a name needs a header.
std::string ColumnProblem(const Column& column, bool header, const Messages& m);

// Why `column` cannot be found in `input` whose rows have `column_count`
// columns (as its head shows); empty where it can, or where a header names it.
std::string MissingColumnProblem(const Column& column, std::size_t column_count, const std::string& input,
                                 const Messages& m);

// The column in `input`'s header row `names`: by its number, or the first
// of that name. `problem` says why there is none; `warning` that the name is
// there more than once.
struct FoundColumn {
  std::optional<std::size_t> index;
  std::string problem;
  std::string warning;
};
FoundColumn FindColumn(const Column& column, const std::vector<std::string>& names, const std::string& input,
                       const Messages& m);
