#include "record_reader.h"

#include <algorithm>
#include <cstring>

#include "csv_scan.h"
#include "fast_paths.h"
#include "read_ahead.h"

namespace {
constexpr std::size_t kChunk = std::size_t{1} << 20;
constexpr std::size_t kLinesSlice = std::size_t{256} << 10;
// A table at least this large is read ahead on another thread (a file:
// reading one never waits long, so the reader is never held up by it),
// this much a read.
constexpr std::uint64_t kReadAheadFrom = std::uint64_t{4} << 20;
constexpr std::size_t kAheadRead = std::size_t{512} << 10;
// Text is checked this much at a time: long enough that a check's start
// and end cost little, short enough that the first record read after a
// read waits little for its stretch, and that a stretch holding a fault
// (whose records are then checked one by one) stays small.
constexpr std::size_t kCheckedStretch = std::size_t{32} << 10;
constexpr std::size_t npos = static_cast<std::size_t>(-1);
constexpr unsigned kLf = 0x0A, kCr = 0x0D, kQuote = 0x22;

}  // namespace

RecordReader::RecordReader(ByteSource& source, Encoding encoding, bool csv)
    : source_(source), encoding_(encoding), width_(UnitWidth(encoding)), big_endian_(encoding == Encoding::kUtf16Be), csv_(csv) {
  capacity_ = kMaxRecordBytes + 2 * kChunk;
  buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
  if (csv_) separators_ = std::make_unique<csv_scan::Separators>();
  // CSV only: lines (of digits, the common case) are taken faster than a
  // thread reads them, and the reader would wait for every read, the
  // hand-over then costing more than the overlap saves.
  if (kFastPaths && csv_) {
    if (const std::optional<std::uint64_t> size = source_.Size(); size && *size >= kReadAheadFrom) {
      ahead_ = std::make_unique<ReadAhead>(source_);
    }
  }
}

RecordReader::~RecordReader() {
  ahead_.reset();  // before the buffer it reads into
}

void RecordReader::Compact() {
  if (begin_ == 0 || capacity_ - end_ >= kChunk) return;
  if (checks_) checks_->Clear();
  valid_from_ = valid_to_ = nullptr;
  std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
  added_end_ = 0;  // from the record that begins the buffer
  scan_ -= begin_;
  end_ -= begin_;
  begin_ = 0;
}

void RecordReader::Lower() {
  // At most kMaxRecordBytes: more is asked for only then (an overlong
  // record is handed on before).
  const std::size_t size = end_ - begin_;
  const std::size_t to = kMaxRecordBytes - size;
  if (checks_) checks_->Clear();
  valid_from_ = valid_to_ = nullptr;
  std::memmove(buffer_.get() + to, buffer_.get() + begin_, size);
  scan_ = scan_ - begin_ + to;
  begin_ = added_end_ = to;
  end_ = kMaxRecordBytes;
}

bool RecordReader::Fill() {
  if (eof_) return false;
  if (ahead_ && (ahead_->busy() || ahead_got_)) {
    // Read while the records before it were taken.
    const bool stashed = ahead_got_.has_value();
    const std::ptrdiff_t got = stashed ? *ahead_got_ : ahead_->Finish();
    ahead_got_.reset();
    if (got > 0 && ahead_low_) Lower();
    return Land(got, stashed ? ReadAhead::Checked{} : ahead_->checked());
  }
  Compact();
  return Land(source_.Read(buffer_.get() + end_, ahead_ ? std::min(capacity_ - end_, kAheadRead) : capacity_ - end_), {});
}

bool RecordReader::Land(std::ptrdiff_t got, const ReadAhead::Checked& checked) {
  if (got <= 0) {
    failed_ = got < 0;
    eof_ = true;
    return false;
  }
  end_ += static_cast<std::size_t>(got);
  bytes_read_ += static_cast<std::uint64_t>(got);
  AddStretches(checked);
  // The next read goes on while these bytes are taken: after them where
  // there is room, else (where they lie above it) just past the room kept
  // at the buffer's start for the record they end inside, which is moved
  // down to it then. Its thread wakes the checks' threads for the
  // stretches just added, a call to the system the reader is spared.
  if (ahead_ && capacity_ - end_ >= kAheadRead) {
    ahead_low_ = false;
    ahead_->Start(buffer_.get() + end_, kAheadRead, checks_.get());
  } else if (ahead_ && begin_ >= kMaxRecordBytes + kAheadRead) {
    ahead_low_ = true;
    ahead_->Start(buffer_.get() + kMaxRecordBytes, kAheadRead, checks_.get());
  } else if (checks_) {
    checks_->Wake();
  }
  return true;
}

