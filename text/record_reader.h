#pragma once

// Splits an input into records, either lines or RFC 4180 CSV records (whose
// quoted fields may hold commas and line breaks; the separator may also be a
// TAB, semicolon or another ASCII character), without decoding them: a
// record is the very bytes it came in, so that it can be written out
// unchanged. Works on 1- and 2-byte code units (UTF-16), reads in large
// blocks and keeps at most one record of up to kMaxRecordBytes in memory.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "byte_source.h"
#include "encoding.h"
#include "read_ahead.h"
#include "stretch_checks.h"

namespace csv_scan {
struct Separators;
}

inline constexpr std::size_t kMaxRecordBytes = std::size_t{1} << 20;

struct Record {
  std::string_view bytes;   // without the line ending; only its start when overlong
  std::string_view ending;  // CR LF, LF or a lone CR in the input's units; empty at the end of input
  std::uint64_t line = 0;   // the line the record starts on
  bool overlong = false;    // longer than kMaxRecordBytes: the rest comes from DrainOverlong
  // CSV only: where each field starts and ends within `bytes` (raw, quotes
  // included), and whether a quote broke the format.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> fields;
  bool broken_quote = false;
  // The bytes are known to be valid text in the input's encoding: the
  // reader checked a stretch of whole records around them at once.
  bool valid_text = false;
};

// A CSV field's raw bytes without the quotes around it; doubled quotes
// inside stay doubled (a quote is never part of a number, so they judge
// alike).
std::string_view CsvFieldUnquoted(Encoding encoding, std::string_view field);
// A CSV field's text as UTF-8: quotes off, doubled quotes made single,
// bytes invalid in the encoding as U+FFFD.
std::string CsvFieldText(Encoding encoding, std::string_view field);

// Whether the first line of `head` (after any BOM) holds TABs and no comma:
// a TSV file such as Excel's Unicode text.
bool LooksTabSeparated(Encoding encoding, std::string_view head);
// Whether `head` holds a CR that no LF follows: lines that end in CR alone,
// as old Mac programs wrote them.
bool HasLoneCr(Encoding encoding, std::string_view head, bool complete);

class RecordReader {
 public:
  RecordReader(ByteSource& source, Encoding encoding, bool csv);
  ~RecordReader();

  // Skips `count` bytes at the start (a BOM), after Head.
  void Skip(std::size_t count);
  // Peeks at up to `size` bytes of the start of the input, for detection;
  // `complete` says whether that is the whole input.
  std::string_view Head(std::size_t size, bool& complete);
  // Detection may change the unit width after Head.
  void SetEncoding(Encoding encoding);
  // CSV: the field separator, an ASCII character; a comma unless set.
  void SetDelimiter(char delimiter) { delimiter_ = static_cast<unsigned char>(delimiter); }
  // A CR that no LF follows ends a line too. Off by default: the common
  // case then looks for LF alone, at full speed.
  void SetLoneCrEnds(bool on) { lone_cr_ = on; }
  // Checks the text of what is read (UTF-8 and code page 932) a stretch at
  // a time, on other threads for a large input in code page 932, and marks
  // the records found valid so (Record::valid_text): for a reader that
  // checks every record's text. Off by default.
  void CheckTextAhead() { check_text_ = true; }

  // The next record, valid until the next call; false at the end of input
  // or on a read error (see failed()).
  bool Next(Record& record);
  // Lines of 1-byte units only, the fast lane: the whole lines now in the
  // buffer, through the last LF, reading more if there is none; empty where
  // no whole line is left (Next then takes the last or an overlong record).
  // Consume() then accounts for them.
  std::string_view WholeLines();
  void Consume(std::size_t bytes, std::uint64_t lines);
  std::uint64_t line() const { return line_; }

  // For an overlong record: passes the rest of its bytes to `rest` and sets
  // its line ending.
  void DrainOverlong(Record& record, const std::function<void(std::string_view)>& rest);

