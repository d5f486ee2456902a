/*
 * Looks up the name in each record of one or more lists and writes the record back with its number
 * and match keyword added. FindInLists opens the inputs in turn and hands them to a single
 * ListRun, whose counts, output encoding, header state and buffer carry over from one input to the
 * next. RunInput settles encoding, delimiter and columns before it reads records; Answer then
 * searches by name and address, and AnswerOf judges the candidates. The output depends on order: a
 * record's own bytes go into the buffer first, then Append's fields, then the line ending.
 */
#include "find_list.h"

#include <algorithm>

#include "number_text.h"
#include "output_buffer.h"
#include "register/address_parts.h"
#include "register/row_fields.h"
#include "result_printer.h"
#include "text/record_reader.h"

namespace {

// Limits only the text of a report; the hooks' `choices` get every equally good candidate.
constexpr std::size_t kShownCandidates = 5;
// Records between two looks at progress and a stop asked for: a name's
// search takes some microseconds.
constexpr unsigned kProgressEvery = 256;
// How far the nearest names are looked for, where none is the supplier's.
constexpr NameSearchLimits kNearest{20, 500};

// A match by reading counts only when the whole reading agrees; a partial one leaves the candidate
// among the nearest names, which are reported but never written as an answer.
bool SameName(const FindCandidate& candidate) {
  return candidate.match == NameMatch::kExact || candidate.match == NameMatch::kFolded ||
         (candidate.match == NameMatch::kReading && !candidate.partial);
}

// "1234567890123 (株式会社サンプル, 東京都千代田区, active)"
std::string Described(const FindCandidate& candidate) {
  return NumberOf(candidate) + " (" + candidate.name + ", " + candidate.prefecture + candidate.city + ", " +
         candidate.status + ")";
}

}  // namespace

std::string NumberOf(const FindCandidate& candidate) {
  return candidate.kind == RegisterKind::kInvoiceIssuers ? RegistrationNumberText(candidate.number)
                                                         : NumberDigits(candidate.number);
}

std::string_view FoundAsKeyword(FoundAs answer) {
  switch (answer) {
    case FoundAs::kFound: return "found";
    case FoundAs::kAmbiguous: return "ambiguous";
    case FoundAs::kFilled: return "filled";
    // Leaves the switch for the return below it, so a value outside the enum also reads as
    // not-found.
    case FoundAs::kNotFound: break;
  }
  return "not-found";
}

// The delimiters are encoded together with the text, so they suit the list's encoding as well.
// Nothing is quoted: `number` and `match` must hold no delimiter, quote or line break, which
// digits, T and the keywords do not. An empty number keeps its place, as in ",,not-found", so that
// the columns stay aligned.
std::string AddedFields(Encoding encoding, char delimiter, std::string_view number, std::string_view match) {
  std::string added;
  EncodeText(encoding, std::string(1, delimiter) + std::string(number) + std::string(1, delimiter) + std::string(match),
             added);
  return added;
}

// `best` points into `candidates`, so it holds good only until that vector changes. One active and
// two closed namesakes give found; two closed ones alone give ambiguous; a single closed one gives
// found.
ListAnswer AnswerOf(const std::vector<FindCandidate>& candidates, std::vector<const FindCandidate*>& best) {
  best.clear();
  for (const FindCandidate& candidate : candidates) {
    if (SameName(candidate)) best.push_back(&candidate);
  }
  if (best.empty()) return ListAnswer::kNotFound;
  // Those in force decide where there are any: an active corporation
  // beside closed namesakes is the one meant.
  if (std::any_of(best.begin(), best.end(), [](const FindCandidate* c) { return c->in_force; })) {
    // Done only where some candidate is in force, so `best` cannot become empty here and a kFound
    // answer has exactly one element to take.
    std::erase_if(best, [](const FindCandidate* c) { return !c->in_force; });
  }
  return best.size() == 1 ? ListAnswer::kFound : ListAnswer::kAmbiguous;
}