std::string_view RecordReader::Head(std::size_t size, bool& complete) {
  while (end_ - begin_ < size && Fill()) {
  }
  // eof_ is set only by a read that brings nothing, so an input of exactly `size` bytes counts as
  // incomplete here.
  complete = eof_;
  return {buffer_.get() + begin_, std::min(size, end_ - begin_)};
}

void RecordReader::Skip(std::size_t count) {
  begin_ += count;
  scan_ = begin_;
}

void RecordReader::SetEncoding(Encoding encoding) {
  encoding_ = encoding, width_ = UnitWidth(encoding), big_endian_ = encoding == Encoding::kUtf16Be;
  // The read under way may wake checks_, and check text as checks_ would:
  // it is finished first, and landed by the next Fill, unchecked.
  if (ahead_ && ahead_->busy()) ahead_got_ = ahead_->Finish();
  checks_.reset();
  valid_from_ = valid_to_ = nullptr;
}

void RecordReader::AddStretches(const ReadAhead::Checked& checked) {
  if (!checks_) return;
  const char* const base = buffer_.get();
  // A stretch of a read ahead, checked by its thread (it does not move
  // down with the record being read, which lies before it): the stretch
  // before it first.
  if (checked.from != nullptr && checked.from > base + added_end_ && checked.to <= base + end_) {
    checks_->Add(base + added_end_, checked.from);
    checks_->AddChecked(checked.from, checked.to, checked.valid);
    added_end_ = static_cast<std::size_t>(checked.to - base);
  }
  while (added_end_ < end_) {
    const std::size_t limit = std::min(end_, added_end_ + kCheckedStretch);
    std::size_t last = limit;
    while (last > added_end_ && base[last - 1] != '\n') --last;
    if (last == added_end_) {  // a long line: through its end, where that is read
      const void* lf = std::memchr(base + limit, '\n', end_ - limit);
      if (lf == nullptr) break;  // looked at again once more is read
      last = static_cast<std::size_t>(static_cast<const char*>(lf) - base) + 1;
    }
    checks_->Add(base + added_end_, base + last);
    added_end_ = last;
  }
}

unsigned RecordReader::UnitAt(std::size_t offset) const {
  const auto* p = reinterpret_cast<const unsigned char*>(buffer_.get() + offset);
  if (width_ == 1) return p[0];
  return big_endian_ ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]);
}

bool RecordReader::LoneCrAt(std::size_t offset, bool& undecided) const {
  undecided = false;
  // Both the CR and the unit after it must be in the buffer to decide. At the end of input nothing
  // can follow, so the CR counts as lone.
  if (offset + 2 * width_ <= end_) return UnitAt(offset + width_) != kLf;
  undecided = !eof_;
  return eof_;
}

std::size_t RecordReader::FindLineEnd() {
  for (; scan_ + width_ <= end_; scan_ += width_) {
    const unsigned unit = UnitAt(scan_);
    if (unit == kLf) return scan_;
    if (unit == kCr) {
      bool undecided = false;
      if (LoneCrAt(scan_, undecided)) return scan_;
      if (undecided) return npos;  // looked at again once more is read
    }
  }
  return npos;
}

std::size_t RecordReader::FindEnd(Record& record) {
  if (!csv_) {
    if (lone_cr_) return FindLineEnd();
    // A byte search suits 1-byte units only: in UTF-16 the byte 0A may be half of another
    // character, such as U+010A, so the loop below compares whole units.
    if (width_ == 1) {
      const void* lf = std::memchr(buffer_.get() + scan_, '\n', end_ - scan_);
      if (lf != nullptr) return static_cast<const char*>(lf) - buffer_.get();
      scan_ = end_;
      return npos;
    }
    for (; scan_ + width_ <= end_; scan_ += width_) {
      if (UnitAt(scan_) == kLf) return scan_;
    }
    return npos;
  }
  if (width_ == 1) return ScanCsv<1>(record);
  return big_endian_ ? ScanCsv<2, true>(record) : ScanCsv<2, false>(record);
}

