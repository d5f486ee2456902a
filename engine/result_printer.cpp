#include "result_printer.h"

#include "number_text.h"

namespace {

constexpr std::size_t kOutFlushBytes = 1 << 20;
constexpr std::size_t kErrFlushBytes = 64 * 1024;
const std::string kLf = "\n", kCrLf = "\r\n";

// Appends ASCII text in UTF-16.
template <class Out>
void AppendAsciiWide(Encoding encoding, std::string_view ascii, Out& out) {
  for (const char c : ascii) {
    if (encoding == Encoding::kUtf16Be) out += '\0', out += c;
    else out += c, out += '\0';
  }
}

// Appends ASCII text in the output's encoding: for bytes, a copy the caller
// makes inline (twice for every record of a table).
template <class Out>
[[gnu::always_inline]] inline void AppendAscii(Encoding encoding, std::string_view ascii, Out& out) {
  if (UnitWidth(encoding) == 1) out += ascii;
  else AppendAsciiWide(encoding, ascii, out);
}

// Line endings are at most four bytes: compared here, not by a call to
// memcmp for every record.
bool SameEnding(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

std::string CsvQuoted(const std::string& text, char delimiter) {

  if (text.find_first_of({delimiter, '"', '\r', '\n'}) == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

ResultPrinter::ResultPrinter(const FilterOptions& options, FilterIo& io)
    : options_(options), io_(io), progress_(io.err, io.err_is_terminal, io.seconds, io.messages) {}

void ResultPrinter::Problem(const std::string& text) {
  err_ += ProblemLine(text);
  io_error_ = true;
  if (io_.hooks != nullptr && io_.hooks->problem) io_.hooks->problem(text, true);
}

void ResultPrinter::Warning(const std::string& text) {
  err_ += ProblemLine(text);
  if (io_.hooks != nullptr && io_.hooks->problem) io_.hooks->problem(text, false);
}

void ResultPrinter::ProblemLines(const std::string& lines) {
  err_ += lines;
  io_error_ = true;
  if (io_.hooks != nullptr && io_.hooks->problem) io_.hooks->problem(ProblemText(lines), true);
}

FilterSummary ResultPrinter::summary() const {
  FilterSummary summary{records_, invalid_, by_verdict_};
  std::uint64_t others = 0;
  for (const std::uint64_t count : by_verdict_) others += count;
  summary.by_verdict[static_cast<std::size_t>(Verdict::kOk)] = records_ - others;
  return summary;
}

void ResultPrinter::Abandon(bool keep_problems) {
  out_.clear();
  if (!keep_problems) err_.clear();
  abandoned_ = true;
}

void ResultPrinter::Flush(bool force) {
  if ((force || out_.size() >= kOutFlushBytes) && !out_.empty()) {
    if (!write_failed_ && !io_.out.Write(out_.data(), out_.size())) write_failed_ = true;
    out_.clear();
  }
  if ((force || err_.size() >= kErrFlushBytes) && !err_.empty()) {
    progress_.Clear();
    io_.err.Write(err_.data(), err_.size());
    err_.clear();
  }
}

void ResultPrinter::ShowProgress(std::uint64_t read, std::optional<std::uint64_t> size) {
  if (!progress_.Due()) return;
  Flush(false);
  progress_.Show(read, size);
}

int ResultPrinter::Finish() {
  progress_.Clear();
  if (write_failed_) Problem(std::string(io_.messages.write_failed));
  if (options_.form == NumberForm::kCorporate && !abandoned_) {
    err_ += records_ == 1 ? Format(io_.messages.summary_one, {std::to_string(invalid_)})
                          : Format(io_.messages.summary, {std::to_string(records_), std::to_string(invalid_)});
    err_ += '\n';
  }
  Flush(true);
  if (io_error_ || write_failed_) return 2;
  return invalid_ > 0 ? 1 : 0;
}

void ResultPrinter::CountFastLines(std::uint64_t lines, std::size_t last_ending) {
  records_ += lines;
  if (last_ending != 0 && last_ending != last_ending_.size()) last_ending_ = last_ending == 1 ? kLf : kCrLf;
}

bool ResultPrinter::StartInput(const std::string& name, const DetectedEncoding& detected) {
  input_start_ = records_;
  const bool writes_records = options_.csv || options_.form == NumberForm::kBase || options_.all;
  if (!writes_records) return true;
  if (!output_encoding_) {
    output_encoding_ = detected.encoding;
    io_.out.SetEncoding(detected.encoding);
    if (detected.bom_length > 0) out_ += BomOf(detected.encoding);
    AppendAscii(detected.encoding, "\n", last_ending_);
    return true;
  }
  if (*output_encoding_ == detected.encoding) return true;
  Problem(Format(io_.messages.mixed_encodings, {name, NameOf(detected.encoding), NameOf(*output_encoding_)}));
  return false;
}

bool ResultPrinter::Header(const std::string& name, std::string_view header_bytes, std::string_view ending,
                           Encoding encoding, char delimiter) {
  std::string added, name_field(1, delimiter);
  name_field += CsvQuoted(options_.added_name, delimiter);
  if (!EncodeText(encoding, name_field, added)) {
    Problem(Format(io_.messages.name_not_encodable, {name, options_.added_name, NameOf(encoding)}));
    return false;
  }
  out_ += header_bytes;
  out_ += added;
  out_ += ending;
  header_written_ = true;
  return true;
}

void ResultPrinter::Report(OutputBuffer& to, const std::string& name, const Record& record,
                           const RecordJudge::Judgement& judgement,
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

void ResultPrinter::Hooked(const Record& record, const RecordJudge::Judgement& judgement, Encoding encoding) {
  ReportedRecord reported{record.line, records_ - input_start_, judgement.verdict, {}, judgement.detail};
  if (judgement.verdict != Verdict::kEmpty) reported.number = Shown(encoding, judgement.shown);
  io_.hooks->reported(reported);
}

void ResultPrinter::Result(const std::string& name, Record& record, RecordReader& reader,
                           const RecordJudge::Judgement& judgement, Encoding encoding, char delimiter) {
  ++records_;
  // --skip-empty: a blank record is left unjudged, but keeps its place.
  const bool unjudged = options_.skip_empty && judgement.verdict == Verdict::kEmpty;
  const bool valid = judgement.verdict == Verdict::kOk || unjudged;
  if (judgement.verdict != Verdict::kOk) [[unlikely]] {
    ++by_verdict_[static_cast<std::size_t>(judgement.verdict)];
    invalid_ += !unjudged;
  }
  const bool completing = options_.form == NumberForm::kBase;
  const bool echo = options_.csv || (!completing && options_.all);  // the record goes out as it came
  // Reported from the record before draining, while its bytes are still there.
  // Reports go beside the output, or are the output of a plain check;
  // check --all gives every verdict in its output instead.
  // With --all a table's valid records are reported too where their check
  // carries a note (a name the register gives none to compare with).
  const bool noted = valid && options_.all && !judgement.detail.empty();
  if (!valid || noted) [[unlikely]] {
    if (options_.csv || completing) Report(err_, name, record, judgement, encoding);
    else if (!valid && !options_.all) Report(out_, name, record, judgement, encoding);
    if (io_.hooks != nullptr && io_.hooks->reported) Hooked(record, judgement, encoding);
  }
  if (echo && UnitWidth(encoding) == 2 && record.bytes.size() % 2 != 0) {
    // Half a code unit at the end of the input: it comes out as U+FFFD, so
    // that what is added after it stays on whole units.
    out_ += record.bytes.substr(0, record.bytes.size() - 1);
    std::string replacement;
    EncodeText(encoding, "\uFFFD", replacement);
    out_ += replacement;
  } else if (echo) {
    out_ += record.bytes;
  }
  if (record.overlong) {
    reader.DrainOverlong(record, [&](std::string_view rest) {
      if (!echo) return;
      out_ += rest;
      Flush(false);
    });
  }
  if (!echo && !completing) return;  // check: only reports
  if (options_.csv) AppendAscii(encoding, std::string_view(&delimiter, 1), out_);
  else if (!completing) AppendAscii(encoding, "\t", out_);
  if (completing) {
    if (valid) AppendAscii(encoding, judgement.number.Digits(), out_);
  } else if (!unjudged) {
    AppendAscii(encoding, KeywordOf(judgement.verdict), out_);
  }
  if (record.ending.empty() && options_.csv) return;  // the last record stays without a line ending, as it came
  if (!record.ending.empty() && !SameEnding(last_ending_, record.ending)) last_ending_.assign(record.ending);
  out_ += record.ending.empty() ? std::string_view(last_ending_) : record.ending;
}
