#pragma once

// Rows of particular corporations, for the shell tests: the fields that
// differ from row to row are given, in this order,
//   SEQ NUMBER PROCESS LATEST NAME UPDATED [CLOSED CAUSE SUCCESSOR]
// and the other columns are NtaRowText's (CR LF after each row).

#include <cstdio>
#include <string>
#include <vector>

// The row of `fields`; false, and nothing written, unless there are 6 to 9.
bool GivenRow(const std::vector<std::string>& fields, std::string& row);

// Writes the row of `fields` to `out`, or with no fields one row for each
// line of `in`, its fields separated by tabs. Returns the exit status: 2 if
// a row has too few or too many fields.
int WriteGivenRows(const std::vector<std::string>& fields, std::FILE* in, std::FILE* out);