template <std::size_t kWidth, bool kBigEndian>
std::size_t RecordReader::ScanCsv(Record& record) {
  // The state lives in locals while scanning and goes back when it stops.
  const char* const base = buffer_.get();
  const char* at = base + scan_;
  const char* const end = base + end_;
  CsvState state = state_;
  bool cr_after_quote = cr_after_quote_;
  bool broken = record.broken_quote;
  std::uint32_t field_start = field_start_;
  std::uint64_t newlines = newlines_in_record_;
  std::size_t found = npos;
  auto unit_at = [](const char* p) -> unsigned {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    if constexpr (kWidth == 1) return u[0];
    else return kBigEndian ? (u[0] << 8 | u[1]) : (u[1] << 8 | u[0]);
  };
  const unsigned delimiter = delimiter_;
  const char cr = lone_cr_ ? '\r' : '\n';
  // Fields that end in a separator are taken whole, quoted or not; what
  // they do not cover (a line end, a quote out of place, a lone CR, the
  // buffer's end) the unit-by-unit loop below takes on.
  const bool whole_fields = kFastPaths && kWidth == 1 && !lone_cr_;
  bool end_of_scan = false;
  const auto take_fields = [&] {
    const char separator = static_cast<char>(delimiter);
    while (at < end) {
      const char* stop;
      if (*at == '"') {
        stop = at + 1;
        for (;;) {
          stop = csv_scan::NextQuotedSpecial(stop, end);
          if (stop == end) {
            state = CsvState::kQuoted;
            at = stop;
            return;
          }
          if (*stop == '\n') {
            ++newlines;
            ++stop;
            continue;
          }
          if (stop + 1 == end) {  // the closing quote, or the first of two
            state = CsvState::kQuoteInQuoted;
            at = end;
            return;
          }
          if (stop[1] != '"') break;
          stop += 2;
        }
        at = stop + 1;
        if (*at != separator) {
          state = CsvState::kQuoteInQuoted;
          return;
        }
      } else {
        stop = csv_scan::NextSpecial(at, end, separator, '\n');
        if (stop == end || *stop != separator) {
          state = stop == at ? CsvState::kFieldStart : CsvState::kUnquoted;
          at = stop;
          return;
        }
        at = stop;
      }
      const auto offset = static_cast<std::uint32_t>(at - base - begin_);
      if (!draining_) record.fields.emplace_back(field_start, offset);
      field_start = offset + 1;
      ++at;
    }
  };
  // A record read from its start is first tried whole from bit masks; one
  // it does not take (malformed, or cut off by the buffer's end) goes unit
  // by unit from its start.
  const bool whole_record = whole_fields && !draining_ && at == base + begin_ && state == CsvState::kFieldStart &&
                            delimiter != kQuote && delimiter != kLf && delimiter != kCr;
  if (whole_record) {
    std::uint64_t quoted_lfs = 0;
    const char separator = static_cast<char>(delimiter);
#ifdef PELINOR_AVX2_RECORDS
    const char* const lf = csv_scan::HasAvx512() ? csv_scan::avx512::TakeRecord(at, end, separator, quoted_lfs, *separators_)
                           : csv_scan::HasAvx2() ? csv_scan::avx2::TakeRecord(at, end, separator, quoted_lfs, *separators_)
                                                 : csv_scan::sse2::TakeRecord(at, end, separator, quoted_lfs, *separators_);
#else
    const char* const lf = csv_scan::sse2::TakeRecord(at, end, separator, quoted_lfs, *separators_);
#endif
    if (lf != nullptr) {
      newlines += quoted_lfs;
      record.fields.assign(separators_->fields, separators_->fields + separators_->count);
      field_start = separators_->last_from;
      found = static_cast<std::size_t>(lf - base);
      at = lf;
      end_of_scan = true;
    }
  }
  for (; !end_of_scan && at + kWidth <= end; at += kWidth) {
    if constexpr (kWidth == 1) {
      if (whole_fields && state == CsvState::kFieldStart) {
        take_fields();
        if (at == end) break;
      }
      if (state == CsvState::kQuoted) {
        at = csv_scan::NextQuotedSpecial(at, end);
        if (at == end) break;
      } else if (state == CsvState::kUnquoted && !cr_after_quote) {
        at = csv_scan::NextSpecial(at, end, static_cast<char>(delimiter), cr);
        if (at == end) break;
      }
    }
    const unsigned unit = unit_at(at);
    if (lone_cr_ && unit == kCr && state != CsvState::kQuoted) {
      bool undecided = false;
      if (LoneCrAt(static_cast<std::size_t>(at - base), undecided)) {
        found = static_cast<std::size_t>(at - base);
        break;
      }
      if (undecided) break;  // looked at again once more is read
    }
    bool close_field = false;
    switch (state) {
      case CsvState::kFieldStart:
        if (unit == kQuote) state = CsvState::kQuoted;
        else if (unit == delimiter) close_field = true;
        else if (unit != kLf) state = CsvState::kUnquoted;
        break;
      case CsvState::kUnquoted:
        if (unit == delimiter) close_field = true;
        else if (unit == kQuote || (cr_after_quote && unit != kLf)) broken = true;  // a quote inside a bare field
        break;
      case CsvState::kQuoted:
        if (unit == kQuote) state = CsvState::kQuoteInQuoted;
        else if (unit == kLf) ++newlines;
        continue;
      case CsvState::kQuoteInQuoted:
        if (unit == kQuote) {
          state = CsvState::kQuoted;  // "" stands for one quote
        } else if (unit == delimiter) {
          close_field = true;
        } else if (unit != kLf) {
          // Text after the closing quote breaks the format, unless it is the
          // CR of a CR LF ending.
          if (unit == kCr) cr_after_quote = true;
          else broken = true;
          state = CsvState::kUnquoted;
        }
        break;
    }
    if (close_field) {
      const auto offset = static_cast<std::uint32_t>(at - base - begin_);
      if (!draining_) record.fields.emplace_back(field_start, offset);
      field_start = offset + static_cast<std::uint32_t>(kWidth);
      state = CsvState::kFieldStart;
      cr_after_quote = false;
    } else if (unit == kLf && state != CsvState::kQuoted) {
      found = static_cast<std::size_t>(at - base);
      break;
    }
  }
  scan_ = static_cast<std::size_t>((at < end ? at : end) - base);
  state_ = state;
  cr_after_quote_ = cr_after_quote;
  record.broken_quote = broken;
  field_start_ = field_start;
  newlines_in_record_ = newlines;
  return found;
}

