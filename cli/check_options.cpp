/*
 * Declares the options of the check and complete subcommands and turns what was typed into the
 * settings of a NumberFilter run. The constructor ties options to the fields of a
 * CheckCommandLine, which the parser fills. TakeRegister must see the arguments before they are
 * parsed, because it takes --register out of them. Run comes after parsing: it checks the options
 * in a fixed order, stops with a usage error at the first that is wrong, and otherwise hands the
 * settings to the filter.
 */
#include "check_options.h"

#include <CLI/CLI.hpp>

#include "engine/check_registers.h"
#include "engine/number_filter.h"
#include "text/calendar_date.h"

// What the command line gives complete and check.
struct CheckCommandLine {
  std::vector<std::string> files;
  std::string csv_column;
  std::string tsv_column;
  std::string delimiter;
  bool skip_empty = false;
  bool no_header = false;
  std::string name;
  std::string encoding;
  bool all = false;
  // Set by TakeRegister before the parser runs, and not by the parser.
  bool use_register = false;  // check --register
  bool register_flag = false;  // for the help: TakeRegister takes it before parsing
  std::string name_column;
  // check --register on registration numbers.
  bool invoice = false;
  // Separate from invoice, since giving neither is a third case, NumberReading::kByHeader.
  bool no_invoice = false;
  std::string date;
  std::string date_column;
  std::string changed_since;
};

namespace {

// The separator --delimiter names: one ASCII character that cannot be part
// of a number or of quoting, or TAB (also as "tab" or "\t").
std::optional<char> DelimiterNamed(const std::string& name) {
  if (name == "\t" || name == "\\t" || name == "tab" || name == "TAB") return '\t';
  // Also refuses an empty name and a non-ASCII character, which takes two bytes or more in UTF-8.
  if (name.size() != 1) return std::nullopt;
  const char c = name[0];
  const bool alphanumeric = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  // Where char is signed, a byte over 0x7F is negative and fails the first test; where it is
  // unsigned, it fails the second. A space (0x20) and a semicolon (0x3B) pass.
  if (c < 0x20 || c > 0x7E || c == '"' || alphanumeric) return std::nullopt;
  return c;
}

// The table's options (--csv, --tsv, --delimiter, --no-header, --name,
// --encoding), into `filter`; the usage error where they are wrong.
std::string TakeTableOptions(const CLI::App& command, const CheckCommandLine& options, const Messages& m,
                             const CliMessages& cm, FilterOptions& filter) {
  // An empty string returned means success. The caller must have set filter.form, on which the
  // default name depends.
  filter.skip_empty = options.skip_empty;
  filter.header = !options.no_header;
  filter.added_name = options.name.empty() ? std::string(DefaultAddedName(filter.form)) : options.name;
  if (!options.encoding.empty()) {
    filter.encoding = EncodingNamed(options.encoding);
    if (!filter.encoding) return Format(cm.bad_encoding_name, {options.encoding});
  }
  const bool tsv = command.count("--tsv") > 0;
  if (tsv && command.count("--csv") > 0) return Format(cm.options_exclude, {"--tsv", "--csv"});
  if (tsv && command.count("--delimiter") > 0) return Format(cm.options_exclude, {"--tsv", "--delimiter"});
  if (command.count("--csv") == 0 && !tsv) {
    // Each of these shapes a table's output; without one it would do nothing.
    for (const char* table_option : {"--no-header", "--name", "--delimiter"}) {
      if (command.count(table_option) > 0) return Format(cm.needs_table, {table_option});
    }
  }
  if (tsv) filter.delimiter = '\t';
  if (command.count("--delimiter") > 0) {
    filter.delimiter = DelimiterNamed(options.delimiter);
    if (!filter.delimiter) return std::string(cm.bad_delimiter);
  }
  std::string error;
  if (command.count("--csv") > 0 || tsv) {
    filter.csv = true;
    // --csv together with --tsv was refused above, so one column text applies. ColumnNamed is told
    // whether there is a header row, which is why filter.header is set earlier.
    const std::optional<Column> column = tsv ? ColumnNamed(options.tsv_column, "--tsv", filter.header, m, cm, error)
                                             : ColumnNamed(options.csv_column, "--csv", filter.header, m, cm, error);
    if (!column) return error;
    filter.column = *column;
  }
  return {};
}

// check's options for registration numbers, into `filter`; the usage
// error where they are wrong.
std::string TakeInvoiceOptions(const CLI::App& check, const CheckCommandLine& options, const Messages& m,
                               const CliMessages& cm, FilterOptions& filter) {
  for (const char* option : {"--invoice", "--no-invoice", "--date", "--changed-since"}) {
    if (check.count(option) > 0 && !options.use_register) return Format(cm.needs_register, {option});
  }
  const bool date_column = check.count("--date-column") > 0;
  if (date_column && (!options.use_register || !filter.csv)) return std::string(cm.date_column_needs);
  if (date_column && check.count("--date") > 0) return Format(cm.options_exclude, {"--date", "--date-column"});
  if (options.invoice && options.no_invoice) return Format(cm.options_exclude, {"--invoice", "--no-invoice"});
  filter.reading = options.invoice      ? NumberReading::kRegistration
                   : options.no_invoice ? NumberReading::kAsWritten
                                        : NumberReading::kByHeader;
  std::string error;
  if (date_column) {
    filter.date_column = ColumnNamed(options.date_column, "--date-column", filter.header, m, cm, error);
    if (!filter.date_column) return error;
  }
  // Days as the rows give them; today where none is named.
  const auto day = [&](const char* option, const std::string& text, std::uint32_t& to) {
    // An absent option counts as success and leaves `to` as it was: --date then keeps today's date
    // set below, and --changed-since the filter's initial value.
    if (check.count(option) == 0) return true;
    const std::optional<std::uint32_t> read = DateNamed(text, option, cm, error);
    if (read) to = *read;
    return read.has_value();
  };
  filter.date = TodaysDate();
  // || stops at the first failure, so with two unreadable dates the error returned is the one for
  // --date.
  if (!day("--date", options.date, filter.date) || !day("--changed-since", options.changed_since, filter.changed_since)) {
    return error;
  }
  return {};
}

}  // namespace