  bool failed() const { return failed_; }
  std::uint64_t bytes_read() const { return bytes_read_; }
  // Where the next record starts, in bytes from the start of the input.
  std::uint64_t consumed() const { return bytes_read_ - (end_ - begin_); }

 private:
  enum class CsvState : std::uint8_t { kFieldStart, kUnquoted, kQuoted, kQuoteInQuoted };

  bool Fill();  // reads more at the end of the buffer; false at the end of input
  void Compact();  // moves the record being read to the buffer's start where room is short
  // Moves the record being read to end at kMaxRecordBytes, where a read
  // ahead went while the buffer above was in use.
  void Lower();
  // Accounts for `got` bytes read at end_ (as ByteSource::Read gives them),
  // with the stretch its thread checked if it was read ahead, and starts
  // the next read ahead; false at the end of input.
  bool Land(std::ptrdiff_t got, const ReadAhead::Checked& checked);
  unsigned UnitAt(std::size_t offset) const;
  // Scans from scan_ for the end of the record that starts at begin_;
  // returns the offset of the last unit of its line ending (LF, or a lone
  // CR), or npos where the buffer ends first.
  std::size_t FindEnd(Record& record);
  std::size_t FindLineEnd();
  // Whether the CR at `offset` ends the record: no LF follows it, or the
  // input ends after it. `undecided` where the unit after it is yet unread.
  bool LoneCrAt(std::size_t offset, bool& undecided) const;
  template <std::size_t kWidth, bool kBigEndian = false>
  std::size_t ScanCsv(Record& record);
  void Begin(Record& record);
  // CR LF, LF or CR, for the unit at `lf_offset`, looking back no further than `from`.
  std::size_t EndingLength(std::size_t lf_offset, std::size_t from) const;
  void Finish(Record& record, std::size_t content_end, std::size_t ending_length);
  // Hands the stretches read since the last one to checks_, each through a
  // line feed, the first of them `checked` already where it is.
  void AddStretches(const ReadAhead::Checked& checked = {});

  ByteSource& source_;
  Encoding encoding_;
  std::size_t width_;
  bool big_endian_;
  bool csv_;
  unsigned delimiter_ = ',';
  bool lone_cr_ = false;
  bool check_text_ = false;
  std::unique_ptr<char[]> buffer_;  // not zeroed: only what was read is looked at
  std::size_t capacity_;
  std::size_t begin_ = 0, scan_ = 0, end_ = 0;
  bool eof_ = false, failed_ = false;
  std::uint64_t bytes_read_ = 0;
  std::uint64_t line_ = 1;
  std::uint64_t newlines_in_record_ = 0;
  CsvState state_ = CsvState::kFieldStart;
  std::uint32_t field_start_ = 0;
  bool cr_after_quote_ = false;
  bool draining_ = false;
  // With CheckTextAhead, the text read is checked a stretch at a time from
  // the first record on; stretches go through added_end_.
  std::unique_ptr<StretchChecks> checks_;
  // Where TakeRecord puts a whole record's separators (CSV only).
  std::unique_ptr<csv_scan::Separators> separators_;
  // A large file's next read, under way while the reader takes records.
  std::unique_ptr<ReadAhead> ahead_;
  bool ahead_low_ = false;                   // it goes to kMaxRecordBytes, not end_
  std::optional<std::ptrdiff_t> ahead_got_;  // finished, not yet accounted for
  std::size_t added_end_ = 0;
  const char* valid_from_ = nullptr;  // the last stretch found valid
  const char* valid_to_ = nullptr;
};

// What the start of an input tells: its encoding (the one given, or the one
// its BOM or bytes show), and the head it was told by, for other guesses
// (a TAB-separated file, lines ending in CR).
struct InputStart {
  DetectedEncoding detected;
  std::string_view head;   // valid until the reader reads on
  bool complete = false;   // the head is the whole input
  bool read_failed = false;
};
inline constexpr std::size_t kInputHeadBytes = 64 * 1024;
// Reads the head of `reader`'s input, settles its encoding and skips the
// BOM: the one way every command starts reading a file.
InputStart OpenInput(RecordReader& reader, std::optional<Encoding> given);
