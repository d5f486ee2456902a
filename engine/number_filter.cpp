#include "number_filter.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__) && !defined(PELINOR_PLAIN_PATHS)
#include <emmintrin.h>
#define PELINOR_SSE2_LINES 1
#endif

#include "check_registers.h"
#include "text/fast_paths.h"
#include "number_text.h"

namespace {

constexpr unsigned kProgressEvery = 4096;  // records between looks at the clock

}  // namespace

NumberFilter::NumberFilter(const FilterOptions& options, FilterIo& io)
    : options_(options),
      io_(io),
      printer_(options, io),
      judge_(options, io.messages) {}

NumberFilter::~NumberFilter() = default;

int NumberFilter::Run(const std::vector<std::string>& names) {
  const std::vector<std::string> inputs = names.empty() ? std::vector<std::string>{"-"} : names;
  if (options_.registers != nullptr && !HeaderDecidesReading() &&
      !OpenRegisters(ReadsAsRegistration(options_.reading, options_.column.name), false)) {
    return printer_.Finish();
  }
  for (const std::string& name : inputs) {
    std::string why;
    const std::unique_ptr<ByteSource> source = io_.open(name, why);
    if (!source) {
      printer_.Problem(Format(io_.messages.cannot_open, {name, why}));
      continue;
    }
    RunInput(name, *source);
    if (printer_.write_failed() || stopped_) break;
  }
  // No header was read: a missing register is said all the same.
  if (options_.registers != nullptr && !registers_opened_ && !stopped_) OpenRegisters(false, true);
  return printer_.Finish();
}

bool NumberFilter::HeaderDecidesReading() const {
  return options_.reading == NumberReading::kByHeader && options_.csv && options_.header && options_.column.name.empty();
}

bool NumberFilter::OpenRegisters(bool registration, bool keep_problems) {
  registers_opened_ = true;
  if (options_.registers->OpenAtStart(registration)) return true;
  printer_.Abandon(keep_problems);
  printer_.ProblemLines(options_.registers->problem());
  stopped_ = true;
  return false;
}

bool NumberFilter::DecideReading(const std::string& name) {
  registration_ = ReadsAsRegistration(options_.reading, column_header_);
  if (options_.registers == nullptr) return true;
  if (!registers_opened_ && !OpenRegisters(registration_, true)) return false;
  read_as_registration_ |= registration_;
  if (HeaderMakesRegistration(options_.reading, column_header_)) {
    printer_.Warning(Format(io_.messages.registration_column, {name, std::to_string(column_ + 1), column_header_}));
  }
  return true;
}

bool NumberFilter::ReadHeader(const std::string& name, RecordReader& reader, Record& record, Encoding encoding) {
  if (!reader.Next(record)) return false;
  std::string header_bytes(record.bytes);
  if (record.overlong) reader.DrainOverlong(record, [&](std::string_view rest) { header_bytes += rest; });
  const std::vector<std::string> names = HeaderNames(record, encoding);
  const auto column_found = [&](const Column& column) -> std::optional<std::size_t> {
    const FoundColumn found = FindColumn(column, names, name, io_.messages);
    if (!found.problem.empty()) printer_.Problem(found.problem);
    if (!found.warning.empty()) printer_.Warning(found.warning);
    return found.index;
  };
  if (options_.column.named()) {
    const std::optional<std::size_t> column = column_found(options_.column);
    if (!column) return false;
    column_ = *column;
  }
  if (options_.name_column && options_.name_column->named()) {
    name_column_ = column_found(*options_.name_column);
    if (!name_column_) return false;
  }
  if (options_.date_column && options_.date_column->named()) {
    date_column_ = column_found(*options_.date_column);
    if (!date_column_) return false;
  }
  if (column_ < names.size()) column_header_ = names[column_];
  if (printer_.header_written()) {  // later inputs: one header row for all
    if (names != first_header_) printer_.Warning(Format(io_.messages.other_header, {name}));
    return true;
  }
  first_header_ = std::move(names);
  return printer_.Header(name, header_bytes, record.ending, encoding, delimiter_);
}

