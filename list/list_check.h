#pragma once

// The list window's check of a whole file: what `pelinor-cli complete` or
// `check --csv` does to it, run on the caller's thread with progress and a
// way to stop, its findings as values, and its output kept aside to be
// saved (save_checked_file.h). The bytes kept are the bytes pelinor-cli
// writes for the same file and options.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "text/byte_source.h"
#include "checked_output.h"
#include "text/encoding.h"
#include "engine/column.h"
#include "engine/filter_hooks.h"
#include "engine/messages.h"
#include "engine/number_reading.h"
#include "register/register_folder.h"

enum class ListTask : std::uint8_t { kCheck, kComplete };

struct ListSettings {
  std::string input;  // the file's path, UTF-8
  ListTask task = ListTask::kCheck;
  bool header = true;  // --no-header where false
  Column number_column;
  std::optional<Encoding> encoding;  // --encoding; detected where unset
  bool skip_empty = false;
  // check --register: against the registers in `register_folder`. What
  // follows counts only with it, as on the command line.
  bool use_registers = false;
  std::string register_folder;
  // The folder is not the one pelinor-cli finds by itself: the commands a
  // message suggests name it (--register-dir).
  bool register_folder_named = false;
  NumberReading reading = NumberReading::kByHeader;  // --invoice, --no-invoice
  std::uint32_t date = 0;      // --date, YYYYMMDD; 0: today
  std::optional<Column> date_column, name_column;  // --date-column, --name-column
  FileOpener open;  // how the input is read; null: the file on disk
};

enum class ListStatus : std::uint8_t { kDone, kCancelled, kFailed };

struct ListResult {
  ListStatus status = ListStatus::kFailed;
  std::string message;  // why it failed, or that it was cancelled
  std::vector<std::string> warnings;
  std::string input;
  FilterSummary summary;
  // The records reported, in order; the first kMaxListedProblems of them.
  std::vector<ReportedRecord> problems;
  std::uint64_t problems_left_out = 0;
  // 13 digits without T were checked as registration numbers.
  bool read_as_registration = false;
  // Where the run failed for want of a register not imported yet: which.
  std::optional<RegisterKind> missing_register;
  // The checked file, for SaveCheckedFile; null unless done.
  std::unique_ptr<CheckedOutput> output;
};

inline constexpr std::size_t kMaxListedProblems = 100000;

// `progress` (may be null) gets the bytes read and the file's size (0
// where unknown); a stop requested ends the run as cancelled, with
// nothing kept.
ListResult RunListCheck(const ListSettings& settings, const Messages& m,
                        const std::function<void(std::uint64_t done, std::uint64_t size)>& progress,
                        std::stop_token stop);
