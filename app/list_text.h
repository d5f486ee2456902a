#pragma once

// The list window's texts: the engine's UTF-8 turned into the window's
// UTF-16 and back, and what the window says of a file's columns and of a
// finished check.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "list/column_guess.h"
#include "engine/filter_hooks.h"
#include "framework/win_types.h"
#include "window_messages.h"

CString TextFromUtf8(std::string_view utf8);
std::string Utf8FromText(const CString& text);
CString DecimalText(std::uint64_t value);
// A count with its thousands separated, as 11,970,000.
CString CountText(std::uint64_t value);

// What the engine said, the system's common errors in the program's words.
CString SaidText(std::string_view engine, const WindowMessages& m);

// A window text with each {} filled with the next argument.
CString FormatText(std::string_view pattern, std::initializer_list<CString> args);

// How a column is offered in a drop-down: "2: 法人番号" under a header,
// "2列目" without one.
CString ColumnLabel(const ColumnGuess& guess, std::size_t column, bool header, const WindowMessages& m);

// A verdict in the reader's words (the saved file keeps its keyword).
CString VerdictText(Verdict verdict, const WindowMessages& m);

// The counts of a finished check: records, valid ones, and each verdict
// that came up, in the reader's words.
CString SummaryText(const FilterSummary& summary, const WindowMessages& m);

// Where a file's checked copy is offered to be saved: beside it, named
// after it ("list.csv" -> "list-checked.csv"); tab-separated text keeps its
// own extension ("list.txt" -> "list-checked.txt"), as it is written the
// same way.
CString CheckedFileName(const CString& input);
// Whether CheckedFileName offers the file as text rather than CSV.
bool CheckedAsText(const CString& input);
