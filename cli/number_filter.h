#pragma once

// The scanning loop of `complete` and `check`: reads each input's records,
// has RecordJudge judge each, and writes the output and the reports.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "byte_source.h"
#include "core/strict_number.h"
#include "encoding.h"
#include "messages.h"
#include "verdict.h"
#include "output_buffer.h"
#include "progress_line.h"
#include "record_judge.h"
#include "record_reader.h"
#include "register/register_index.h"

struct FilterOptions {
  NumberForm form = NumberForm::kBase;  // kBase: complete; kCorporate: check
  bool all = false;                     // check: every record, TEXT<TAB>VERDICT
  bool skip_empty = false;              // blank records are left unjudged
  bool csv = false;
  // The field separator; detected where unset: a comma, or TAB where the
  // first line has tabs and no commas.
  std::optional<char> delimiter;
  std::size_t column_index = 0;         // 0-based, where column_name is empty
  std::string column_name;
  bool header = true;
  std::string added_name;
  std::optional<Encoding> encoding;
  // check --register: each valid number is looked up too; with a name
  // column (CSV only) the name is compared as well.
  const RegisterIndex* register_index = nullptr;
  std::optional<std::size_t> name_column_index;  // 0-based
  std::string name_column_name;
  std::string register_damaged;  // the message where the register proves damaged
};

struct FilterIo {
  ByteSink& out;
  ByteSink& err;
  // Opens an input by its name ("-" is standard input); on failure returns
  // null and says why in `error`.
  FileOpener open;
  const Messages& messages;
  bool err_is_terminal = false;
  std::function<double()> seconds;  // a steady clock, for the progress line
};

class NumberFilter {
 public:
  NumberFilter(const FilterOptions& options, FilterIo& io);
  ~NumberFilter();

  // Runs over every input in turn; returns the exit status.
  int Run(const std::vector<std::string>& names);

 private:
  using Judgement = RecordJudge::Judgement;
  void RunInput(const std::string& name, ByteSource& source);
  bool StartOutput(const std::string& name, const DetectedEncoding& detected);
  bool ReadHeader(const std::string& name, RecordReader& reader, Record& record, Encoding encoding);
  // The fast lane for whole lines of 1-byte units: a line that is just the
  // digits of a valid number is handled here; any other goes the general way.
  void RunWholeLines(const std::string& name, std::string_view lines, RecordReader& reader, Encoding encoding);
  void Emit(const std::string& name, Record& record, RecordReader& reader, const Judgement& judgement, Encoding encoding);
  void Report(OutputBuffer& to, const std::string& name, const Record& record, const Judgement& judgement, Encoding encoding);
  void Error(const std::string& text);
  void Flush(bool force);
  void ShowProgress(const RecordReader& reader, std::optional<std::uint64_t> size);

  const FilterOptions& options_;
  FilterIo& io_;
  std::optional<Encoding> output_encoding_;
  bool output_started_ = false;
  bool header_written_ = false;
  OutputBuffer out_buffer_, err_buffer_;
  std::string last_ending_;
  std::uint64_t records_ = 0, invalid_ = 0;
  bool io_error_ = false;
  bool write_failed_ = false;
  ProgressLine progress_;
  std::size_t column_ = 0;  // this input's number column, 0-based
  char delimiter_ = ',';    // this input's field separator
  std::vector<std::string> first_header_;  // the first input's header names
  std::optional<std::size_t> name_column_;
  bool register_damaged_ = false;
  RecordJudge judge_;
};