void RecordReader::Begin(Record& record) {
  if (check_text_ && !checks_ && kFastPaths && (encoding_ == Encoding::kUtf8 || encoding_ == Encoding::kCp932)) {
    // Line ends are characters alone in both encodings, never part of one:
    // where a stretch from a record's start through a line end is valid,
    // so is every record from its start to a line end inside it.
    checks_ = std::make_unique<StretchChecks>(encoding_, ahead_ != nullptr);
    added_end_ = begin_;
    AddStretches();
    checks_->Wake();
  }
  record.valid_text = false;
  record.fields.clear();
  record.broken_quote = false;
  record.overlong = false;
  record.ending = {};
  record.line = line_;
  newlines_in_record_ = 0;
  state_ = CsvState::kFieldStart;
  field_start_ = 0;
  cr_after_quote_ = false;
  draining_ = false;
  scan_ = begin_;
}

std::size_t RecordReader::EndingLength(std::size_t lf_offset, std::size_t from) const {
  if (UnitAt(lf_offset) == kCr) return width_;
  // The bound `from` keeps this from looking at bytes before the record, or at bytes DrainOverlong
  // has already passed on.
  return lf_offset >= from + width_ && UnitAt(lf_offset - width_) == kCr ? 2 * width_ : width_;
}

void RecordReader::Finish(Record& record, std::size_t content_end, std::size_t ending_length) {
  const char* const from = buffer_.get() + begin_;
  const char* const to = buffer_.get() + content_end + ending_length;
  // Most records lie in the stretch the last one did.
  record.valid_text = from >= valid_from_ && to <= valid_to_;
  if (!record.valid_text && checks_ && checks_->Valid(from, to, valid_from_, valid_to_)) record.valid_text = true;
  record.bytes = {buffer_.get() + begin_, content_end - begin_};
  record.ending = {buffer_.get() + content_end, ending_length};
  if (csv_) {
    record.fields.emplace_back(field_start_, static_cast<std::uint32_t>(content_end - begin_));
    if (state_ == CsvState::kQuoted) record.broken_quote = true;  // the input ended inside quotes
  }
  begin_ = scan_ = content_end + ending_length;
  line_ += 1 + newlines_in_record_;
}

