#include "cli.h"

#include "text/calendar_date.h"
#include "engine/check_registers.h"
#include "find_command.h"
#include "find_list.h"
#include "lookup_command.h"
#include "register_commands.h"
#include "register_sync_command.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <sstream>

#ifndef PELINOR_VERSION
#error "PELINOR_VERSION comes from the build"
#endif

namespace {

struct CommandOptions {
  std::vector<std::string> files;
  std::string csv_column;
  std::string tsv_column;
  std::string delimiter;
  bool skip_empty = false;
  bool no_header = false;
  std::string name;
  std::string encoding;
  bool all = false;
  bool use_register = false;  // check --register
  std::string name_column;
  // check --register on registration numbers.
  bool invoice = false;
  bool no_invoice = false;
  std::string date;
  std::string date_column;
  std::string changed_since;
};

// Where the register is named on the command line: --register-dir DIR on
// every command that reads or writes it, and the older --register DIR
// (lookup, register) or --register=DIR (check).
struct RegisterOptions {
  std::string dir;
  std::string older;
  std::string default_text;  // for the help
};

CLI::App* AddCommand(CLI::App& app, const char* command, std::string_view description, const Messages& m,
                     CommandOptions& options) {
  CLI::App* sub = app.add_subcommand(command, std::string(description));
  sub->allow_windows_style_options(false);
  sub->set_help_flag("-h,--help", std::string(m.help_option));
  sub->add_option("--csv", options.csv_column, std::string(m.csv_option))->type_name("COLUMN");
  sub->add_option("--tsv", options.tsv_column, std::string(m.tsv_option))->type_name("COLUMN");
  sub->add_option("--delimiter", options.delimiter, std::string(m.delimiter_option))->type_name("CHAR");
  sub->add_flag("--no-header", options.no_header, std::string(m.no_header_option));
  sub->add_option("--name", options.name, std::string(m.name_option))->type_name("NAME");
  sub->add_option("--encoding", options.encoding, std::string(m.encoding_option))->type_name("ENCODING");
  sub->add_flag("--skip-empty", options.skip_empty, std::string(m.skip_empty_option));
  sub->add_option("files", options.files, std::string(m.files_option))->type_name("FILE");
  return sub;
}

void Write(ByteSink& sink, const std::string& text) { sink.Write(text.data(), text.size()); }

int UsageError(CliEnvironment& environment, const Messages& m, const std::string& text) {
  Write(environment.err, ProblemLine(text) + std::string(m.usage_hint) + "\n");
  return 2;
}

void AddRegisterDir(CLI::App& command, const Messages& m, RegisterOptions& options) {
  command.add_option("--register-dir", options.dir, Format(m.register_folder_option, {options.default_text}))
      ->type_name("DIR");
}

CLI::App* AddRegisterCommand(CLI::App& parent, const char* command, std::string_view description, const Messages& m,
                             RegisterOptions& options) {
  CLI::App* sub = parent.add_subcommand(command, std::string(description));
  sub->allow_windows_style_options(false);
  sub->set_help_flag("-h,--help", std::string(m.help_option));
  AddRegisterDir(*sub, m, options);
  sub->add_option("--register", options.older)->group("");  // the older spelling, left out of the help
  return sub;
}

// The column that `text`, given to `option`, names; none, with the usage
// error in `error`, for an empty text, 0, a number too large, or a name
// where the table has no header.
std::optional<Column> ColumnNamed(const std::string& text, std::string_view option, bool header, const Messages& m,
                                  std::string& error) {
  const std::optional<Column> column = ColumnFromText(text);
  if (!column) {
    error = Format(m.bad_column, {option});
    return std::nullopt;
  }
  error = ColumnProblem(*column, header, m);
  if (!error.empty()) return std::nullopt;
  return column;
}

// "a, b, c or d": the names of `parent`'s commands, in the order they were
// added.
std::string CommandList(const CLI::App& parent, const Messages& m) {
  const std::vector<const CLI::App*> commands = parent.get_subcommands({});
  std::string list;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    if (i > 0) list += i + 1 == commands.size() ? std::string(m.last_list_separator) : std::string(", ");
    list += commands[i]->get_name();
  }
  return list;
}

