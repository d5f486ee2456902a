#pragma once

// Every text the list window (「一覧チェック」) and its 「登録簿」 show a
// person, in English and Japanese, beside the engine's and the command
// line's: the captions of their controls, what they ask and what they say
// of a run. What the engine says, the verdicts' words among it, comes from
// `engine`, the engine's catalogue of the same language.

#include <string>
#include <string_view>

#include "engine/messages.h"

struct WindowMessages {
  const Messages* engine;
  std::string_view count_separator;  // between counts on the summary's lines

  // The list window.
  std::string_view list_title;
  std::string_view input_file_label;
  std::string_view browse_button;
  std::string_view no_header_box;
  std::string_view skip_empty_box;
  std::string_view task_label;
  std::string_view number_column_label;
  std::string_view use_register_box;
  std::string_view as_registration_box;
  std::string_view date_column_label;
  std::string_view date_label;
  std::string_view date_blank_note;
  std::string_view name_column_label;
  std::string_view check_button;
  std::string_view stop_button;
  std::string_view problems_label;
  std::string_view save_button;
  std::string_view registers_button;
  std::string_view close_button;
  std::string_view task_check;
  std::string_view task_complete;
  std::string_view row_heading;
  std::string_view verdict_heading;
  std::string_view number_heading;
  std::string_view detail_heading;
  std::string_view every_row_that_date;  // the date column's first choice
  std::string_view names_not_compared;   // the name column's first choice
  std::string_view column_named;         // "{}: {}", a column under a header
  std::string_view column_numbered;      // "column {}", one without
  std::string_view input_filter;         // a file dialog's filter, as CFileDialog reads it
  std::string_view save_filter_csv;
  std::string_view save_filter_text;     // for a file of tab-separated text (.txt, .tsv)
  std::string_view choose_file;
  std::string_view not_a_date;           // "{}: ..."
  std::string_view checking;
  std::string_view summary_counts;       // "{} records  {} valid  {} with problems"
  std::string_view rows_shown;           // "(the first {} listed; all in the saved file)"
  std::string_view replace_question;
  std::string_view save_elsewhere;
  std::string_view saved_to;             // "Saved to {}"
  std::string_view no_corporations_register;
  std::string_view no_invoice_register;
  std::string_view open_registers_question;
  std::string_view close_while_running;    // 「閉じる」 during a run
  std::string_view changed_while_running;  // a result of the choices before the user changed them

  // The list window's 「名前から番号を探す」.
  std::string_view task_find;
  std::string_view find_button;          // the default button, in place of 「チェック」
  std::string_view address_column_label;
  std::string_view address_not_used;     // the address column's first choice
  std::string_view candidates_label;     // before a record's candidates are shown: how to show them
  std::string_view candidates_of;        // "{} (row {}): candidates", the name and its row
  std::string_view candidate_number_heading;
  std::string_view candidate_name_heading;
  std::string_view candidate_address_heading;
  std::string_view candidate_status_heading;
  std::string_view candidate_active;     // a corporation's status today
  std::string_view candidate_closed;
  std::string_view answer_heading;       // the problem list's headings for the records not found
  std::string_view chosen_heading;
  std::string_view supplier_heading;
  std::string_view answer_ambiguous;     // a record's answer in the list of those not found
  std::string_view answer_not_found;
  std::string_view answer_chosen;
  std::string_view finding;
  std::string_view find_counts;          // "Records {}  found {}  several candidates {}  not found {}"
  std::string_view chosen_count;         // "chosen from the candidates {}"
  std::string_view no_name_index;        // "{}": the register folder

  // 「登録簿」.
  std::string_view register_title;
  std::string_view register_intro;
  std::string_view register_intro_check;
  std::string_view register_heading;
  std::string_view state_heading;
  std::string_view date_heading;
  std::string_view count_heading;
  std::string_view corporations_register;
  std::string_view invoice_register;
  std::string_view folder_label;
  std::string_view import_button;
  std::string_view imported;
  std::string_view unreadable;
  std::string_view not_imported;
  std::string_view import_running;
  std::string_view import_filter;
  std::string_view importing;
  std::string_view sync_button;
  std::string_view sync_stop_button;
  std::string_view age_today;           // how old a register's data is
  std::string_view age_days;            // "{} days ago"
  std::string_view state_with_age;      // "Imported ({})"
  std::string_view full_import_needed;  // "{}": past the days the NTA lists differences for
  std::string_view sync_running;        // Esc or 「閉じる」 during a sync
  std::string_view sync_downloading;
  std::string_view sync_stopping;
  std::string_view site_problem;        // "{}: {}", a site's address and what is wrong with it

  // The system's common errors, in the program's words.
  std::string_view error_no_permission;
  std::string_view error_no_permission_or_in_use;  // Windows: a file another program holds open reads so too
  std::string_view error_no_space;
  std::string_view error_not_found;
  std::string_view error_in_use;
  std::string_view error_read_only;
};

const WindowMessages& EnglishWindowMessages();
const WindowMessages& JapaneseWindowMessages();
// The catalogue of the user's display language; Japanese where it cannot be
// told.
const WindowMessages& ListWindowMessages();

// `text` with each of the system's words for its common errors (no
// permission, no space, not found, in use, read-only: the C library's, and
// on Windows the system's own) put in the program's words.
std::string InOurWords(std::string text, const WindowMessages& m);
