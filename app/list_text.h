#pragma once

// The list window's texts: the engine's UTF-8 turned into the window's
// UTF-16 and back, and what the window says of a file's columns and of a
// finished check.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "column_guess.h"
#include "filter_hooks.h"
#include "framework/win_types.h"

CString TextFromUtf8(std::string_view utf8);
std::string Utf8FromText(const CString& text);
CString DecimalText(std::uint64_t value);

// How a column is offered in a drop-down: "2: 法人番号" under a header,
// "2列目" without one.
CString ColumnLabel(const ColumnGuess& guess, std::size_t column, bool header);

// The counts of a finished check: records, valid ones, and each verdict
// that came up with its keyword, as pelinor-cli reports them.
CString SummaryText(const FilterSummary& summary);

// Where a file's checked copy is offered to be saved: beside it, named
// after it ("list.csv" -> "list-checked.csv").
CString CheckedFileName(const CString& input);