namespace {

// Keeps references to the options, the finder and the io, which must all outlive it.
class ListRun {
 public:
  ListRun(const FindListOptions& list, NameFinder& finder, FindListIo& io)
      : list_(list), finder_(finder), io_(io), m_(io.m) {}

  // False where the run stops (a register damaged, the output failed).
  bool RunInput(const std::string& name, ByteSource& source);
  std::uint64_t records() const { return records_; }
  std::uint64_t found() const { return found_; }
  std::uint64_t ambiguous() const { return ambiguous_; }
  std::uint64_t not_found() const { return not_found_; }
  bool failed() const { return failed_; }
  bool cancelled() const { return cancelled_; }
  std::optional<Encoding> encoding() const { return output_encoding_; }
  char delimiter() const { return delimiter_; }
  // Empties the buffer whether or not the write succeeded, so bytes that failed are not tried
  // again. `written_` grows only by what was written, since Append's offsets are counted from it.
  // An empty buffer is a success.
  bool Flush() {
    const bool ok = out_.empty() || io_.out.Write(out_.data(), out_.size());
    if (ok) written_ += out_.size();
    out_.clear();
    if (!ok && !failed_) ReportProblem(io_.err, std::string(m_.write_failed));
    failed_ |= !ok;
    return ok;
  }

 private:
  bool ReadHeader(const std::string& name, RecordReader& reader, Encoding encoding);
  std::optional<std::size_t> ColumnOf(const std::string& name, const Column& column,
                                      const std::vector<std::string>& names);
  std::string Field(const Record& record, std::optional<std::size_t> column, Encoding encoding) const;
  bool Answer(const std::string& name, const Record& record, Encoding encoding, AnsweredRecord& answered);
  // The record's added fields, and the hooks told of it.
  void Append(Encoding encoding, AnsweredRecord& answered);
  // Progress told, and whether the run may go on.
  bool Checkpoint(const RecordReader& reader, std::optional<std::uint64_t> size);