bool IsCommand(const CLI::App& parent, const std::string& name) {
  const std::vector<const CLI::App*> commands = parent.get_subcommands({});
  return std::any_of(commands.begin(), commands.end(), [&](const CLI::App* command) { return command->check_name(name); });
}

// The separator --delimiter names: one ASCII character that cannot be part
// of a number or of quoting, or TAB (also as "tab" or "\t").
std::optional<char> DelimiterNamed(const std::string& name) {
  if (name == "\t" || name == "\\t" || name == "tab" || name == "TAB") return '\t';
  if (name.size() != 1) return std::nullopt;
  const char c = name[0];
  const bool alphanumeric = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  if (c < 0x20 || c > 0x7E || c == '"' || alphanumeric) return std::nullopt;
  return c;
}

// The parser's error in the user's language, for the usual mistakes; the
// rarer ones keep the parser's own text.
std::string ParseErrorText(const CLI::ParseError& error, const Messages& m) {
  const std::string what = error.what();
  const auto before_colon = [&] { return what.substr(0, what.find(':')); };
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    const std::size_t colon = what.find(": ");
    return Format(m.unexpected_arguments, {colon == std::string::npos ? what : what.substr(colon + 2)});
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) return Format(m.missing_value, {before_colon()});
  if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
    if (what.find("ubcommand") != std::string::npos) return std::string(m.subcommand_required);
    const std::size_t is = what.find(" is required");
    if (is != std::string::npos) return Format(m.required_argument, {what.substr(0, is)});
  }
  return what;
}

// check takes --register alone, or --register=DIR: a bare DIR after it
// would be mistaken for an input file. Takes them out of `args` before
// parsing; `folder` set where one is named.
bool TakeCheckRegister(std::vector<std::string>& args, std::string& folder) {
  if (args.empty() || args.front() != "check") return false;
  bool used = false;
  for (auto it = args.begin(); it != args.end();) {
    if (*it == "--") break;
    if (*it == "--register" || it->starts_with("--register=")) {
      used = true;
      if (it->size() > 11) folder = it->substr(11);
      it = args.erase(it);
    } else {
      ++it;
    }
  }
  return used;
}

// check's options for registration numbers, into `filter`; a usage error's
// status where they are wrong.
std::optional<int> TakeInvoiceOptions(const CLI::App& check, const CommandOptions& options,
                                      CliEnvironment& environment, const Messages& m, FilterOptions& filter) {
  for (const char* option : {"--invoice", "--no-invoice", "--date", "--changed-since"}) {
    if (check.count(option) > 0 && !options.use_register) {
      return UsageError(environment, m, Format(m.needs_register, {option}));
    }
  }
  const bool date_column = check.count("--date-column") > 0;
  if (date_column && (!options.use_register || !filter.csv)) return UsageError(environment, m, std::string(m.date_column_needs));
  if (date_column && check.count("--date") > 0) {
    return UsageError(environment, m, Format(m.options_exclude, {"--date", "--date-column"}));
  }
  if (options.invoice && options.no_invoice) {
    return UsageError(environment, m, Format(m.options_exclude, {"--invoice", "--no-invoice"}));
  }
  filter.reading = options.invoice      ? NumberReading::kRegistration
                   : options.no_invoice ? NumberReading::kAsWritten
                                        : NumberReading::kByHeader;
  std::string error;
  if (date_column) {
    filter.date_column = ColumnNamed(options.date_column, "--date-column", filter.header, m, error);
    if (!filter.date_column) return UsageError(environment, m, error);
  }
  // Days as the rows give them; today where none is named.
  const auto day = [&](const char* option, const std::string& text, std::uint32_t& to) {
    if (check.count(option) == 0) return true;
    const std::optional<std::uint32_t> read = ReadCalendarDate(text);
    if (read) to = *read;
    else error = Format(m.bad_date_option, {option, text});
    return read.has_value();
  };
  filter.date = TodaysDate();
  if (!day("--date", options.date, filter.date) || !day("--changed-since", options.changed_since, filter.changed_since)) {
    return UsageError(environment, m, error);
  }
  return std::nullopt;
}

}  // namespace

