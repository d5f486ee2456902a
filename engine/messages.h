#pragma once

// The words of a run, in English and Japanese: the verdicts' reasons, what
// is said of inputs, of the registers and of their files (which the windows
// show too), and the results pelinor-cli's commands print. The command
// line's own texts (its commands, options, help and usage errors) are in
// cli/cli_messages.h, the windows' own in app/window_messages.h. The verdict
// keywords are not here: they stay the same in both languages.

#include <array>
#include <string>
#include <string_view>

#include "verdict.h"

struct Messages {
  std::string_view expected_check_digit;  // "(expected {})"
  std::string_view broken_quote;
  std::string_view missing_column;        // "(no column {})"
  std::string_view record_too_long;
  std::string_view summary;               // "{} records read, {} invalid"
  std::string_view cannot_open;           // "{}: cannot open: {}"
  std::string_view read_failed;           // "{}: read error"
  std::string_view write_failed;
  std::string_view mixed_encodings;       // "{}: its encoding {} differs from the first input's {}; check it on its own"
  std::string_view no_such_column;        // "{}: the header has no column named {}; it has {}"
  std::string_view name_not_encodable;    // "{}: the column name {} cannot be written in {}"
  std::string_view name_needs_header;
  std::string_view progress;              // "{} of {} MB, {} MB/s"
  std::string_view progress_unknown;      // "{} MB, {} MB/s"
  // Tables other than CSV, and blank records.
  std::string_view duplicate_column;      // "{}: the header has {} more than once; column {} is taken"
  std::string_view other_header;          // "{}: its header differs from the first input's; ..."
  std::string_view summary_one;           // "1 record read, {} invalid"
  // The registers (lookup, register, check --register), their files and rows.
  std::string_view undated_cancellation;       // "{}: ... cancelled, without the day; ... on {} ..."
  std::string_view undated_expiry;
  std::string_view individual_names_withheld;
  std::string_view refused_row;
  std::string_view more_refused;
  std::string_view more_refused_one;      // "{}: {} more row refused"
  std::string_view file_summary;          // "{}: {} rows read, {} refused": every row, those refused among them
  std::string_view file_summary_one;      // "{}: {} row read, {} refused": each _one text is for the count 1
  std::string_view cut_off_input;
  std::string_view no_register_rows;
  std::string_view damaged_archive;
  std::string_view archive_without_csv;
  std::string_view register_unchanged;
  std::string_view register_written;
  std::string_view register_written_one;          // "register: {} corporation, {} MB, in {}"
  std::string_view invoice_register_written;
  std::string_view invoice_register_written_one;  // "invoice register: {} registration period, ..."
  std::string_view no_register;
  std::string_view no_invoice_register;
  std::string_view no_register_but_invoices;
  std::string_view register_refused;
  // The same, as a window says them: what to do there, never a command.
  std::string_view no_register_window;
  std::string_view no_invoice_register_window;
  std::string_view register_refused_window;
  std::string_view no_register_folder_window;
  std::string_view register_folder_is_file_window;
  std::string_view name_index_missing_window;
  std::string_view name_index_refused_window;
  std::string_view index_not_an_index;
  std::string_view index_other_version;
  std::string_view index_truncated;
  std::string_view index_damaged;
  std::string_view index_unreadable;
  std::string_view no_register_folder;
  std::string_view cannot_write_register;
  std::string_view info_place;
  std::string_view info_invoice_place;
  std::string_view info_periods;
  std::string_view info_deleted;
  std::string_view info_records;
  std::string_view info_source;        // "{} {} {}: {} rows read, {} refused", as file_summary
  std::string_view info_source_one;    // "{} {} {}: {} row read, {} refused"
  std::string_view info_intact;
  std::string_view info_layout;
  std::string_view closed_detail;
  std::string_view successor_detail;
  std::string_view name_mismatch_detail;
  // check --register on registration numbers: the invoice issuers' register.
  std::string_view deleted_detail;
  std::string_view not_yet_detail;          // "(registered from {})"
  std::string_view cancelled_detail;        // "(cancelled {}, registered {})"
  std::string_view expired_detail;          // "(expired {}, registered {})"
  std::string_view cancelled_undated_detail;
  std::string_view expired_undated_detail;
  std::string_view bad_date_detail;         // "(not a date: {})"
  std::string_view changed_detail;          // "(updated {})"
  std::string_view name_not_compared;
  std::string_view no_such_name_column;
  std::string_view cause_liquidated;
  std::string_view cause_merged;
  std::string_view cause_registrar;
  std::string_view cause_other;
  std::string_view register_folder_is_file;
  std::string_view register_folder_dangling;
  std::string_view register_folder_other;
  std::string_view waiting_for_writer;
  std::string_view cannot_lock_register;
  std::string_view difference_file_for_import;
  std::string_view difference_file_without_register;  // "... no register yet to apply them to: ... import{} ... sync{}"
  std::string_view unproven_full_file_for_import;
  std::string_view older_full_file_for_import;  // "{} holds the register as of {}, older than the {} it holds now"
  std::string_view full_file_for_update;
  std::string_view skipped_older;                // "{} rows skipped as older than ... their corporations"
  std::string_view skipped_older_registrations;  // ... of an invoice issuers' file: "... their registrations"
  std::string_view skipped_older_one;            // "{} row skipped as older than ... its corporation"
  std::string_view skipped_older_registrations_one;
  std::string_view index_trailing_bytes;
  std::string_view info_withdrawn;
  // Why a row of the NTA's files is refused.
  std::string_view row_overlong;
  std::string_view row_broken_quote;
  std::string_view row_columns;        // "{} columns, not {}"
  std::string_view row_bad_bytes;      // "bytes that are not {} in column {}"
  std::string_view row_bad_number;     // "the corporate number '{}' is not valid"
  std::string_view row_bad_registration_number;
  std::string_view row_registration_without_t;  // "the registration number '{}' lacks the T it begins with"
  std::string_view row_bad_successor;
  std::string_view row_bad_date;       // "the date '{}' in column {} is not YYYY-MM-DD"
  std::string_view row_no_such_date;   // "the date '{}' in column {} is not a day of the calendar"
  std::string_view row_missing_date;   // "column {} has no date, which a row of process {} needs"
  std::string_view row_bad_code;       // "the code '{}' in column {} is not valid"
  std::string_view row_too_much_text;  // "more than {} bytes of text"
  // What is wrong with a zip archive; {} is the entry it is in.
  std::string_view zip_too_short;
  std::string_view zip_no_end_of_directory;
  std::string_view zip64;
  std::string_view zip_directory_outside;
  std::string_view zip_directory_unreadable;
  std::string_view zip_directory_broken;
  std::string_view zip_no_local_header;       // "{}: a damaged zip archive: its local header is missing"
  std::string_view zip_other_method;
  std::string_view zip_encrypted;
  std::string_view zip_data_outside;
  std::string_view zip_ends_inside_entry;     // "the archive ends inside {}"
  std::string_view zip_cannot_inflate;
  std::string_view zip_data_ends_early;
  std::string_view zip_broken_deflate;
  std::string_view zip_wrong_crc_or_size;
  // The list window (pelinor-list): its check of a whole file, and saving it.
  std::string_view list_empty_file;        // "{}: the file is empty"
  std::string_view list_no_column;         // "{}: there is no column {}; its rows have {}"
  std::string_view list_file_changed;     // "{}: the file changed while it was checked; ..."
  std::string_view list_cancelled;
  std::string_view list_nothing_to_save;
  std::string_view list_cannot_keep;       // "cannot write a temporary file: {}"
  std::string_view list_target_exists;     // "{} already exists"
  std::string_view list_target_is_input;   // "{} is the file that was checked"
  std::string_view list_cannot_save;       // "{}: cannot save: {}"
  // A registration number's column, read so whether its numbers have their T.
  std::string_view registration_column;     // "{}: column {} ({}) ... registration numbers ..."
  std::string_view list_registration_note;  // the list window's summary says it
  // 「登録簿」 given a day's changes for a register not yet imported.
  std::string_view list_differences_without_register;  // "{} holds one day's changes; ... no register ..."
  // A row's date beside a day of the week that is not its own.
  std::string_view other_day_of_week_detail;  // "(the day of the week is not {}'s: '{}')"
  // register sync: the registers brought up to date from the NTA's sites.
  std::string_view sync_corporate_register;
  std::string_view sync_invoice_register;
  std::string_view sync_current;
  std::string_view sync_updated;
  std::string_view sync_imported;
  std::string_view sync_planned;
  std::string_view sync_planned_size;
  std::string_view sync_planned_from;
  std::string_view sync_planned_full;
  std::string_view sync_planned_full_published;
  std::string_view sync_planned_day;
  std::string_view sync_too_few_days;
  std::string_view sync_failed;
  std::string_view sync_stays;
  std::string_view sync_stays_none;
  std::string_view sync_partly;
  std::string_view sync_page_unreadable;
  std::string_view part_maintenance;
  std::string_view part_form;
  std::string_view part_token;
  std::string_view part_form_address;
  std::string_view part_section;
  std::string_view part_update_date;
  std::string_view part_national_row;
  std::string_view part_difference_table;
  std::string_view part_difference_date;
  std::string_view part_file_number;
  std::string_view part_csv_table;
  std::string_view part_person_kind;
  std::string_view part_kind_missing;
  std::string_view sync_maintenance;
  std::string_view sync_http_status;
  std::string_view sync_connection;
  std::string_view http_bad_address;
  std::string_view http_plain_refused;
  std::string_view http_redirect_elsewhere;
  std::string_view http_too_many_redirects;
  std::string_view http_cannot_resolve;
  std::string_view http_cannot_connect;
  std::string_view http_proxy;
  std::string_view http_tls;
  std::string_view http_connect_timeout;
  std::string_view http_stalled;
  std::string_view http_cut_short;
  std::string_view http_too_large;
  std::string_view http_cannot_write;
  std::string_view http_failed;
  std::string_view sync_listing_changed;
  std::string_view sync_listing_changed_window;  // the same, as 「最新にする」 says it
  std::string_view sync_file_refused;
  std::string_view file_html_page;
  std::string_view file_maintenance;
  std::string_view file_not_zip;
  std::string_view file_damaged;
  std::string_view file_entries;
  std::string_view file_name;
  std::string_view file_date;
  std::string_view file_unreadable;
  std::string_view sync_downloads_folder;
  std::string_view sync_cannot_keep;
  std::string_view sync_no_way_forward;
  std::string_view sync_apply_refused;
  std::string_view sync_stopped;
  std::string_view credit_corporate;
  std::string_view credit_invoice;
  // find: candidates for names, from each register's name index.
  std::string_view find_summary;               // "{} records read: {} found, {} ambiguous, {} not found"
  std::string_view find_no_candidate;          // "{}: no candidate in the register"
  std::string_view find_none_the_same;         // "{}:{}: no registered name is {}; the nearest: {}"
  std::string_view find_ambiguous;             // "{}:{}: {} has several equally good candidates: {}"
  std::string_view find_name_bad_bytes;        // "{}:{}: the name is not valid {}, so it was not looked up: {}"
  std::string_view name_index_missing;         // "the register {} has no name index ...{}"
  std::string_view name_index_refused;         // "the name index {} cannot be used ({}); ...{}"
  std::string_view name_index_not_one;
  std::string_view name_index_other_version;   // "written in format {}, this version reads format {}"
  std::string_view name_index_other_register;
  std::string_view name_index_written;         // "name index: {} MB, {}% of the register's size, in {}"
  // A row whose date cell is blank: still bad-date, never today.
  std::string_view blank_date_detail;
  // The verdicts in the words of the person reading them, in Verdict's
  // order: the windows show them (the saved file keeps the keywords).
  std::array<std::string_view, kVerdictCount> verdicts;
};

const Messages& EnglishMessages();
const Messages& JapaneseMessages();

// One line of standard error as the program says it: "pelinor-cli: TEXT"
// and a line break. Every report, warning and usage error goes through it.
std::string ProblemLine(std::string_view text);
// The text of lines ProblemLine made, without its prefix and line breaks;
// lines joined by a space.
std::string ProblemText(std::string_view lines);

// The text of a count: `one` where it is 1, else `many` ("1 row", "2 rows").
inline std::string_view ForCount(std::uint64_t count, std::string_view one, std::string_view many) {
  return count == 1 ? one : many;
}

// Fills each {} of `pattern` with the next argument.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args);
