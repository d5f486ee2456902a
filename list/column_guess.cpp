/*
 * Samples the start of a delimited file to guess its layout. The encoding, byte order mark and
 * delimiter come from the head bytes and must be settled before the first record is split. The
 * sampled rows then decide whether the first is a header, and the columns are taken from header
 * names first and from votes of the cells' contents second. Failures come back as a message in the
 * guess, with the fields found so far left filled.
 */
#include "column_guess.h"

#include <algorithm>
#include <array>
#include <memory>

#include "engine/header_names.h"
#include "engine/named_input.h"
#include "engine/number_text.h"
#include "text/record_reader.h"

namespace {

constexpr std::size_t kSampleRows = 20;  // rows after the first that vote on the columns

std::vector<std::string> Cells(const Record& record, Encoding encoding) {
  std::vector<std::string> cells;
  // Each field is a pair of offsets into the record's bytes, decoded here with the detected
  // encoding; ValidIn later reads the cells as UTF-8.
  for (const auto& [from, to] : record.fields) {
    cells.push_back(HeaderName(CsvFieldText(encoding, record.bytes.substr(from, to - from))));
  }
  return cells;
}

// Whether a cell holds a valid number of the form.
bool ValidIn(const std::string& cell, NumberForm form) {
  // A new reader for each cell, so nothing carries over from the cell before.
  StrictNumberReader reader(form);
  FeedText(Encoding::kUtf8, cell, reader);
  return reader.Finish().verdict == NumberVerdict::kOk;
}

// The column most of whose cells are valid numbers of the form; the first
// of equals.
std::optional<std::size_t> ColumnOfNumbers(const std::vector<std::vector<std::string>>& rows, NumberForm form) {
  std::vector<std::size_t> votes;
  for (const std::vector<std::string>& row : rows) {
    // Rows may differ in length: the tally grows to the longest so far, new columns starting at
    // zero, and a short row casts no vote for the columns it lacks.
    votes.resize(std::max(votes.size(), row.size()));
    for (std::size_t i = 0; i < row.size(); ++i) votes[i] += ValidIn(row[i], form);
  }
  const auto most = std::max_element(votes.begin(), votes.end());
  // The highest count wins, even if it is no majority: votes of 0, 3, 3 give column 1, since
  // max_element returns the first of equals. No rows, or no valid cell anywhere, gives no column.
  if (most == votes.end() || *most == 0) return std::nullopt;
  return static_cast<std::size_t>(most - votes.begin());
}

// The column named as one of `kinds`: the first with a usual name, else the
// first with a name like one.
std::optional<std::size_t> ColumnNamed(const std::vector<HeaderMeaning>& meanings, bool (*kinds)(HeaderKind)) {
  std::optional<std::size_t> like;
  for (std::size_t i = 0; i < meanings.size(); ++i) {
    if (!kinds(meanings[i].kind)) continue;
    // A usual name ends the search at once, even after a similar name was seen further left.
    if (meanings[i].usual) return i;
    if (!like) like = i;
  }
  return like;
}

}  // namespace

ColumnGuess ReadColumns(const std::string& path, const Messages& m, const FileOpener& open,
                        std::optional<Encoding> encoding) {
  ColumnGuess guess;
  std::string why;
  const std::unique_ptr<ByteSource> source = open ? open(path, why) : OpenInputFile(path, why);
  if (!source) {
    guess.problem = Format(m.cannot_open, {path, why});
    return guess;
  }
  RecordReader reader(*source, Encoding::kUtf8, true);
  const InputStart start = OpenInput(reader, encoding);
  if (start.read_failed) {
    guess.problem = Format(m.read_failed, {path});
    return guess;
  }
  guess.encoding = start.detected.encoding;
  guess.bom = start.detected.bom_length > 0;
  // True where the head is the whole file and holds nothing beyond its byte order mark, or no
  // bytes at all.
  if (start.head.size() == start.detected.bom_length && start.complete) {
    guess.empty = true;
    guess.problem = Format(m.list_empty_file, {path});
    return guess;
  }
  guess.delimiter = LooksTabSeparated(guess.encoding, start.head) ? '\t' : ',';
  reader.SetDelimiter(guess.delimiter);
  reader.SetLoneCrEnds(HasLoneCr(guess.encoding, start.head, start.complete));

  std::vector<std::vector<std::string>> rows;
  Record record;
  // Up to 21 rows, the possible header and 20 more. The byte limit is tested before each record,
  // so the last one may run past it. An overlong record ends the sample and is not added.
  while (rows.size() <= kSampleRows && reader.consumed() < kInputHeadBytes && reader.Next(record) && !record.overlong) {
    rows.push_back(Cells(record, guess.encoding));
    guess.column_count = std::max(guess.column_count, rows.back().size());
  }
  if (reader.failed()) {
    guess.problem = Format(m.read_failed, {path});
    return guess;
  }
  // Not reported as a problem: the guess goes back with a column count of 0, so a caller that
  // checks its column against the count refuses any.
  if (rows.empty()) return guess;
  guess.first_row = rows.front();

  std::vector<HeaderMeaning> meanings;
  for (const std::string& cell : guess.first_row) meanings.push_back(MeaningOfHeader(cell));
  const bool named = std::any_of(meanings.begin(), meanings.end(), [](HeaderMeaning h) { return h.kind != HeaderKind::kOther; });
  const auto holds_number = [](const std::vector<std::string>& row) {
    return std::any_of(row.begin(), row.end(), [](const std::string& cell) {
      return ValidIn(cell, NumberForm::kCorporate) || ValidIn(cell, NumberForm::kBase);
    });
  };
  // Unknown names: a first row without a number above rows with one, or
  // above nothing.
  const bool later_numbers = std::any_of(rows.begin() + 1, rows.end(), holds_number);
  // One recognised name is enough, even if the row also holds a number. Otherwise a first row of
  // unknown words counts as a header above a row with a valid number, or when it is the only row;
  // two rows of plain words give no header.
  guess.header = named || (!holds_number(rows.front()) && (later_numbers || rows.size() == 1));

  // The header is left out so that its cells cast no votes.
  const std::vector<std::vector<std::string>> data(rows.begin() + (guess.header ? 1 : 0), rows.end());
  if (guess.header) {
    guess.number_column = ColumnNamed(meanings, NamesNumbers);
    guess.base_column = ColumnNamed(meanings, [](HeaderKind kind) { return kind == HeaderKind::kBaseNumber; });
    guess.date_column = ColumnNamed(meanings, [](HeaderKind kind) { return kind == HeaderKind::kDate; });
    guess.name_column = ColumnNamed(meanings, [](HeaderKind kind) { return kind == HeaderKind::kName; });
    guess.address_column = ColumnNamed(meanings, [](HeaderKind kind) { return kind == HeaderKind::kAddress; });
  }
  // Votes only fill in what the names left open, so a named column stands even if its cells hold
  // no valid numbers.
  if (!guess.number_column) guess.number_column = ColumnOfNumbers(data, NumberForm::kCorporate);
  if (!guess.base_column) guess.base_column = ColumnOfNumbers(data, NumberForm::kBase);
  // Last resort: the same column serves both uses, and both stay unset if neither search found
  // one.
  if (!guess.base_column) guess.base_column = guess.number_column;
  return guess;
}
