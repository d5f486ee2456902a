#pragma once

// The scanning loop of `complete` and `check`: reads each input's records
// (the header row, the fast lane for lines of digits, the general way),
// has RecordJudge judge each and ResultPrinter write it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "filter_options.h"
#include "record_judge.h"
#include "text/record_reader.h"
#include "result_printer.h"

class NumberFilter {
 public:
  NumberFilter(const FilterOptions& options, FilterIo& io);
  ~NumberFilter();

  // Runs over every input in turn; returns the exit status.
  int Run(const std::vector<std::string>& names);
  // The hooks' stop was requested: the run ended early, its output is not
  // to be used.
  bool cancelled() const { return cancelled_; }
  FilterSummary summary() const { return printer_.summary(); }
  // Some input's numbers were all checked as registration numbers, T or not.
  bool read_as_registration() const { return read_as_registration_; }

 private:
  using Judgement = RecordJudge::Judgement;
  void RunInput(const std::string& name, ByteSource& source);
  bool ReadHeader(const std::string& name, RecordReader& reader, Record& record, Encoding encoding);
  // The fast lane for whole lines of 1-byte units: a line that is just the
  // digits of a valid number is handled here; any other goes the general way.
  void RunWholeLines(const std::string& name, std::string_view lines, RecordReader& reader, Encoding encoding);
  // Between blocks of records: the progress line, the hooks' progress, and
  // whether to go on.
  bool Checkpoint(const RecordReader& reader, std::optional<std::uint64_t> size);
  // Whether the number column's header decides how its numbers are read,
  // so that the registers a run needs are known only once it is read.
  bool HeaderDecidesReading() const;
  // Opens what the run needs before its first record: the invoice
  // issuers' register where every number is a registration number, else
  // the corporations' (check_registers.h). False, the run stopped, where it
  // cannot be used; `keep_problems`: what was said before stays said.
  bool OpenRegisters(bool registration, bool keep_problems);
  // How this input's numbers are read, said where its header decided it.
  bool DecideReading(const std::string& name);

  const FilterOptions& options_;
  FilterIo& io_;
  ResultPrinter printer_;
  RecordJudge judge_;
  std::size_t column_ = 0;  // this input's number column, 0-based
  char delimiter_ = ',';    // this input's field separator
  std::vector<std::string> first_header_;  // the first input's header names
  std::optional<std::size_t> name_column_, date_column_;
  std::string column_header_;  // this input's number column's header name; empty without one
  bool registration_ = false;  // this input's numbers are all registration numbers
  bool registers_opened_ = false;
  bool read_as_registration_ = false;
  bool stopped_ = false;  // a register proved damaged, or cannot be used, or cancelled
  bool cancelled_ = false;
};