bool RecordReader::Next(Record& record) {
  Begin(record);
  for (;;) {
    const std::size_t lf = FindEnd(record);
    if (lf != npos) {
      const std::size_t ending = EndingLength(lf, begin_);
      // For "ab" CR LF in 1-byte units the LF is at 3 and the ending is 2 long, so the content
      // ends at 3 + 1 - 2 = 2.
      Finish(record, lf + width_ - ending, ending);
      return true;
    }
    // Tested only when no ending was found, so a longer record whose end is already in the buffer
    // still comes back whole. begin_ stays put here: without DrainOverlong, the next call would
    // start on the same record again.
    if (end_ - begin_ > kMaxRecordBytes) {
      record.overlong = true;
      draining_ = true;
      record.bytes = {buffer_.get() + begin_, kMaxRecordBytes};
      return true;
    }
    if (!Fill()) {
      // An input that ends in a line break gives no extra empty record. After a read error the
      // bytes left over still come out as a last record, and failed() tells the difference.
      if (begin_ == end_) return false;
      // With eof_ now set, a CR left undecided before can be settled by searching again.
      if (const std::size_t cr = lone_cr_ ? FindEnd(record) : npos; cr != npos) {  // a CR at the very end
        Finish(record, cr, width_);
        return true;
      }
      scan_ = end_;
      Finish(record, end_, 0);  // the last record, with no line ending
      return true;
    }
  }
}

// Carries on from the scan state Next left, so quotes opened in the first part still count. `rest`
// may be called several times, also with empty pieces.
void RecordReader::DrainOverlong(Record& record, const std::function<void(std::string_view)>& rest) {
  std::size_t emit = begin_ + kMaxRecordBytes;
  for (;;) {
    const std::size_t lf = FindEnd(record);
    if (lf != npos) {
      const std::size_t ending = EndingLength(lf, emit);
      const std::size_t content_end = lf + width_ - ending;
      rest({buffer_.get() + emit, content_end - emit});
      record.ending = {buffer_.get() + content_end, ending};
      begin_ = scan_ = content_end + ending;
      line_ += 1 + newlines_in_record_;
      return;
    }
    // Hand on all but the last unit, which may be the CR of a CR LF.
    const std::size_t keep_from = scan_ >= emit + width_ ? scan_ - width_ : emit;
    rest({buffer_.get() + emit, keep_from - emit});
    // What was passed on is given up, so that Fill can reuse its space.
    begin_ = emit = keep_from;
    if (!Fill()) {
      rest({buffer_.get() + emit, end_ - emit});
      begin_ = scan_ = end_;
      record.ending = {};
      return;
    }
    // Fill may have moved the kept bytes to the front, so the old offset no longer holds.
    emit = begin_;
  }
}

std::string_view RecordReader::WholeLines() {
  for (;;) {
    const std::size_t size = end_ - begin_;
    const char* start = buffer_.get() + begin_;
    // The last LF in the first slice, which is near its end unless lines
    // are long: a slice at a time keeps what is written from it small, also
    // where a file gives the whole buffer in one read.
    std::size_t last = std::min(size, kLinesSlice);
    while (last > 0 && start[last - 1] != '\n') --last;
    // Reached when the first line outgrows the slice: with a first LF at 300 KiB, the search runs
    // back from the end of the buffer and returns everything through the last LF.
    for (std::size_t from = size; last == 0 && from > kLinesSlice; --from) {
      if (start[from - 1] == '\n') last = from;
    }
    if (last > 0) return {start, last};
    // Past the limit no more is read; the empty result leaves the long line to Next.
    if (size > kMaxRecordBytes || !Fill()) return {};
  }
}

