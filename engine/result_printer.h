#pragma once

// Writes what `complete` and `check` find: each record as it came with its
// added field (the completed number or the verdict), every byte else as it
// was, in the input's encoding; the reports and the summary on standard
// error. Buffered, with the progress line kept out of the way.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "filter_options.h"
#include "output_buffer.h"
#include "progress_line.h"
#include "record_judge.h"
#include "text/record_reader.h"

// A CSV field as it is written: quoted where it holds the separator, a
// quote or a line break.
std::string CsvQuoted(const std::string& text, char delimiter);

class ResultPrinter {
 public:
  ResultPrinter(const FilterOptions& options, FilterIo& io);

  // An input's encoding: the output's from the first input on; false,
  // reported, where a later input's is another.
  bool StartInput(const std::string& name, const DetectedEncoding& detected);
  // The header row, once, with the added column's name; false, reported,
  // where the name cannot be written in the encoding.
  bool Header(const std::string& name, std::string_view header_bytes, std::string_view ending, Encoding encoding,
              char delimiter);
  bool header_written() const { return header_written_; }
  // One record and its judgement.
  void Result(const std::string& name, Record& record, RecordReader& reader, const RecordJudge::Judgement& judgement,
              Encoding encoding, char delimiter);
  // The fast lane writes valid lines of digits straight into the output;
  // it counts them here, with the last line ending it saw.
  OutputBuffer& out() { return out_; }
  void CountFastLines(std::uint64_t lines, std::size_t last_ending);

  void Problem(const std::string& text);  // the run ends in status 2
  // Problems already put as ProblemLine puts them.
  void ProblemLines(const std::string& lines);
  // Drops what is buffered and not yet written, and the summary: the run
  // stops before anything it judged counts. `keep_problems`: the problems
  // said so far stay, where nothing was judged.
  void Abandon(bool keep_problems = false);
  void Warning(const std::string& text);
  void ShowProgress(std::uint64_t read, std::optional<std::uint64_t> size);
  void Flush(bool force);
  // The summary and every buffered byte; the exit status.
  int Finish();
  bool write_failed() const { return write_failed_; }
  FilterSummary summary() const;

 private:
  void Report(OutputBuffer& to, const std::string& name, const Record& record, const RecordJudge::Judgement& judgement,
              Encoding encoding);
  // A reported record to the hooks, as values.
  void Hooked(const Record& record, const RecordJudge::Judgement& judgement, Encoding encoding);

  const FilterOptions& options_;
  FilterIo& io_;
  ProgressLine progress_;
  std::optional<Encoding> output_encoding_;
  bool header_written_ = false;
  OutputBuffer out_, err_;
  std::string last_ending_;
  std::uint64_t records_ = 0, invalid_ = 0;
  std::uint64_t input_start_ = 0;  // records_ when the input being read began
  bool io_error_ = false;
  bool abandoned_ = false;
  bool write_failed_ = false;
  // Records by verdict, all but ok: those are what is left. Last, out of
  // the way of what every record touches.
  std::array<std::uint64_t, kVerdictCount> by_verdict_{};
};