CheckCommand::CheckCommand(CLI::App& app, bool checking, RegisterOptions& register_options, const CliMessages& cm)
    : checking_(checking), line_(std::make_unique<CheckCommandLine>()) {
  // The parser keeps references to these fields and writes them when it parses, so they have to
  // stay at one address; line_ holds them on the heap while the command lives.
  CheckCommandLine& options = *line_;
  command_ = AddSubcommand(app, checking ? "check" : "complete",
                           checking ? cm.check_description : cm.complete_description, cm);
  CLI::App* sub = command_;
  sub->add_option("--csv", options.csv_column, std::string(cm.csv_option))->type_name("COLUMN");
  sub->add_option("--tsv", options.tsv_column, std::string(cm.tsv_option))->type_name("COLUMN");
  sub->add_option("--delimiter", options.delimiter, std::string(cm.delimiter_option))->type_name("CHAR");
  sub->add_flag("--no-header", options.no_header, std::string(cm.no_header_option));
  sub->add_option("--name", options.name, std::string(cm.name_option))->type_name("NAME");
  sub->add_option("--encoding", options.encoding, std::string(cm.encoding_option))->type_name("ENCODING");
  sub->add_flag("--skip-empty", options.skip_empty, std::string(cm.skip_empty_option));
  sub->add_option("files", options.files, std::string(cm.files_option))->type_name("FILE");
  // complete goes without the options below. CLI11's count() throws for an option a subcommand
  // does not have, so Run tests checking_ before it asks for one of them.
  if (!checking) return;
  sub->add_flag("--all", options.all, std::string(cm.all_option));
  sub->add_flag("--register", options.register_flag, std::string(cm.check_register_option));
  AddRegisterDir(*sub, cm, register_options);
  sub->add_option("--name-column", options.name_column, std::string(cm.name_column_option))->type_name("COLUMN");
  sub->add_flag("--invoice", options.invoice, std::string(cm.invoice_option));
  sub->add_flag("--no-invoice", options.no_invoice, std::string(cm.no_invoice_option));
  sub->add_option("--date", options.date, std::string(cm.date_option))->type_name("DATE");
  sub->add_option("--date-column", options.date_column, std::string(cm.date_column_option))->type_name("COLUMN");
  sub->add_option("--changed-since", options.changed_since, std::string(cm.changed_since_option))->type_name("DATE");
}

// Defined here because unique_ptr needs the complete CheckCommandLine to delete it.
CheckCommand::~CheckCommand() = default;

bool CheckCommand::parsed() const { return command_->parsed(); }

void CheckCommand::TakeRegister(std::vector<std::string>& args, std::string& folder) {
  if (!checking_ || args.empty() || args.front() != "check") return;
  for (auto it = args.begin(); it != args.end();) {
    // After -- the arguments are file names, even one called --register.
    if (*it == "--") break;
    // The = is part of the test, so --register-dir is not caught. A folder is taken from the =
    // form alone: in "check --register list.csv" the list stays a file.
    if (*it == "--register" || it->starts_with("--register=")) {
      line_->use_register = true;
      // "--register=" has 11 characters: "--register=reg" gives the folder "reg", while a bare
      // "--register" (10) or an empty value leaves folder as it was.
      if (it->size() > 11) folder = it->substr(11);
      it = args.erase(it);
    } else {
      ++it;
    }
  }
}

int CheckCommand::Run(const RegisterPlace& place, CliEnvironment& environment, const Messages& m,
                      const CliMessages& cm) {
  const CheckCommandLine& options = *line_;
  if (checking_ && command_->count("--register-dir") > 0 && !options.use_register) {
    return UsageError(environment, cm, std::string(cm.register_dir_needs));
  }
  FilterOptions filter;
  filter.form = checking_ ? NumberForm::kCorporate : NumberForm::kBase;
  filter.all = options.all;
  if (std::string error = TakeTableOptions(*command_, options, m, cm, filter); !error.empty()) {
    return UsageError(environment, cm, error);
  }
  // Has to follow TakeTableOptions, which sets filter.csv and filter.header; TakeInvoiceOptions
  // relies on the same.
  if (checking_ && command_->count("--name-column") > 0) {
    if (!options.use_register || !filter.csv) return UsageError(environment, cm, std::string(cm.name_column_needs));
    std::string error;
    filter.name_column = ColumnNamed(options.name_column, "--name-column", filter.header, m, cm, error);
    if (!filter.name_column) return UsageError(environment, cm, error);
  }
  if (checking_) {
    if (std::string error = TakeInvoiceOptions(*command_, options, m, cm, filter); !error.empty()) {
      return UsageError(environment, cm, error);
    }
  }

  // The registers are opened by the run, which knows which it needs once
  // the number column's header is read.
  std::optional<CheckRegisters> registers;
  // filter keeps a pointer to the object inside registers, so registers is declared outside this
  // block and lives until number_filter has run.
  if (options.use_register) {
    registers.emplace(place, m);
    filter.registers = &*registers;
  }
  FilterIo io{environment.out, environment.err, environment.open, m, environment.err_is_terminal, environment.seconds};
  NumberFilter number_filter(filter, io);
  return number_filter.Run(options.files);
}