// `bytes` must end just after a line ending and `lines` must match it; neither is checked, and
// both later records and their line numbers build on them.
void RecordReader::Consume(std::size_t bytes, std::uint64_t lines) {
  begin_ = scan_ = begin_ + bytes;
  line_ += lines;
}

namespace {

// Unit `ch` (ASCII) at byte offset `at` of `bytes`.
bool UnitIs(Encoding encoding, std::string_view bytes, std::size_t at, char ch) {
  if (UnitWidth(encoding) == 1) return at < bytes.size() && bytes[at] == ch;
  if (at + 2 > bytes.size()) return false;
  return encoding == Encoding::kUtf16Be ? bytes[at] == '\0' && bytes[at + 1] == ch
                                        : bytes[at] == ch && bytes[at + 1] == '\0';
}

}  // namespace

std::string_view CsvFieldUnquoted(Encoding encoding, std::string_view field) {
  const std::size_t w = UnitWidth(encoding);
  if (w == 1) {  // most tables' fields: compared here, without a call for each end
    return field.size() >= 2 && field.front() == '"' && field.back() == '"' ? field.substr(1, field.size() - 2) : field;
  }
  if (field.size() >= 2 * w && UnitIs(encoding, field, 0, '"') && UnitIs(encoding, field, field.size() - w, '"')) {
    return field.substr(w, field.size() - 2 * w);
  }
  return field;
}

std::string CsvFieldText(Encoding encoding, std::string_view field) {
  std::string text;
  bool quote_pending = false;
  Decode(encoding, CsvFieldUnquoted(encoding, field), [&](char32_t cp) {
    if (cp == '"' && quote_pending) {
      quote_pending = false;
      return;
    }
    // The first quote of a pair is written and the second dropped, which also clears the flag:
    // a""b gives a"b, and four quotes in a row give two.
    quote_pending = cp == '"';
    AppendUtf8(cp == kInvalid ? 0xFFFD : cp, text);
  });
  return text;
}

bool LooksTabSeparated(Encoding encoding, std::string_view head) {
  head.remove_prefix(BomLengthIn(head, encoding));
  bool tab = false;
  for (std::size_t at = 0; at + UnitWidth(encoding) <= head.size(); at += UnitWidth(encoding)) {
    if (UnitIs(encoding, head, at, '\n')) break;
    // A comma anywhere in the first line decides against TABs, even after one was seen.
    if (UnitIs(encoding, head, at, ',')) return false;
    tab = tab || UnitIs(encoding, head, at, '\t');
  }
  return tab;
}

bool HasLoneCr(Encoding encoding, std::string_view head, bool complete) {
  const std::size_t w = UnitWidth(encoding);
  for (std::size_t at = 0; at + w <= head.size(); at += w) {
    if (!UnitIs(encoding, head, at, '\r')) continue;
    // In a cut-off head a final CR may be half of a CR LF, so it counts as lone only if the input
    // ends there.
    if (at + 2 * w > head.size()) return complete;  // the last unit: the next is unknown
    if (!UnitIs(encoding, head, at + w, '\n')) return true;
  }
  return false;
}

InputStart OpenInput(RecordReader& reader, std::optional<Encoding> given) {
  InputStart start;
  start.head = reader.Head(kInputHeadBytes, start.complete);
  // Only a failure before the first byte is reported here; a later one shows in the reader's
  // failed().
  start.read_failed = start.head.empty() && reader.failed();
  start.detected = given ? DetectedEncoding{*given, BomLengthIn(start.head, *given)} : DetectEncoding(start.head, start.complete);
  // The width must be set before records are read, as the search steps by it. Skip moves only
  // offsets, so `head` stays valid and still includes the BOM.
  reader.SetEncoding(start.detected.encoding);
  reader.Skip(start.detected.bom_length);
  return start;
}
