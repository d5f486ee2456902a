/*
 * Turns a user's choice of column into an index, or into the message saying why it cannot be used.
 * ColumnFromText splits numbers from names; the other functions then check the choice against the
 * header setting, the column count and the header row.
 */
#include "column.h"

#include <algorithm>

#include "number_text.h"
#include "result_printer.h"

std::optional<Column> ColumnFromText(const std::string& text) {
  const bool numeric = std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  // Nine digits at most keep stoul within a 32-bit range. "3" becomes index 2; "0" and
  // "1234567890" are refused, not taken as names.
  if (text.empty() || (numeric && (text.size() > 9 || std::stoul(text) == 0))) return std::nullopt;
  if (numeric) return Column{std::stoul(text) - 1, {}};
  return Column{0, text};
}

std::string ColumnProblem(const Column& column, bool header, const Messages& m) {
  return column.named() && !header ? std::string(m.name_needs_header) : std::string();
}

std::string MissingColumnProblem(const Column& column, std::size_t column_count, const std::string& input,
                                 const Messages& m) {
  // With 4 columns, index 4 fails and is reported as column 5.
  if (column.named() || column.index < column_count) return {};
  return Format(m.list_no_column, {input, std::to_string(column.index + 1), std::to_string(column_count)});
}

FoundColumn FindColumn(const Column& column, const std::vector<std::string>& names, const std::string& input,
                       const Messages& m) {
  // A number is returned unchecked against the header; MissingColumnProblem tests its range.
  if (!column.named()) return {column.index, {}, {}};
  const auto first = std::find(names.begin(), names.end(), HeaderName(column.name));
  if (first == names.end()) {
    std::string found;
    for (const std::string& header : names) found += (found.empty() ? "" : ", ") + CsvQuoted(header, ',');
    return {std::nullopt, Format(m.no_such_column, {input, column.name, found}), {}};
  }
  const auto index = static_cast<std::size_t>(first - names.begin());
  FoundColumn found{index, {}, {}};
  // A repeated name only warns: the first column is still used, and the warning gives its number
  // from 1.
  if (std::find(first + 1, names.end(), *first) != names.end()) {
    found.warning = Format(m.duplicate_column, {input, column.name, std::to_string(index + 1)});
  }
  return found;
}
