#pragma once

// What a program other than the command line (a window) learns of a run of
// `complete` or `check` as it goes, as values rather than text: each record
// reported, the counts, progress and problems; and how it stops the run.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "verdict.h"

// A record reported: one that is not valid, or, with --all, valid with a note.
struct ReportedRecord {
  std::uint64_t line = 0;  // the line the record starts on
  // Its place among its input's records, from 1, a header row not counted:
  // a spreadsheet's row less its header, however many lines a quoted
  // field's line breaks make.
  std::uint64_t record = 0;
  Verdict verdict = Verdict::kOk;
  std::string number;  // the number's field as written, in UTF-8, as a report shows it
  std::string detail;  // as a report gives it after the keyword; may be empty
};

// The counts the summary line is made of, and each verdict's.
struct FilterSummary {
  std::uint64_t records = 0;
  std::uint64_t invalid = 0;
  std::array<std::uint64_t, kVerdictCount> by_verdict{};  // blank records left unjudged count as empty
};

// Each member may be left empty. They are called on the thread that runs
// the filter.
struct FilterHooks {
  std::function<void(const ReportedRecord&)> reported;
  // Every few thousand records: how far the input has been read.
  std::function<void(std::uint64_t done, std::optional<std::uint64_t> size)> progress;
  // A problem (`stops` true: the run ends in status 2) or a warning, in
  // the words standard error would show after "pelinor-cli: ".
  std::function<void(const std::string& text, bool stops)> problem;
  // Looked at as often as progress: a stop requested ends the run, and
  // what it wrote is not to be used.
  std::stop_token stop;
};