void NumberFilter::RunInput(const std::string& name, ByteSource& source) {
  RecordReader reader(source, Encoding::kUtf8, options_.csv);
  reader.CheckTextAhead();
  const InputStart start = OpenInput(reader, options_.encoding);
  if (start.read_failed) {
    printer_.Problem(Format(io_.messages.read_failed, {name}));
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
  if (head.size() == detected.bom_length && complete) return;  // nothing in it
  if (!printer_.StartInput(name, detected)) return;

  Record record;
  column_ = options_.column.index;
  name_column_ = options_.name_column ? options_.name_column->number() : std::nullopt;
  date_column_ = options_.date_column ? options_.date_column->number() : std::nullopt;
  column_header_.clear();
  if (options_.csv && options_.header && !ReadHeader(name, reader, record, encoding)) return;
  if (!DecideReading(name)) return;
  judge_.SetColumns(column_, name_column_, date_column_, registration_);
  const std::optional<std::uint64_t> size = source.Size();
  unsigned until_progress = kProgressEvery;
  const bool fast_lane = kFastPaths && !options_.csv && !lone_cr && UnitWidth(encoding) == 1 && options_.registers == nullptr;
  if (!Checkpoint(reader, size)) return;
  while (fast_lane && !printer_.write_failed()) {
    const std::string_view lines = reader.WholeLines();
    if (lines.empty()) break;
    RunWholeLines(name, lines, reader, encoding);
    printer_.Flush(false);
    if (!Checkpoint(reader, size)) return;
  }
  while (!printer_.write_failed() && !stopped_ && reader.Next(record)) {
    const Judgement judgement = judge_.Judge(record, encoding);
    if (judgement.damaged || judgement.unusable) {
      // A damaged register stops the run after what was judged; one that
      // cannot be used at all judges nothing.
      if (judgement.unusable) printer_.Abandon();
      printer_.ProblemLines(options_.registers->problem());
      stopped_ = true;
      break;
    }
    printer_.Result(name, record, reader, judgement, encoding, delimiter_);
    printer_.Flush(false);
    if (--until_progress == 0) {
      until_progress = kProgressEvery;
      if (!Checkpoint(reader, size)) return;
    }
  }
  if (reader.failed()) printer_.Problem(Format(io_.messages.read_failed, {name}));
}

bool NumberFilter::Checkpoint(const RecordReader& reader, std::optional<std::uint64_t> size) {
  printer_.ShowProgress(reader.bytes_read(), size);
  if (io_.hooks == nullptr) return true;
  if (io_.hooks->progress) io_.hooks->progress(reader.consumed(), size);
  if (!io_.hooks->stop.stop_requested()) return true;
  printer_.Abandon();
  cancelled_ = stopped_ = true;
  return false;
}

namespace {

// Whether the 8 bytes at `p` are all ASCII digits: each byte's high nibble
// is 3, and stays 3 when 6 is added (which carries 0x3A-0x3F into 0x4_).
bool EightDigits(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0, kThrees = 0x3030303030303030, kSixes = 0x0606060606060606;
  return (word & kHigh) == kThrees && ((word + kSixes) & kHigh) == kThrees;
}

}  // namespace

namespace {

// Takes the lines from `at` on that are just the digits of a valid number
// (a corporate number, with or without T, for check; a base number for
// complete), up to the first other line; returns where it stopped.
#ifdef PELINOR_SSE2_LINES
// The check digit of each weighted sum twelve digits can make (at most six
// times 18 and six times 9), as an ASCII digit: a load instead of a division.
constexpr std::array<char, 6 * 18 + 6 * 9 + 1> MakeCheckDigits() {
  std::array<char, 6 * 18 + 6 * 9 + 1> digits{};
  for (int sum = 0; sum < static_cast<int>(digits.size()); ++sum) digits[sum] = static_cast<char>('0' + CheckDigitOfSum(sum));
  return digits;
}
constexpr std::array<char, 6 * 18 + 6 * 9 + 1> kCheckDigits = MakeCheckDigits();

// Lines of a valid corporate number and LF, nothing written for them (check
// without --all), sixteen bytes a line: the thirteen digits checked at once
// and weighted (every second digit of the base doubled) and summed by one
// sum of absolute differences. Stops at the first other line.
const char* TakeNumberLinesSse2(const char* at, const char* end, std::uint64_t& taken, std::size_t& last_ending) {
  const __m128i zeros = _mm_set1_epi8('0'), nines = _mm_set1_epi8(9), lf = _mm_set1_epi8('\n');
  // The base's digits are bytes 1-12; bytes 1, 3, ... 11 weigh two.
  const __m128i base = _mm_setr_epi8(0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0);
  const __m128i doubled = _mm_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0, 0, 0, 0);
  std::uint64_t count = 0;
  while (end - at >= 16) {
    const __m128i line = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i values = _mm_sub_epi8(line, zeros);
    const unsigned digits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(values, nines), values)));
    const unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(line, lf)));
    if ((digits & 0x1FFF) != 0x1FFF || (ends & 0x2000) == 0) break;
    const __m128i weighed = _mm_add_epi8(_mm_and_si128(values, base), _mm_and_si128(values, doubled));
    const __m128i sums = _mm_sad_epu8(weighed, _mm_setzero_si128());
    const int sum = _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
    if (at[0] != kCheckDigits[sum]) break;
    ++count;
    at += 14;
  }
  if (count > 0) last_ending = 1;
  taken += count;
  return at;
}

