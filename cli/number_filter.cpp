/*
 * Reads each named input record by record, judges the number in it, and writes verdicts, completed
 * numbers or the original records with a column added. Run opens the inputs one after another;
 * RunInput settles encoding, delimiter and header, then feeds records through the judge to Emit.
 * Plain lines in one-byte encodings take a quicker path that handles whole blocks and falls back
 * to the same judge and Emit for anything unusual. Text collects in an output and an error buffer
 * that Flush empties, while counters and failure flags shared across inputs decide the exit
 * status. Output encoding and header row are fixed by the first input that gets that far.
 */
#include "number_filter.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "fast_paths.h"
#include "number_text.h"

namespace {

constexpr std::size_t kOutFlushBytes = 1 << 20;
constexpr std::size_t kErrFlushBytes = 64 * 1024;
// Counted by RunInput's record loop; the whole-line path looks once per block instead.
constexpr unsigned kProgressEvery = 4096;  // records between looks at the clock
const std::string kLf = "\n", kCrLf = "\r\n";

// Appends ASCII text in the output's encoding.
template <class Out>
void AppendAscii(Encoding encoding, std::string_view ascii, Out& out) {
  // With one-byte units ASCII goes out unchanged. With two-byte units a zero byte is added to each
  // character: 'A' becomes 00 41 in big-endian and 41 00 otherwise.
  if (UnitWidth(encoding) == 1) {
    out += ascii;
    return;
  }
  for (const char c : ascii) {
    if (encoding == Encoding::kUtf16Be) out += '\0', out += c;
    else out += c, out += '\0';
  }
}

// Quotes only when the text holds the delimiter, a quote or a line break, doubling inner quotes:
// a"b becomes "a""b", while plain text comes back unchanged.
std::string CsvQuoted(const std::string& text, char delimiter) {
  if (text.find_first_of({delimiter, '"', '\r', '\n'}) == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// A header cell's name: white space around it is not part of it.
std::string HeaderName(std::string text) {
  static constexpr std::string_view kSpaces[] = {" ", "\t", "\u3000"};
  // Removing one kind of space can expose another, as in a tab behind a blank, so passes repeat
  // until one removes nothing. Spaces are compared as strings because U+3000 takes several bytes
  // in UTF-8.
  for (bool trimmed = true; trimmed;) {
    trimmed = false;
    for (const std::string_view space : kSpaces) {
      if (text.starts_with(space)) text.erase(0, space.size()), trimmed = true;
      if (text.ends_with(space)) text.erase(text.size() - space.size()), trimmed = true;
    }
  }
  return text;
}

}  // namespace

NumberFilter::NumberFilter(const FilterOptions& options, FilterIo& io)
    : options_(options),
      io_(io),
      progress_(io.err, io.err_is_terminal, io.seconds, io.messages),
      judge_(options.form, options.csv, options.register_index, io.messages) {}

NumberFilter::~NumberFilter() = default;

// Queues the message and makes Run return 2, but does not stop anything; callers decide whether to
// go on. Mere warnings go straight to err_buffer_ and leave the status alone.
void NumberFilter::Error(const std::string& text) {
  err_buffer_ += ProblemLine(text);
  io_error_ = true;
}

// Without force, a buffer is written only once it reaches its limit. After a failed write, output
// is still cleared but no longer sent, so the buffer cannot keep growing. The progress display is
// cleared before messages are written, so the two do not mix.
void NumberFilter::Flush(bool force) {
  if ((force || out_buffer_.size() >= kOutFlushBytes) && !out_buffer_.empty()) {
    if (!write_failed_ && !io_.out.Write(out_buffer_.data(), out_buffer_.size())) write_failed_ = true;
    out_buffer_.clear();
  }
  if ((force || err_buffer_.size() >= kErrFlushBytes) && !err_buffer_.empty()) {
    progress_.Clear();
    io_.err.Write(err_buffer_.data(), err_buffer_.size());
    err_buffer_.clear();
  }
}

void NumberFilter::ShowProgress(const RecordReader& reader, std::optional<std::uint64_t> size) {
  if (!progress_.Due()) return;
  Flush(false);
  progress_.Show(reader.bytes_read(), size);
}

// Returns 2 after an input or output error, else 1 if a record was invalid, else 0. An input that
// cannot be opened is reported and skipped; a failed write or damaged register ends the whole run.
int NumberFilter::Run(const std::vector<std::string>& names) {
  const std::vector<std::string> inputs = names.empty() ? std::vector<std::string>{"-"} : names;
  for (const std::string& name : inputs) {
    std::string why;
    const std::unique_ptr<ByteSource> source = io_.open(name, why);
    if (!source) {
      Error(Format(io_.messages.cannot_open, {name, why}));
      continue;
    }
    RunInput(name, *source);
    if (write_failed_ || register_damaged_) break;
  }
  progress_.Clear();
  if (write_failed_) Error(std::string(io_.messages.write_failed));
  if (options_.form == NumberForm::kCorporate) {
    err_buffer_ += records_ == 1 ? Format(io_.messages.summary_one, {std::to_string(invalid_)})
                                 : Format(io_.messages.summary, {std::to_string(records_), std::to_string(invalid_)});
    err_buffer_ += '\n';
  }
  // Must come before the status is worked out, since this last write can itself set write_failed_.
  Flush(true);
  if (io_error_ || write_failed_) return 2;
  return invalid_ > 0 ? 1 : 0;
}

// The first input that writes records sets the output encoding and, if it had a byte order mark,
// passes one on. Later inputs in another encoding are refused, because one output cannot mix them.
// A plain check writes just reports, so it accepts any mixture.
bool NumberFilter::StartOutput(const std::string& name, const DetectedEncoding& detected) {
  const bool writes_records = options_.csv || options_.form == NumberForm::kBase || options_.all;
  if (!writes_records) return true;
  if (!output_encoding_) {
    output_encoding_ = detected.encoding;
    io_.out.SetEncoding(detected.encoding);
    if (detected.bom_length > 0) out_buffer_ += BomOf(detected.encoding);
    // The ending lent to a last line that has none, until a record supplies its own.
    AppendAscii(detected.encoding, "\n", last_ending_);
    return true;
  }
  if (*output_encoding_ == detected.encoding) return true;
  Error(Format(io_.messages.mixed_encodings, {name, NameOf(detected.encoding), NameOf(*output_encoding_)}));
  return false;
}

// Resolves the columns given by name and writes the header row with the added name. A false result
// makes RunInput give up this input.
bool NumberFilter::ReadHeader(const std::string& name, RecordReader& reader, Record& record, Encoding encoding) {
  if (!reader.Next(record)) return false;
  // Copied now because draining an overlong record invalidates the bytes it points to.
  std::string header_bytes(record.bytes);
  if (record.overlong) reader.DrainOverlong(record, [&](std::string_view rest) { header_bytes += rest; });
  std::vector<std::string> names;
  // An overlong header yields no names, so any lookup by name then fails.
  for (std::size_t i = 0; !record.overlong && i < record.fields.size(); ++i) {
    const auto [from, to] = record.fields[i];
    names.push_back(HeaderName(CsvFieldText(encoding, record.bytes.substr(from, to - from))));
  }
  const auto column_named = [&](const std::string& wanted) -> std::optional<std::size_t> {
    const auto first = std::find(names.begin(), names.end(), HeaderName(wanted));
    if (first == names.end()) {
      std::string found;
      for (const std::string& header : names) found += (found.empty() ? "" : ", ") + CsvQuoted(header, ',');
      Error(Format(io_.messages.no_such_column, {name, wanted, found}));
      return std::nullopt;
    }
    const auto index = static_cast<std::size_t>(first - names.begin());
    // A repeated name is a warning, and the first match is used. The message counts columns from
    // 1, the index from 0.
    if (std::find(first + 1, names.end(), *first) != names.end()) {
      err_buffer_ += ProblemLine(Format(io_.messages.duplicate_column, {name, wanted, std::to_string(index + 1)}));
    }
    return index;
  };
  if (!options_.column_name.empty()) {
    const std::optional<std::size_t> column = column_named(options_.column_name);
    if (!column) return false;
    column_ = *column;
  }
  if (!options_.name_column_name.empty()) {
    name_column_ = column_named(options_.name_column_name);
    if (!name_column_) return false;
  }
  if (header_written_) {  // later inputs: one header row for all
    // Different names are only a warning: the columns were already looked up in this input's own
    // header.
    if (names != first_header_) err_buffer_ += ProblemLine(Format(io_.messages.other_header, {name}));
    return true;
  }
  first_header_ = std::move(names);
  std::string added, name_field(1, delimiter_);
  name_field += CsvQuoted(options_.added_name, delimiter_);
  // Encoded before any of the header is queued, so failure leaves no partial row in the output.
  if (!EncodeText(encoding, name_field, added)) {
    Error(Format(io_.messages.name_not_encodable, {name, options_.added_name, NameOf(encoding)}));
    return false;
  }
  // The original header bytes go out untouched, with the new cell between them and the line
  // ending.
  out_buffer_ += header_bytes;
  out_buffer_ += added;
  out_buffer_ += record.ending;
  header_written_ = true;
  return true;
}

// The order matters: the encoding comes first, since the delimiter and line-ending checks depend
// on it, and the reader must know both before the first record is read.
void NumberFilter::RunInput(const std::string& name, ByteSource& source) {
  RecordReader reader(source, Encoding::kUtf8, options_.csv);
  const InputStart start = OpenInput(reader, options_.encoding);
  if (start.read_failed) {
    Error(Format(io_.messages.read_failed, {name}));
    return;
  }
  const DetectedEncoding& detected = start.detected;
  const std::string_view head = start.head;
  const bool complete = start.complete;
  const Encoding encoding = detected.encoding;
  delimiter_ = options_.delimiter.value_or(LooksTabSeparated(encoding, head) ? '\t' : ',');
  reader.SetDelimiter(delimiter_);
  const bool lone_cr = HasLoneCr(encoding, head, complete);
  reader.SetLoneCrEnds(lone_cr);
  // Returning before StartOutput keeps an empty input from fixing the output encoding.
  if (head.size() == detected.bom_length && complete) return;  // nothing in it
  if (!StartOutput(name, detected)) return;

  Record record;
  // Reset for each input, because ReadHeader may have replaced them with positions from the
  // previous header.
  column_ = options_.column_index;
  name_column_ = options_.name_column_index;
  if (options_.csv && options_.header && !ReadHeader(name, reader, record, encoding)) return;
  judge_.SetColumns(column_, name_column_);
  const std::optional<std::uint64_t> size = source.Size();
  unsigned until_progress = kProgressEvery;
  // The quick path finds lines by LF and tests digits as single bytes, so it needs one-byte units
  // and no lone CR endings. It tests no more than the check digit, so a register lookup rules it
  // out too.
  const bool fast_lane = kFastPaths && !options_.csv && !lone_cr && UnitWidth(encoding) == 1 && options_.register_index == nullptr;
  while (fast_lane && !write_failed_) {
    const std::string_view lines = reader.WholeLines();
    if (lines.empty()) break;
    RunWholeLines(name, lines, reader, encoding);
    Flush(false);
    ShowProgress(reader, size);
  }
  // Takes everything when the quick path is off, and otherwise what WholeLines left over.
  while (!write_failed_ && !register_damaged_ && reader.Next(record)) {
    const Judgement judgement = judge_.Judge(record, encoding);
    // The record is not emitted, as no verdict on it can be relied on.
    if (judgement.damaged) {
      Error(options_.register_damaged);
      register_damaged_ = true;
      break;
    }
    Emit(name, record, reader, judgement, encoding);
    Flush(false);
    if (--until_progress == 0) {
      until_progress = kProgressEvery;
      ShowProgress(reader, size);
    }
  }
  if (reader.failed()) Error(Format(io_.messages.read_failed, {name}));
}

namespace {

// Whether the 8 bytes at `p` are all ASCII digits: each byte's high nibble
// is 3, and stays 3 when 6 is added (which carries 0x3A-0x3F into 0x4_).
bool EightDigits(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0, kThrees = 0x3030303030303030, kSixes = 0x0606060606060606;
  // The first test also rules out bytes large enough to carry into their neighbour when 6 is
  // added. '9' (0x39) becomes 0x3F and passes; ':' (0x3A) becomes 0x40 and fails.
  return (word & kHigh) == kThrees && ((word + kSixes) & kHigh) == kThrees;
}

}  // namespace

namespace {

// Takes the lines from `at` on that are just the digits of a valid number
// (a corporate number, with or without T, for check; a base number for
// complete), up to the first other line; returns where it stopped.
template <bool kChecking>
const char* TakeSimpleLines(const char* at, const char* end, bool all, OutputBuffer& out, std::uint64_t& taken,
                            std::size_t& last_ending) {
  constexpr std::ptrdiff_t kDigits = kChecking ? 13 : 12;
  for (;;) {
    const char* digits = at;
    if constexpr (kChecking) digits += *at == 'T';
    // Two overlapping tests cover the number: for 13 digits, bytes 0-7 and 5-12; for 12, bytes 0-7
    // and 4-11. Using <= leaves at least one byte for the line ending.
    if (end - digits <= kDigits || !EightDigits(digits) || !EightDigits(digits + kDigits - 8)) return at;
    const char* after = digits + kDigits;
    std::size_t ending;
    if (after[0] == '\n') ending = 1;
    else if (after[0] == '\r' && after + 1 < end && after[1] == '\n') ending = 2;
    else return at;
    // The last 12 digits are the base number in both modes; when checking, the digit before them
    // is the check digit to compare.
    const int check = CheckDigitOfAsciiDigits(after - 12);
    if constexpr (kChecking) {
      if (digits[0] - '0' != check) return at;  // the general way reports it
      if (all) {
        out.append(at, after);
        out += "\tok";
        out.append(after, ending);
      }
    } else if (end - after >= 4) {
      // The digits and their line ending lie together in the input: one
      // copy of a fixed 16 bytes moves both, and the room not needed is
      // given back.
      char* to = out.Extend(17);
      to[0] = static_cast<char>('0' + check);
      std::memcpy(to + 1, after - 12, 16);
      // Of the 17 bytes, LF needs 1 + 12 + 1 = 14, so 3 are given back; CRLF needs 15, so 2 are.
      out.Trim(4 - ending);
    } else {
      // Fewer than 4 bytes follow the digits, so a 16-byte copy would read past the block; exact
      // lengths are copied instead.
      char* to = out.Extend(13 + ending);
      to[0] = static_cast<char>('0' + check);
      std::memcpy(to + 1, after - 12, 12);
      std::memcpy(to + 13, after, ending);
    }
    last_ending = ending;
    ++taken;
    at = after + ending;
  }
}

}  // namespace

// Alternates between runs of simple lines and single lines that need the judge, keeping output in
// input order. The block must end in LF, since the search for a line's end relies on finding one.
void NumberFilter::RunWholeLines(const std::string& name, std::string_view lines, RecordReader& reader,
                                 Encoding encoding) {
  const char* at = lines.data();
  const char* const end = at + lines.size();
  std::uint64_t count = 0;
  Record record;
  const bool checking = options_.form == NumberForm::kCorporate;
  while (at < end) {
    std::uint64_t taken = 0;
    std::size_t last_ending = 0;
    at = checking ? TakeSimpleLines<true>(at, end, options_.all, out_buffer_, taken, last_ending)
                  : TakeSimpleLines<false>(at, end, options_.all, out_buffer_, taken, last_ending);
    count += taken;
    // Simple lines bypass Emit, which counts the other records itself.
    records_ += taken;
    // Length alone tells the endings apart here, since this path sees just LF and CRLF in one-byte
    // units.
    if (last_ending != 0 && last_ending != last_ending_.size()) last_ending_ = last_ending == 1 ? kLf : kCrLf;
    if (at == end) break;
    ++count;
    const char* lf = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
    // The lf > at test keeps an empty line from looking at the byte before it.
    const char* content_end = lf > at && lf[-1] == '\r' ? lf - 1 : lf;
    record.bytes = {at, static_cast<std::size_t>(content_end - at)};
    record.ending = {content_end, static_cast<std::size_t>(lf + 1 - content_end)};
    record.line = reader.line() + count - 1;
    Emit(name, record, reader, judge_.Judge(record, encoding), encoding);
    at = lf + 1;
  }
  // The reader moves on only after the whole block, so its line number stays a fixed base for the
  // sum above.
  reader.Consume(lines.size(), count);
}

// Builds "name:line: keyword detail: text", leaving out the detail when there is none and stopping
// after it for an empty record.
void NumberFilter::Report(OutputBuffer& to, const std::string& name, const Record& record, const Judgement& judgement,
                          Encoding encoding) {
  to += name;
  to += ':';
  to += std::string_view(std::to_string(record.line));
  to += ": ";
  to += KeywordOf(judgement.verdict);
  if (!judgement.detail.empty()) {
    to += ' ';
    to += judgement.detail;
  }
  if (judgement.verdict == Verdict::kEmpty) {  // nothing to show
    to += '\n';
    return;
  }
  to += ": ";
  to += std::string_view(Shown(encoding, judgement.shown));
  to += '\n';
}

void NumberFilter::Emit(const std::string& name, Record& record, RecordReader& reader, const Judgement& judgement,
                        Encoding encoding) {
  ++records_;
  // --skip-empty: a blank record is left unjudged, but keeps its place.
  const bool unjudged = options_.skip_empty && judgement.verdict == Verdict::kEmpty;
  // A skipped blank counts as valid, so it neither raises the invalid count nor affects the exit
  // status.
  const bool valid = judgement.verdict == Verdict::kOk || unjudged;
  if (!valid) ++invalid_;
  const bool completing = options_.form == NumberForm::kBase;
  const bool echo = options_.csv || (!completing && options_.all);  // the record goes out as it came
  // Reported from the record before draining, while its bytes are still there.
  // Reports go beside the output, or are the output of a plain check;
  // check --all gives every verdict in its output instead.
  if (!valid && (options_.csv || completing)) Report(err_buffer_, name, record, judgement, encoding);
  if (!valid && !options_.csv && !completing && !options_.all) Report(out_buffer_, name, record, judgement, encoding);
  if (echo && UnitWidth(encoding) == 2 && record.bytes.size() % 2 != 0) {
    // Half a code unit at the end of the input: it comes out as U+FFFD, so
    // that what is added after it stays on whole units.
    out_buffer_ += record.bytes.substr(0, record.bytes.size() - 1);
    // A record of 5 bytes keeps 4 and gains the 2 of U+FFFD, making 6.
    std::string replacement;
    EncodeText(encoding, "\uFFFD", replacement);
    out_buffer_ += replacement;
  } else if (echo) {
    out_buffer_ += record.bytes;
  }
  // The rest is read off even when it is not echoed. Flushing inside the callback keeps a huge
  // record from piling up in memory.
  if (record.overlong) {
    reader.DrainOverlong(record, [&](std::string_view rest) {
      if (!echo) return;
      out_buffer_ += rest;
      Flush(false);
    });
  }
  if (!echo && !completing) return;  // check: only reports
  if (options_.csv) AppendAscii(encoding, std::string_view(&delimiter_, 1), out_buffer_);
  else if (!completing) AppendAscii(encoding, "\t", out_buffer_);
  if (completing) {
    // An invalid record adds no digits, leaving an empty cell in CSV or a blank line otherwise, so
    // output stays in step with input.
    if (valid) AppendAscii(encoding, judgement.number.Digits(), out_buffer_);
  } else if (!unjudged) {
    AppendAscii(encoding, KeywordOf(judgement.verdict), out_buffer_);
  }
  if (record.ending.empty() && options_.csv) return;  // the last record stays without a line ending, as it came
  if (!record.ending.empty() && last_ending_ != record.ending) last_ending_.assign(record.ending);
  // Outside CSV a last line without an ending borrows the most recent one, so input ending in CRLF
  // lines finishes with CRLF.
  out_buffer_ += record.ending.empty() ? std::string_view(last_ending_) : record.ending;
}