  const FindListOptions& list_;
  NameFinder& finder_;
  FindListIo& io_;
  const Messages& m_;
  OutputBuffer out_;
  // Unset until an input with content is met; from then on it is the encoding every later input
  // must have.
  std::optional<Encoding> output_encoding_;
  char delimiter_ = ',';
  // Positions in the current input's records, set anew for each input, as two lists may have their
  // columns in different places.
  std::optional<std::size_t> name_column_, address_column_, number_column_;
  // Refilled by each search; whatever must outlast the record is copied out of it.
  std::vector<FindCandidate> candidates_;
  // Each record answered adds to `records_` and to exactly one of the other three; a filled one
  // counts as found.
  std::uint64_t records_ = 0, found_ = 0, ambiguous_ = 0, not_found_ = 0;
  std::uint64_t written_ = 0;  // bytes flushed to the output
  bool failed_ = false;
  bool cancelled_ = false;
  bool header_written_ = false;
};

// A problem is reported whenever there is one, but callers go by the index alone: an empty one
// makes ReadHeader give up the input.
std::optional<std::size_t> ListRun::ColumnOf(const std::string& name, const Column& column,
                                             const std::vector<std::string>& names) {
  const FoundColumn found = FindColumn(column, names, name, m_);
  if (!found.problem.empty()) ReportProblem(io_.err, found.problem);
  return found.index;
}

// Turns the asked-for columns into positions and writes the header row with its two new names.
// False means a column was not found; RunInput then marks the run failed and goes on to the next
// input.
bool ListRun::ReadHeader(const std::string& name, RecordReader& reader, Encoding encoding) {
  Record record;
  if (!reader.Next(record)) return true;  // nothing in it
  // Copied because the row is written only after its columns have been found, and an overlong one
  // arrives in pieces.
  std::string header_bytes(record.bytes);
  if (record.overlong) reader.DrainOverlong(record, [&](std::string_view rest) { header_bytes += rest; });
  const std::vector<std::string> names = HeaderNames(record, encoding);
  name_column_ = ColumnOf(name, list_.name_column, names);
  if (!name_column_) return false;
  if (list_.address_column) {
    address_column_ = ColumnOf(name, *list_.address_column, names);
    if (!address_column_) return false;
  }
  if (list_.number_column) {
    number_column_ = ColumnOf(name, *list_.number_column, names);
    if (!number_column_) return false;
  }
  // This comes after the columns are looked up, since a later input's header still has to give its
  // own positions even though it is not written.
  if (header_written_) return true;  // later inputs: one header row for all
  std::string added;
  // With a comma, "name,address" becomes "name,address,number,match", or ends in
  // "registration_number,match" where only invoice issuers are searched.
  const std::string fields = std::string(1, delimiter_) + (finder_.invoice_only() ? "registration_number" : "number") +
                             std::string(1, delimiter_) + "match";
  EncodeText(encoding, fields, added);
  out_ += header_bytes;
  out_ += added;
  out_ += record.ending;
  header_written_ = true;
  return true;
}

// A record too short to have the column gives an empty text, as does a column not asked for. The
// pair is a start and an end past the last byte: 4 and 9 take the five bytes from offset 4.
std::string ListRun::Field(const Record& record, std::optional<std::size_t> column, Encoding encoding) const {
  if (!column || *column >= record.fields.size()) return {};
  const auto [from, to] = record.fields[*column];
  return CsvFieldText(encoding, record.bytes.substr(from, to - from));
}

void ListRun::Append(Encoding encoding, AnsweredRecord& answered) {
  const std::string added = AddedFields(encoding, delimiter_, answered.number, FoundAsKeyword(answered.answer));
  // Must be taken before the fields are appended and after the record's bytes are in the buffer.
  // With 70,000 bytes flushed and 40 waiting, the fields start at 70,040, counted from the start
  // of the output.
  answered.added_at = written_ + out_.size();
  answered.added_size = added.size();
  out_ += added;
  if (io_.hooks != nullptr && io_.hooks->answered) io_.hooks->answered(answered);
}

// Without hooks a run cannot be stopped. `cancelled_` lets FindInLists tell a requested stop from
// a failure, as both reach it as false.
bool ListRun::Checkpoint(const RecordReader& reader, std::optional<std::uint64_t> size) {
  if (io_.hooks == nullptr) return true;
  if (io_.hooks->progress) io_.hooks->progress(reader.consumed(), size);
  if (!io_.hooks->stop.stop_requested()) return true;
  cancelled_ = true;
  return false;
}

// The cases that need no search come first: a number already there, invalid bytes, a blank name.
// False comes only from a failed search, before any of the record is in the buffer, so no half
// record is written.
bool ListRun::Answer(const std::string& name, const Record& record, Encoding encoding, AnsweredRecord& answered) {
  ++records_;
  const std::string supplier = Field(record, name_column_, encoding);
  const std::string filled = Field(record, number_column_, encoding);
  answered.name = supplier;
  // The number already in the list is neither checked nor repeated: the added fields are
  // ",,filled". With `refill` the test is passed over and the name is searched.
  if (number_column_ && !list_.refill && filled.find_first_not_of(" \t") != std::string::npos) {
    ++found_;
    out_ += record.bytes;
    answered.answer = FoundAs::kFilled;
    Append(encoding, answered);
    return true;
  }
  // A name with bytes invalid in its encoding is not the supplier's name as
  // written: it is said so, never searched as a guess at what it was.
  if (name_column_ && *name_column_ < record.fields.size()) {
    const auto [from, to] = record.fields[*name_column_];
    // Tests the raw bytes of the field rather than the decoded `supplier`.
    if (!IsValidText(encoding, record.bytes.substr(from, to - from))) {
      ++not_found_;
      out_ += record.bytes;
      answered.answer = FoundAs::kNotFound;
      Append(encoding, answered);
      ReportProblem(io_.err, Format(m_.find_name_bad_bytes,
                                    {name, std::to_string(record.line), NameOf(encoding), Shown(Encoding::kUtf8, supplier)}));
      return true;
    }
  }
  // The search goes byte by byte, and the full-width space is E3 80 80 in UTF-8. No other valid
  // character is made of those bytes alone, so a real name always has a byte that stops it.
  if (supplier.find_first_not_of(" \t\u3000") == std::string::npos) {
    ++not_found_;
    out_ += record.bytes;
    answered.answer = FoundAs::kNotFound;
    Append(encoding, answered);
    return true;
  }
  // The address tells namesakes apart where it leaves some candidate.
  const std::string address = Field(record, address_column_, encoding);
  // Set only for records that are searched; filled, blank and undecodable ones reach the hooks
  // without an address.
  answered.address = address;
  const AddressParts parts = SplitAddress(address);
  // Names that are the supplier's decide; the nearest others, looked for
  // only where there are none, are for the report.
  if (!finder_.Find(supplier, parts.prefecture, parts.city, candidates_, 1, kNearest)) return false;
  // Searches everywhere only if the address narrowed the first search and left nothing. Any
  // candidate there, even one of another name, keeps the wider search from running; without a
  // prefecture or city it would only repeat the first.
  if (candidates_.empty() && (!parts.prefecture.empty() || !parts.city.empty())) {
    if (!finder_.Find(supplier, {}, {}, candidates_, 1, kNearest)) return false;
  }
  std::vector<const FindCandidate*> best;
  const ListAnswer answer = AnswerOf(candidates_, best);
  out_ += record.bytes;
  const std::string where = name + ":" + std::to_string(record.line);  // for reports
  switch (answer) {
    case ListAnswer::kFound:
      ++found_;
      answered.answer = FoundAs::kFound;
      answered.number = NumberOf(*best.front());
      Append(encoding, answered);
      break;
    case ListAnswer::kAmbiguous: {
      ++ambiguous_;
      answered.answer = FoundAs::kAmbiguous;
      // Copied, as `best` points into `candidates_`, which the next record's search overwrites.
      for (const FindCandidate* candidate : best) answered.choices.push_back(*candidate);
      Append(encoding, answered);
      std::string listed;
      for (std::size_t i = 0; i < best.size() && i < kShownCandidates; ++i) {
        listed += (i > 0 ? "; " : "") + Described(*best[i]);
      }
      // Seven namesakes are reported as five and this mark, while `choices` holds all seven.
      if (best.size() > kShownCandidates) listed += "; …";
      ReportProblem(io_.err, Format(m_.find_ambiguous, {name, std::to_string(record.line), supplier, listed}));
      break;
    }
    case ListAnswer::kNotFound:
      ++not_found_;
      answered.answer = FoundAs::kNotFound;
      Append(encoding, answered);
      if (candidates_.empty()) {
        ReportProblem(io_.err, where + ": " + Format(m_.find_no_candidate, {supplier}));
        break;
      }
      std::string nearest;
      for (std::size_t i = 0; i < candidates_.size() && i < kShownCandidates; ++i) {
        nearest += (i > 0 ? "; " : "") + Described(candidates_[i]);
      }
      ReportProblem(io_.err,
                    Format(m_.find_none_the_same, {name, std::to_string(record.line), supplier, nearest}));
      break;
  }
  return true;
}

// True lets the next input be read, even after this one has failed, and `failed_` then makes the
// final status 2. False ends the whole run.
bool ListRun::RunInput(const std::string& name, ByteSource& source) {
  RecordReader reader(source, Encoding::kUtf8, true);
  const InputStart start = OpenInput(reader, list_.encoding);
  if (start.read_failed) {
    ReportProblem(io_.err, Format(m_.read_failed, {name}));
    failed_ = true;
    return true;
  }
  const Encoding encoding = start.detected.encoding;
  // Detection can only change the delimiter to TAB; otherwise the one in the options stands. It
  // must be settled before the first record is read, as the reader splits fields by it.
  delimiter_ = list_.detect_delimiter && LooksTabSeparated(encoding, start.head) ? '\t' : list_.delimiter;
  reader.SetDelimiter(delimiter_);
  reader.SetLoneCrEnds(HasLoneCr(encoding, start.head, start.complete));
  // An empty input, or one of a byte order mark alone, returns before it can fix the output's
  // encoding for the inputs after it.
  if (start.head.size() == start.detected.bom_length && start.complete) return true;  // nothing in it
  if (!output_encoding_) {
    output_encoding_ = encoding;
    io_.out.SetEncoding(encoding);
    if (start.detected.bom_length > 0) out_ += BomOf(encoding);
  } else if (*output_encoding_ != encoding) {
    // Records are copied as bytes and never converted, so a second encoding would leave an output
    // that no single decoding could read.
    ReportProblem(io_.err, Format(m_.mixed_encodings, {name, NameOf(encoding), NameOf(*output_encoding_)}));
    failed_ = true;
    return true;
  }
  name_column_ = list_.name_column.number();
  address_column_ = list_.address_column ? list_.address_column->number() : std::nullopt;
  number_column_ = list_.number_column ? list_.number_column->number() : std::nullopt;
  if (list_.header && !ReadHeader(name, reader, encoding)) {
    failed_ = true;
    return true;
  }
  const std::optional<std::uint64_t> size = source.Size();
  // Looked at once before any record, so that a stop is noticed even in an input shorter than
  // kProgressEvery records.
  if (!Checkpoint(reader, size)) return false;
  Record record;
  std::uint64_t input_records = 0;
  unsigned until_progress = kProgressEvery;
  while (reader.Next(record)) {
    AnsweredRecord answered;
    answered.line = record.line;
    answered.record = ++input_records;
    if (record.overlong) {
      // Too long to read its cells: passed on unanswered.
      ++records_;
      ++not_found_;
      out_ += record.bytes;
      // The rest has to be in the buffer before Append, which puts its fields at the buffer's end
      // and takes their offset from its size.
      reader.DrainOverlong(record, [&](std::string_view rest) { out_ += rest; });
      answered.answer = FoundAs::kNotFound;
      Append(encoding, answered);
      ReportProblem(io_.err, name + ":" + std::to_string(record.line) + ": " + std::string(m_.record_too_long));
    } else if (!Answer(name, record, encoding, answered)) {
      // Writes out the records answered before the search failed.
      Flush();
      return false;
    }
    out_ += record.ending;
    // Keeps the buffer near 64 KiB however long the input is; it is checked between records, so
    // one long record can exceed that.
    if (out_.size() >= (1 << 16) && !Flush()) return false;
    if (--until_progress == 0) {
      until_progress = kProgressEvery;
      if (!Checkpoint(reader, size)) return false;
    }
  }
  // Next returns false both at the end and on a read error; only this tells them apart.
  if (reader.failed()) {
    ReportProblem(io_.err, Format(m_.read_failed, {name}));
    failed_ = true;
  }
  return Flush();
}

}  // namespace