// The same for complete, on lines of a base number and LF: the check digit
// and the line's sixteen bytes written in one store, the room not needed
// given back.
const char* TakeBaseLinesSse2(const char* at, const char* end, OutputBuffer& out, std::uint64_t& taken,
                              std::size_t& last_ending) {
  const __m128i zeros = _mm_set1_epi8('0'), nines = _mm_set1_epi8(9), lf = _mm_set1_epi8('\n');
  // The base's digits are bytes 0-11; bytes 0, 2, ... 10 weigh two.
  const __m128i base = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0);
  const __m128i doubled = _mm_setr_epi8(-1, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0, 0, 0, 0, 0);
  // Room for every line that may follow, taken once: the buffer's size
  // then stays out of the loop.
  const std::size_t room = static_cast<std::size_t>(end - at) / 13 * 14 + 17;
  char* const first = out.Extend(room);
  char* to = first;
  while (end - at >= 16) {
    const __m128i line = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i values = _mm_sub_epi8(line, zeros);
    const unsigned digits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(values, nines), values)));
    const unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(line, lf)));
    if ((digits & 0xFFF) != 0xFFF || (ends & 0x1000) == 0) break;
    const __m128i weighed = _mm_add_epi8(_mm_and_si128(values, base), _mm_and_si128(values, doubled));
    const __m128i sums = _mm_sad_epu8(weighed, _mm_setzero_si128());
    to[0] = kCheckDigits[_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4)];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 1), line);
    to += 14;
    at += 13;
  }
  out.Trim(room - static_cast<std::size_t>(to - first));
  const auto count = static_cast<std::uint64_t>(to - first) / 14;
  if (count > 0) last_ending = 1;
  taken += count;
  return at;
}
#endif

template <bool kChecking>
const char* TakeSimpleLines(const char* at, const char* end, bool all, OutputBuffer& out, std::uint64_t& taken,
                            std::size_t& last_ending) {
  constexpr std::ptrdiff_t kDigits = kChecking ? 13 : 12;
  for (;;) {
#ifdef PELINOR_SSE2_LINES
    if constexpr (kChecking) {
      if (!all) at = TakeNumberLinesSse2(at, end, taken, last_ending);
    } else {
      at = TakeBaseLinesSse2(at, end, out, taken, last_ending);
    }
#endif
    const char* digits = at;
    if constexpr (kChecking) digits += *at == 'T';
    if (end - digits <= kDigits || !EightDigits(digits) || !EightDigits(digits + kDigits - 8)) return at;
    const char* after = digits + kDigits;
    std::size_t ending;
    if (after[0] == '\n') ending = 1;
    else if (after[0] == '\r' && after + 1 < end && after[1] == '\n') ending = 2;
    else return at;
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
      out.Trim(4 - ending);
    } else {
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
    at = checking ? TakeSimpleLines<true>(at, end, options_.all, printer_.out(), taken, last_ending)
                  : TakeSimpleLines<false>(at, end, options_.all, printer_.out(), taken, last_ending);
    count += taken;
    printer_.CountFastLines(taken, last_ending);
    if (at == end) break;
    ++count;
    const char* lf = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
    const char* content_end = lf > at && lf[-1] == '\r' ? lf - 1 : lf;
    record.bytes = {at, static_cast<std::size_t>(content_end - at)};
    record.ending = {content_end, static_cast<std::size_t>(lf + 1 - content_end)};
    record.line = reader.line() + count - 1;
    printer_.Result(name, record, reader, judge_.Judge(record, encoding), encoding, delimiter_);
    at = lf + 1;
  }
  reader.Consume(lines.size(), count);
}

