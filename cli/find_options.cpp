/*
 * Declares the options of find, checks them after the parse and hands over to RunFind for names or
 * to RunFindList for list files. CLI11 writes into the members through references bound in the
 * constructor, so the object must stay where it is until parsing is done. Run relies on a finished
 * parse: it asks count() whether an option was given, which the bound value alone cannot tell. The
 * checks stop at the first problem, before a register is opened.
 */
#include "find_options.h"

#include <CLI/CLI.hpp>

#include "engine/number_text.h"
#include "text/calendar_date.h"

FindCommand::FindCommand(CLI::App& app, RegisterOptions& register_options, const CliMessages& cm)
    : command_(AddRegisterCommand(app, "find", cm.find_description, cm, register_options)) {
  CLI::App* find = command_;
  find->add_flag("--json", options_.json, std::string(cm.json_option));
  // Bound as text, so that Run can check the number and word the error itself.
  find->add_option("--limit", limit_, std::string(cm.find_limit_option))->type_name("N");
  find->add_option("--pref", options_.prefecture, std::string(cm.find_pref_option))->type_name("PREFECTURE");
  find->add_option("--city", options_.city, std::string(cm.find_city_option))->type_name("CITY");
  find->add_flag("--corporate", options_.corporate, std::string(cm.find_corporate_option));
  find->add_flag("--invoice", options_.invoice, std::string(cm.find_invoice_option));
  // The value of --csv and --tsv is the column holding the names; the files come as positionals.
  find->add_option("--csv", csv_, std::string(cm.find_csv_option))->type_name("COLUMN");
  find->add_option("--tsv", tsv_, std::string(cm.find_tsv_option))->type_name("COLUMN");
  find->add_option("--address-column", address_column_, std::string(cm.find_address_column_option))
      ->type_name("COLUMN");
  find->add_option("--number-column", number_column_, std::string(cm.find_number_column_option))
      ->type_name("COLUMN");
  find->add_flag("--refill", refill_, std::string(cm.find_refill_option));
  find->add_flag("--no-header", no_header_, std::string(cm.no_header_option));
  find->add_option("--encoding", encoding_, std::string(cm.encoding_option))->type_name("ENCODING");
  find->add_option("names", names_, std::string(cm.find_names_option))->type_name("NAME|FILE");
}

bool FindCommand::parsed() const { return command_->parsed(); }

int FindCommand::Run(const RegisterPlace& place, CliEnvironment& environment, const Messages& m,
                     const CliMessages& cm) {
  if (command_->count("--limit") > 0) {
    const std::size_t digits = limit_.find_first_not_of("0123456789");
    // The order of these tests matters: stoul runs last, on one to nine digits, so it cannot
    // throw, and 999999999 fits even a 32-bit unsigned long. Signs, spaces and points fail the
    // digit test; "000" is refused as zero, while "007" gives 7.
    if (limit_.empty() || digits != std::string::npos || limit_.size() > 9 || std::stoul(limit_) == 0) {
      return UsageError(environment, cm, Format(cm.bad_limit, {limit_}));
    }
    options_.limit = std::stoul(limit_);
  }
  // Set before the two ways part, so names and lists are both judged on today's date.
  options_.date = TodaysDate();
  const bool csv = command_->count("--csv") > 0, tsv = command_->count("--tsv") > 0;
  if (csv && tsv) return UsageError(environment, cm, Format(cm.options_exclude, {"--tsv", "--csv"}));
  if (csv || tsv) return RunList(tsv, place, environment, m, cm);
  // These options have a meaning only for a list, so with plain names they are refused rather than
  // silently ignored.
  for (const char* list_option : {"--address-column", "--number-column", "--refill", "--no-header", "--encoding"}) {
    if (command_->count(list_option) > 0) return UsageError(environment, cm, Format(cm.find_list_needs, {list_option}));
  }
  // Only plain names must be given here; a list run hands even an empty names_ on to RunFindList.
  if (names_.empty()) return UsageError(environment, cm, Format(cm.required_argument, {"NAME"}));
  // A name is searched and written back as given: one that is not UTF-8
  // would find nothing and break the TSV or JSON it is written into.
  const auto not_utf8 = [&](std::string_view what, const std::string& text) {
    return UsageError(environment, cm, Format(cm.not_utf8, {what, Shown(Encoding::kUtf8, text)}));
  };
  for (const std::string& name : names_) {
    if (!IsValidText(Encoding::kUtf8, name)) return not_utf8("NAME", name);
  }
  if (!IsValidText(Encoding::kUtf8, options_.prefecture)) return not_utf8("--pref", options_.prefecture);
  if (!IsValidText(Encoding::kUtf8, options_.city)) return not_utf8("--city", options_.city);
  return RunFind(names_, options_, place, environment, m);
}

int FindCommand::RunList(bool tsv, const RegisterPlace& place, CliEnvironment& environment, const Messages& m,
                         const CliMessages& cm) {
  // The corporations' register unless --invoice asks for registration numbers.
  if (options_.corporate && options_.invoice) {
    return UsageError(environment, cm, Format(cm.options_exclude, {"--corporate", "--invoice"}));
  }
  // Asked by count(), since options_.limit holds 10 even where --limit was not given. Run has
  // checked the limit's text by now, so --limit 0 with --csv is reported as a bad limit, not as a
  // conflict.
  for (const char* narrowing : {"--pref", "--city", "--limit", "--json"}) {
    if (command_->count(narrowing) > 0) {
      return UsageError(environment, cm, Format(cm.options_exclude, {narrowing, tsv ? "--tsv" : "--csv"}));
    }
  }
  // Leaves exactly one of the two flags set. With both false the finder would take each imported
  // register, and a list is answered from one.
  options_.corporate = !options_.invoice;
  FindListOptions list;
  list.header = !no_header_;
  list.delimiter = tsv ? '\t' : ',';
  list.detect_delimiter = !tsv;
  // An empty value counts as not given and leaves list.encoding unset.
  if (!encoding_.empty()) {
    list.encoding = EncodingNamed(encoding_);
    if (!list.encoding) return UsageError(environment, cm, Format(cm.bad_encoding_name, {encoding_}));
  }
  list.refill = refill_;
  std::string error;
  // list.header has to be settled before this call: with --no-header, --csv 2 is accepted but a
  // header name is refused.
  const std::optional<Column> names = ColumnNamed(tsv ? tsv_ : csv_, tsv ? "--tsv" : "--csv", list.header, m, cm, error);
  if (!names) return UsageError(environment, cm, error);
  list.name_column = *names;
  // Asked by count() rather than by the text, so an empty value reaches ColumnNamed and is refused
  // instead of passing for an absent option.
  if (command_->count("--address-column") > 0) {
    list.address_column = ColumnNamed(address_column_, "--address-column", list.header, m, cm, error);
    if (!list.address_column) return UsageError(environment, cm, error);
  }
  if (command_->count("--number-column") > 0) {
    list.number_column = ColumnNamed(number_column_, "--number-column", list.header, m, cm, error);
    if (!list.number_column) return UsageError(environment, cm, error);
  }
  return RunFindList(names_, list, options_, place, environment, m);
}
