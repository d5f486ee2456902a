/*
 * Writes lookup's answers as TSV fields or escaped JSON, appending to the caller's buffer so that
 * the fields of one line or object follow each other.
 */
#include "lookup_fields.h"

#include <cstdio>

void AppendTsvField(std::string_view text, OutputBuffer& out) {
  char* to = out.Extend(text.size());
  // Each byte gives exactly one byte, so the loop fills just the text.size() bytes taken above.
  for (const char c : text) *to++ = c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
}

void AppendJsonString(std::string_view text, OutputBuffer& out) {
  out += '"';
  for (const char c : text) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass the test for
    // control characters below.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += std::string_view(escaped);
    } else {
      out += c;
    }
  }
  out += '"';
}

void AppendJsonFields(std::initializer_list<JsonField> fields, bool first, OutputBuffer& out) {
  for (const auto& [name, value] : fields) {
    if (!first) out += ',';
    first = false;
    AppendJsonString(name, out);
    out += ':';
    AppendJsonString(value, out);
  }
}
