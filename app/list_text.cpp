/*
 * Converts between the engine's UTF-8 and the window's UTF-16, and builds the window's sentences,
 * counts and file names from the converted pieces. The message patterns stay UTF-8 until
 * FormatText fills them, while their arguments are already window text. Nothing here keeps state
 * between calls.
 */
#include "list_text.h"

#include <algorithm>

#include "text/encoding.h"
#include "engine/verdict.h"

CString TextFromUtf8(std::string_view utf8) {
  CString text;
  Decode(Encoding::kUtf8, utf8, [&](char32_t cp) {
    // An undecodable sequence becomes U+FFFD, so bad bytes in a user's file still show as
    // something instead of ending the text.
    EncodeUtf16(cp == kInvalid ? U'\uFFFD' : cp, [&](char16_t unit) { text.push_back(unit); });
  });
  return text;
}

std::string Utf8FromText(const CString& text) { return ToUtf8(text); }

CString DecimalText(std::uint64_t value) { return TextFromUtf8(std::to_string(value)); }

CString CountText(std::uint64_t value) {
  const std::string digits = std::to_string(value);
  CString text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever a multiple of three digits is left: 1234567 has six left at i = 1
    // and three at i = 4, giving 1,234,567. The i > 0 test keeps 123456 from starting with a
    // comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) text += u',';
    text += static_cast<char16_t>(digits[i]);
  }
  return text;
}

CString SaidText(std::string_view engine, const WindowMessages& m) {
  return TextFromUtf8(InOurWords(std::string(engine), m));
}

CString FormatText(std::string_view pattern, std::initializer_list<CString> args) {
  CString text;
  auto arg = args.begin();
  for (std::size_t i = 0; i < pattern.size();) {
    const std::size_t brace = pattern.find("{}", i);
    // Once the arguments run out, the rest of the pattern is copied as it stands, any further {}
    // included; surplus arguments are dropped. Only the pattern is searched, so a {} inside an
    // argument, such as a column's name, is not filled.
    const bool filled = brace != std::string_view::npos && arg != args.end();
    const std::size_t end = filled ? brace : pattern.size();
    text += TextFromUtf8(pattern.substr(i, end - i));
    if (!filled) break;
    text += *arg++;
    i = brace + 2;
  }
  return text;
}

CString ColumnLabel(const ColumnGuess& guess, std::size_t column, bool header, const WindowMessages& m) {
  const CString number = DecimalText(column + 1);
  // A column beyond the first row's cells has no name to show and falls back to its number alone.
  if (header && column < guess.first_row.size()) {
    return FormatText(m.column_named, {number, TextFromUtf8(guess.first_row[column])});
  }
  return FormatText(m.column_numbered, {number});
}

CString VerdictText(Verdict verdict, const WindowMessages& m) {
  return TextFromUtf8(m.engine->verdicts[static_cast<std::size_t>(verdict)]);
}

namespace {
constexpr char16_t kNoBreakSpace = u'\u00A0';
}  // namespace

CString SummaryText(const FilterSummary& summary, const WindowMessages& m) {
  CString text = FormatText(m.summary_counts, {CountText(summary.records), CountText(summary.records - summary.invalid),
                                               CountText(summary.invalid)});
  CString verdicts;
  for (std::size_t i = 0; i < kVerdictCount; ++i) {
    if (summary.by_verdict[i] == 0) continue;
    // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) of a chain of + on Windows.
    if (!verdicts.empty()) verdicts += TextFromUtf8(m.count_separator);
    // A verdict and its count are never parted at a line's end, so that no
    // count is read as the next verdict's: no-break spaces inside them.
    CString counted = VerdictText(static_cast<Verdict>(i), m);
    std::replace(counted.begin(), counted.end(), u' ', kNoBreakSpace);
    verdicts += counted;
    verdicts += kNoBreakSpace;
    verdicts += CountText(summary.by_verdict[i]);
  }
  if (verdicts.empty()) return text;
  text += u"\n";
  text += verdicts;
  return text;
}

namespace {

// The input's extension, from its dot, lower-cased; empty where it has none.
CString ExtensionOf(const CString& input, std::size_t& dot) {
  const std::size_t slash = input.find_last_of(u"/\\");
  const std::size_t nameStart = slash == CString::npos ? 0 : slash + 1;
  dot = input.find_last_of(u'.');
  // A dot in a folder's name, as in "a.b/list", or one that begins the file's name, as in ".txt",
  // starts no extension; dot then becomes the input's length, so the stem is the whole input.
  if (dot == CString::npos || dot <= nameStart) {
    dot = input.size();
    return {};
  }
  CString extension = input.substr(dot);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; });
  return extension;
}

}  // namespace

bool CheckedAsText(const CString& input) {
  std::size_t dot = 0;
  const CString extension = ExtensionOf(input, dot);
  return extension == u".txt" || extension == u".tsv";
}

CString CheckedFileName(const CString& input) {
  std::size_t dot = 0;
  ExtensionOf(input, dot);
  const CString stem = input.substr(0, dot);
  // The extension is cut from the input itself, not the lower-cased copy: "LIST.TXT" gives
  // "LIST-checked.TXT", while "list.dat" and "list" both give "list-checked.csv".
  return stem + u"-checked" + (CheckedAsText(input) ? input.substr(dot) : CString(u".csv"));
}
