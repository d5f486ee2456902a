/*
 * Turns given fields, or the tab-separated lines of a stream, into CSV rows by way of GivenRow.
 * The rows gather in one string and are written only after the last of them is accepted, so a line
 * with a wrong count of fields leaves the output without any rows, not with half of them.
 */
#include "given_rows.h"

#include <cstdlib>
#include <sstream>

#include "nta_rows.h"

namespace {

int Refuse(const std::vector<std::string>& fields) {
  std::fprintf(stderr, "row: 6 to 9 fields, not %u\n", static_cast<unsigned>(fields.size()));
  return 2;
}

// Begins with one empty field, so an empty line counts as 1 field and is refused, and a tab at the
// end adds an empty field.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields(1);
  for (const char c : line) {
    if (c == '\t') fields.emplace_back();
    else fields.back() += c;
  }
  return fields;
}

}  // namespace

bool GivenRow(const std::vector<std::string>& fields, std::string& row) {
  if (fields.size() < 6 || fields.size() > 9) return false;
  // With 6 fields given, the last three columns are set to empty text, whatever NtaRowText holds
  // by default.
  const auto field = [&](std::size_t i) { return i < fields.size() ? fields[i] : std::string(); };
  NtaRowText text;
  text.sequence = std::strtoull(fields[0].c_str(), nullptr, 10);
  text.number = fields[1];
  text.process = fields[2];
  text.latest = fields[3];
  text.name = fields[4];
  text.updated = fields[5];
  text.close_date = field(6);
  text.close_cause = field(7);
  text.successor = field(8);
  row = text.Csv();
  return true;
}

int WriteGivenRows(const std::vector<std::string>& fields, std::FILE* in, std::FILE* out) {
  std::string rows, row;
  if (!fields.empty()) {
    if (!GivenRow(fields, row)) return Refuse(fields);
    rows = row;
  } else {
    std::string text;
    char buffer[1 << 16];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, got);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      const std::vector<std::string> line_fields = Split(line);
      if (!GivenRow(line_fields, row)) return Refuse(line_fields);
      rows += row;
    }
  }
  std::fwrite(rows.data(), 1, rows.size(), out);
  return std::fflush(out) == 0 ? 0 : 1;
}