FindListOutcome FindInLists(const std::vector<std::string>& files, const FindListOptions& list, NameFinder& finder,
                            FindListIo& io) {
  FindListOutcome outcome;
  ListRun run(list, finder, io);
  // No files named means standard input.
  const std::vector<std::string> inputs = files.empty() ? std::vector<std::string>{"-"} : files;
  for (const std::string& input : inputs) {
    std::string why;
    const std::unique_ptr<ByteSource> source = io.open(input, why);
    if (!source) {
      ReportProblem(io.err, Format(io.m.cannot_open, {input, why}));
      // The outcome still has its initial status 2 and zero counts, though earlier inputs may
      // already have been written.
      return outcome;
    }
    if (!run.RunInput(input, *source)) {
      outcome.cancelled = run.cancelled();
      return outcome;
    }
  }
  outcome.read_through = true;
  outcome.encoding = run.encoding();
  outcome.delimiter = run.delimiter();
  outcome.records = run.records();
  outcome.found = run.found();
  outcome.ambiguous = run.ambiguous();
  outcome.not_found = run.not_found();
  // A failure outweighs the counts. Without one, ten records with nine found and one ambiguous
  // give 1, and ten found or filled give 0.
  outcome.status = run.failed() ? 2 : outcome.ambiguous + outcome.not_found == 0 ? 0 : 1;
  return outcome;
}
