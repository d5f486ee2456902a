#pragma once

// pelinor-cli's own texts, in English and Japanese: its commands and
// options as the help lists them, the help's labels, and the usage errors.
// What a run says of its inputs and the registers is the engine's
// (engine/messages.h).

#include <string_view>

struct CliMessages {
  std::string_view app_description;
  std::string_view complete_description;
  std::string_view check_description;
  std::string_view files_option;
  std::string_view csv_option;
  std::string_view no_header_option;
  std::string_view name_option;
  std::string_view encoding_option;
  std::string_view all_option;
  std::string_view help_option;
  std::string_view version_option;
  std::string_view usage_label;
  std::string_view options_label;
  std::string_view positionals_label;
  std::string_view subcommands_label;
  // Usage errors, and the help they point to.
  std::string_view bad_column;            // "{} takes a column number from 1 or a header name"
  std::string_view bad_encoding_name;     // "unknown encoding {}: use utf-8, utf-16le, utf-16be or cp932"
  std::string_view unknown_command;       // "unknown command {}: use {}"
  std::string_view last_list_separator;   // " or ", between the last two of a list
  std::string_view usage_hint;            // "run 'pelinor-cli --help' for help"
  // Tables other than CSV, blank records, and the parser's own errors.
  std::string_view tsv_option;
  std::string_view delimiter_option;
  std::string_view skip_empty_option;
  std::string_view bad_delimiter;
  std::string_view needs_table;           // "{} needs --csv or --tsv"
  std::string_view options_exclude;       // "{} and {} cannot be used together"
  std::string_view unexpected_arguments;  // "not expected here: {}"
  std::string_view missing_value;         // "{} needs a value"
  std::string_view subcommand_required;
  std::string_view required_argument;     // "{} is required"
  std::string_view usage_options_label;   // the usage line's [OPTIONS]
  std::string_view usage_subcommand_label;
  // The register (pelinor-cli register, lookup, check --register).
  std::string_view register_description;
  std::string_view import_description;
  std::string_view update_description;
  std::string_view info_description;
  std::string_view lookup_description;
  std::string_view register_folder_option;
  std::string_view check_register_option;
  std::string_view name_column_option;
  std::string_view json_option;
  std::string_view register_files_option;
  std::string_view lookup_inputs_option;
  // lookup of registration numbers.
  std::string_view lookup_invoice_option;
  std::string_view lookup_date_option;
  std::string_view lookup_history_option;
  // check --register on registration numbers: the invoice issuers' register.
  std::string_view invoice_option;
  std::string_view date_option;
  std::string_view date_column_option;
  std::string_view changed_since_option;
  std::string_view bad_date_option;         // "{} takes a date such as 2026-11-01, not {}"
  std::string_view needs_register;          // "{} needs --register"
  std::string_view date_column_needs;
  std::string_view name_column_needs;
  std::string_view no_default_folder;
  std::string_view register_dir_needs;
  std::string_view folder_from_variable;  // "{} (PELINOR_REGISTER_DIR)"
  // How 13 digits without T are read.
  std::string_view no_invoice_option;
  // register sync: the registers brought up to date from the NTA's sites.
  std::string_view sync_description;
  std::string_view sync_corporate_option;
  std::string_view sync_invoice_option;
  std::string_view sync_dry_run_option;
  std::string_view sync_corporate_site_option;
  std::string_view sync_invoice_site_option;
  std::string_view sync_bad_site;
  // find: candidates for names, from each register's name index.
  std::string_view find_description;
  std::string_view find_names_option;
  std::string_view find_limit_option;
  std::string_view find_pref_option;
  std::string_view find_city_option;
  std::string_view find_corporate_option;
  std::string_view find_invoice_option;
  std::string_view find_csv_option;
  std::string_view find_tsv_option;
  std::string_view find_address_column_option;
  std::string_view find_refill_option;
  std::string_view find_number_column_option;
  std::string_view find_list_needs;            // --address-column and --refill need --csv or --tsv
  std::string_view find_names_or_list;         // names, or one list with --csv or --tsv
  std::string_view bad_limit;                  // "--limit takes a number from 1: {}"
  std::string_view not_utf8;                   // "{} is not valid UTF-8: {}" (NAME or the option, the text shown)
};

const CliMessages& EnglishCliMessages();
const CliMessages& JapaneseCliMessages();
