/*
 * Builds the strings the list window shows. DecimalText, ColumnLabel and SummaryText rest on
 * TextFromUtf8, and nothing here keeps state between calls.
 */
#include "list_text.h"

#include "encoding.h"
#include "verdict.h"

CString TextFromUtf8(std::string_view utf8) {
  CString text;
  Decode(Encoding::kUtf8, utf8, [&](char32_t cp) {
    // Bytes that are not valid UTF-8 show as U+FFFD instead of ending the text.
    EncodeUtf16(cp == kInvalid ? U'\uFFFD' : cp, [&](char16_t unit) { text.push_back(unit); });
  });
  return text;
}

std::string Utf8FromText(const CString& text) { return ToUtf8(text); }

CString DecimalText(std::uint64_t value) { return TextFromUtf8(std::to_string(value)); }

CString ColumnLabel(const ColumnGuess& guess, std::size_t column, bool header) {
  const CString number = DecimalText(column + 1);
  // A first row too short to reach this column has no name for it, so the plain number is used.
  if (header && column < guess.first_row.size()) return number + u": " + TextFromUtf8(guess.first_row[column]);
  return number + u"列目";
}

CString SummaryText(const FilterSummary& summary) {
  CString text = u"件数 " + DecimalText(summary.records) + u"　有効 " + DecimalText(summary.records - summary.invalid) +
                 u"　問題 " + DecimalText(summary.invalid);
  CString verdicts;
  for (std::size_t i = 0; i < kVerdictCount; ++i) {
    // Verdicts that never came up are left out, and if none did there is no second line.
    if (summary.by_verdict[i] == 0) continue;
    // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) of a chain of + on Windows.
    if (!verdicts.empty()) verdicts += u"　";
    verdicts += TextFromUtf8(KeywordOf(static_cast<Verdict>(i)));
    verdicts += u" ";
    verdicts += DecimalText(summary.by_verdict[i]);
  }
  return verdicts.empty() ? text : text + u"\n" + verdicts;
}

CString CheckedFileName(const CString& input) {
  const std::size_t slash = input.find_last_of(u"/\\");
  const std::size_t nameStart = slash == CString::npos ? 0 : slash + 1;
  const std::size_t dot = input.find_last_of(u'.');
  // A dot in a folder's name or at the start of the file's name begins no extension: "a.b/list"
  // gives "a.b/list-checked.csv".
  const CString stem = dot == CString::npos || dot <= nameStart ? input : input.substr(0, dot);
  return stem + u"-checked.csv";
}