int RunCli(std::vector<std::string> args, CliEnvironment& environment) {
  const Messages& m = environment.japanese ? JapaneseMessages() : EnglishMessages();
  CLI::App app(std::string(m.app_description), "pelinor-cli");
  auto formatter = app.get_formatter();
  formatter->label("Usage", std::string(m.usage_label));
  formatter->label("Options", std::string(m.options_label));
  formatter->label("Positionals", std::string(m.positionals_label));
  formatter->label("Subcommands", std::string(m.subcommands_label));
  formatter->label("OPTIONS", std::string(m.usage_options_label));
  formatter->label("SUBCOMMAND", std::string(m.usage_subcommand_label));
  // Options are listed under their group's name, which the labels leave as it is.
  app.option_defaults()->group(std::string(m.options_label));
  formatter->column_width(24);
  app.set_help_flag("-h,--help", std::string(m.help_option));
  app.set_version_flag("--version", "pelinor-cli " PELINOR_VERSION, std::string(m.version_option));
  app.require_subcommand(1, 1);
  // "/name" is a file, never an option, on Windows too (CLI11 would take it
  // for a Windows-style option there).
  app.allow_windows_style_options(false);

  CommandOptions complete_options, check_options;
  CLI::App* complete = AddCommand(app, "complete", m.complete_description, m, complete_options);
  CLI::App* check = AddCommand(app, "check", m.check_description, m, check_options);
  check->add_flag("--all", check_options.all, std::string(m.all_option));
  bool check_register_flag = false;  // for the help: TakeCheckRegister takes it before parsing
  check->add_flag("--register", check_register_flag, std::string(m.check_register_option));

  RegisterOptions register_options;
  // The help's default: the folder PELINOR_REGISTER_DIR names, else the platform's.
  if (!environment.register_dir_variable.empty()) {
    register_options.default_text = Format(m.folder_from_variable, {environment.register_dir_variable});
  } else {
    register_options.default_text =
        environment.register_folder.empty() ? std::string(m.no_default_folder) : environment.register_folder;
  }
  AddRegisterDir(*check, m, register_options);
  check->add_option("--name-column", check_options.name_column, std::string(m.name_column_option))->type_name("COLUMN");
  check->add_flag("--invoice", check_options.invoice, std::string(m.invoice_option));
  check->add_flag("--no-invoice", check_options.no_invoice, std::string(m.no_invoice_option));
  check->add_option("--date", check_options.date, std::string(m.date_option))->type_name("DATE");
  check->add_option("--date-column", check_options.date_column, std::string(m.date_column_option))->type_name("COLUMN");
  check->add_option("--changed-since", check_options.changed_since, std::string(m.changed_since_option))
      ->type_name("DATE");
  LookupOptions lookup_options;
  std::string lookup_date;
  std::vector<std::string> lookup_inputs, register_files;
  CLI::App* lookup = AddRegisterCommand(app, "lookup", m.lookup_description, m, register_options);
  lookup->add_flag("--json", lookup_options.json, std::string(m.json_option));
  lookup->add_flag("--invoice", lookup_options.invoice, std::string(m.lookup_invoice_option));
  lookup->add_option("--date", lookup_date, std::string(m.lookup_date_option))->type_name("DATE");
  lookup->add_flag("--history", lookup_options.history, std::string(m.lookup_history_option));
  lookup->add_option("inputs", lookup_inputs, std::string(m.lookup_inputs_option))->type_name("NUMBER|FILE");
  FindOptions find_options;
  std::string find_limit;
  std::vector<std::string> find_names;
  CLI::App* find = AddRegisterCommand(app, "find", m.find_description, m, register_options);
  find->add_flag("--json", find_options.json, std::string(m.json_option));
  find->add_option("--limit", find_limit, std::string(m.find_limit_option))->type_name("N");
  find->add_option("--pref", find_options.prefecture, std::string(m.find_pref_option))->type_name("PREFECTURE");
  find->add_option("--city", find_options.city, std::string(m.find_city_option))->type_name("CITY");
  find->add_flag("--corporate", find_options.corporate, std::string(m.find_corporate_option));
  find->add_flag("--invoice", find_options.invoice, std::string(m.find_invoice_option));
  std::string find_csv, find_tsv, find_address_column, find_number_column, find_encoding;
  bool find_refill = false, find_no_header = false;
  find->add_option("--csv", find_csv, std::string(m.find_csv_option))->type_name("COLUMN");
  find->add_option("--tsv", find_tsv, std::string(m.find_tsv_option))->type_name("COLUMN");
  find->add_option("--address-column", find_address_column, std::string(m.find_address_column_option))
      ->type_name("COLUMN");
  find->add_option("--number-column", find_number_column, std::string(m.find_number_column_option))
      ->type_name("COLUMN");
  find->add_flag("--refill", find_refill, std::string(m.find_refill_option));
  find->add_flag("--no-header", find_no_header, std::string(m.no_header_option));
  find->add_option("--encoding", find_encoding, std::string(m.encoding_option))->type_name("ENCODING");
  find->add_option("names", find_names, std::string(m.find_names_option))->type_name("NAME|FILE");
  CLI::App* register_command = app.add_subcommand("register", std::string(m.register_description));
  register_command->allow_windows_style_options(false);
  register_command->set_help_flag("-h,--help", std::string(m.help_option));
  register_command->require_subcommand(1, 1);
  CLI::App* import = AddRegisterCommand(*register_command, "import", m.import_description, m, register_options);
  CLI::App* update = AddRegisterCommand(*register_command, "update", m.update_description, m, register_options);
  CLI::App* info = AddRegisterCommand(*register_command, "info", m.info_description, m, register_options);
  CLI::App* sync = AddRegisterCommand(*register_command, "sync", m.sync_description, m, register_options);
  RegisterSyncOptions sync_options;
  std::string corporate_site = kCorporateSite, invoice_site = kInvoiceSite;
  sync->add_flag("--corporate", sync_options.corporate, std::string(m.sync_corporate_option));
  sync->add_flag("--invoice", sync_options.invoice, std::string(m.sync_invoice_option));
  sync->add_flag("--dry-run", sync_options.dry_run, std::string(m.sync_dry_run_option));
  sync->add_option("--corporate-site", corporate_site, std::string(m.sync_corporate_site_option))->type_name("URL");
  sync->add_option("--invoice-site", invoice_site, std::string(m.sync_invoice_site_option))->type_name("URL");
  for (CLI::App* command : {import, update}) {
    command->add_option("files", register_files, std::string(m.register_files_option))->type_name("FILE")->required();
  }

  if (!args.empty() && !args.front().empty() && args.front()[0] != '-' && !IsCommand(app, args.front())) {
    return UsageError(environment, m, Format(m.unknown_command, {args.front(), CommandList(app, m)}));
  }
  // Subcommands, as options, are listed under their group's name.
  for (CLI::App* parent : {&app, register_command}) {
    for (CLI::App* sub : parent->get_subcommands({})) sub->group(std::string(m.subcommands_label));
  }
  check_options.use_register = TakeCheckRegister(args, register_options.older);
  try {
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
    app.parse(reversed);
  } catch (const CLI::Success& done) {  // --help, --version
    std::ostringstream out, err;
    app.exit(done, out, err);
    Write(environment.out, out.str());
    Write(environment.err, err.str());
    return 0;
  } catch (const CLI::ParseError& error) {
    return UsageError(environment, m, ParseErrorText(error, m));
  }

  if (!register_options.dir.empty() && !register_options.older.empty()) {
    return UsageError(environment, m,
                      Format(m.options_exclude, {"--register-dir", check->parsed() ? "--register=DIR" : "--register"}));
  }
  if (check->parsed() && check->count("--register-dir") > 0 && !check_options.use_register) {
    return UsageError(environment, m, std::string(m.register_dir_needs));
  }
  // A folder named on the command line, then PELINOR_REGISTER_DIR, then the
  // platform's place; only the first is repeated in the commands suggested.
  const std::string& named = register_options.dir.empty() ? register_options.older : register_options.dir;
  RegisterPlace place{named, !named.empty()};
  if (named.empty()) {
    place.folder = environment.register_dir_variable.empty() ? environment.register_folder
                                                             : environment.register_dir_variable;
  }
  if (lookup->parsed()) {
    lookup_options.date = TodaysDate();
    if (lookup->count("--date") > 0) {
      const std::optional<std::uint32_t> date = ReadCalendarDate(lookup_date);
      if (!date) return UsageError(environment, m, Format(m.bad_date_option, {"--date", lookup_date}));
      lookup_options.date = *date;
    }
    return RunLookup(lookup_inputs, lookup_options, place, environment, m);
  }
  if (find->parsed()) {
    if (find->count("--limit") > 0) {
      const std::size_t digits = find_limit.find_first_not_of("0123456789");
      if (find_limit.empty() || digits != std::string::npos || find_limit.size() > 9 || std::stoul(find_limit) == 0) {
        return UsageError(environment, m, Format(m.bad_limit, {find_limit}));
      }
      find_options.limit = std::stoul(find_limit);
    }
    find_options.date = TodaysDate();
    const bool csv = find->count("--csv") > 0, tsv = find->count("--tsv") > 0;
    if (csv && tsv) return UsageError(environment, m, Format(m.options_exclude, {"--tsv", "--csv"}));
    if (!csv && !tsv) {
      for (const char* list_option : {"--address-column", "--number-column", "--refill", "--no-header", "--encoding"}) {
        if (find->count(list_option) > 0) return UsageError(environment, m, Format(m.find_list_needs, {list_option}));
      }
      if (find_names.empty()) return UsageError(environment, m, Format(m.required_argument, {"NAME"}));
      return RunFind(find_names, find_options, place, environment, m);
    }
    // A list: its names looked up in one register, the corporations' unless
    // --invoice asks for registration numbers.
    if (find_options.corporate && find_options.invoice) {
      return UsageError(environment, m, Format(m.options_exclude, {"--corporate", "--invoice"}));
    }
    for (const char* narrowing : {"--pref", "--city", "--limit", "--json"}) {
      if (find->count(narrowing) > 0) return UsageError(environment, m, Format(m.options_exclude, {narrowing, tsv ? "--tsv" : "--csv"}));
    }
    find_options.corporate = !find_options.invoice;
    FindListOptions list;
    list.header = !find_no_header;
    list.delimiter = tsv ? '\t' : ',';
    list.detect_delimiter = !tsv;
    if (!find_encoding.empty()) {
      list.encoding = EncodingNamed(find_encoding);
      if (!list.encoding) return UsageError(environment, m, Format(m.bad_encoding_name, {find_encoding}));
    }
    list.refill = find_refill;
    std::string error;
    const auto list_column = [&](const std::string& text, const char* option) {
      return ColumnNamed(text, option, list.header, m, error);
    };
    const std::optional<Column> names = list_column(tsv ? find_tsv : find_csv, tsv ? "--tsv" : "--csv");
    if (!names) return UsageError(environment, m, error);
    list.name_column = *names;
    if (find->count("--address-column") > 0) {
      list.address_column = list_column(find_address_column, "--address-column");
      if (!list.address_column) return UsageError(environment, m, error);
    }
    if (find->count("--number-column") > 0) {
      list.number_column = list_column(find_number_column, "--number-column");
      if (!list.number_column) return UsageError(environment, m, error);
    }
    return RunFindList(find_names, list, find_options, place, environment, m);
  }
  if (import->parsed() || update->parsed()) {
    return RunRegisterImport(register_files, update->parsed(), place, environment, m);
  }
  if (info->parsed()) return RunRegisterInfo(place, environment, m);
  if (sync->parsed()) {
    for (const auto& [option, address] : {std::pair{"--corporate-site", &corporate_site}, {"--invoice-site", &invoice_site}}) {
      if (const std::string why = SiteAddressProblem(*address, m); !why.empty()) {
        return UsageError(environment, m, Format(m.sync_bad_site, {option, *address, why}));
      }
    }
    sync_options.sites = {corporate_site, invoice_site};
    return RunRegisterSync(sync_options, place, environment, m);
  }

  const bool checking = check->parsed();
  const CLI::App& command = checking ? *check : *complete;
  const CommandOptions& options = checking ? check_options : complete_options;
  FilterOptions filter;
  filter.form = checking ? NumberForm::kCorporate : NumberForm::kBase;
  filter.all = options.all;
  filter.skip_empty = options.skip_empty;
  filter.header = !options.no_header;
  filter.added_name = options.name.empty() ? std::string(DefaultAddedName(filter.form)) : options.name;
  if (!options.encoding.empty()) {
    filter.encoding = EncodingNamed(options.encoding);
    if (!filter.encoding) return UsageError(environment, m, Format(m.bad_encoding_name, {options.encoding}));
  }
  const bool tsv = command.count("--tsv") > 0;
  if (tsv && command.count("--csv") > 0) return UsageError(environment, m, Format(m.options_exclude, {"--tsv", "--csv"}));
  if (tsv && command.count("--delimiter") > 0) {
    return UsageError(environment, m, Format(m.options_exclude, {"--tsv", "--delimiter"}));
  }
  if (command.count("--csv") == 0 && !tsv) {
    // Each of these shapes a table's output; without one it would do nothing.
    for (const char* table_option : {"--no-header", "--name", "--delimiter"}) {
      if (command.count(table_option) > 0) {
        return UsageError(environment, m, Format(m.needs_table, {table_option}));
      }
    }
  }
  if (tsv) filter.delimiter = '\t';
  if (command.count("--delimiter") > 0) {
    filter.delimiter = DelimiterNamed(options.delimiter);
    if (!filter.delimiter) return UsageError(environment, m, std::string(m.bad_delimiter));
  }
  std::string error;
  if (command.count("--csv") > 0 || tsv) {
    filter.csv = true;
    const std::optional<Column> column = tsv ? ColumnNamed(options.tsv_column, "--tsv", filter.header, m, error)
                                             : ColumnNamed(options.csv_column, "--csv", filter.header, m, error);
    if (!column) return UsageError(environment, m, error);
    filter.column = *column;
  }
  if (checking && check->count("--name-column") > 0) {
    if (!options.use_register || !filter.csv) return UsageError(environment, m, std::string(m.name_column_needs));
    filter.name_column = ColumnNamed(options.name_column, "--name-column", filter.header, m, error);
    if (!filter.name_column) return UsageError(environment, m, error);
  }
  if (checking) {
    const std::optional<int> status = TakeInvoiceOptions(*check, options, environment, m, filter);
    if (status) return *status;
  }

  // The registers are opened by the run, which knows which it needs once
  // the number column's header is read.
  std::optional<CheckRegisters> registers;
  if (options.use_register) {
    registers.emplace(place, m);
    filter.registers = &*registers;
  }

  FilterIo io{environment.out, environment.err, environment.open, m, environment.err_is_terminal, environment.seconds};
  NumberFilter number_filter(filter, io);
  return number_filter.Run(options.files);
}
