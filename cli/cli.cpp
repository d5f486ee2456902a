#include "cli.h"

#include "register_commands.h"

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
  bool no_header = false;
  std::string name;
  std::string encoding;
  bool all = false;
  bool use_register = false;  // check --register
  std::string name_column;
};

CLI::App* AddCommand(CLI::App& app, const char* command, std::string_view description, const Messages& m,
                     CommandOptions& options) {
  CLI::App* sub = app.add_subcommand(command, std::string(description));
  sub->allow_windows_style_options(false);
  sub->set_help_flag("-h,--help", std::string(m.help_option));
  sub->add_option("--csv", options.csv_column, std::string(m.csv_option))->type_name("COLUMN");
  sub->add_flag("--no-header", options.no_header, std::string(m.no_header_option));
  sub->add_option("--name", options.name, std::string(m.name_option))->type_name("NAME");
  sub->add_option("--encoding", options.encoding, std::string(m.encoding_option))->type_name("ENCODING");
  sub->add_option("files", options.files, std::string(m.files_option))->type_name("FILE");
  return sub;
}

void Write(ByteSink& sink, const std::string& text) { sink.Write(text.data(), text.size()); }

int UsageError(CliEnvironment& environment, const Messages& m, const std::string& text) {
  Write(environment.err, "pelinor-cli: " + text + "\n" + std::string(m.usage_hint) + "\n");
  return 2;
}

CLI::App* AddRegisterCommand(CLI::App& parent, const char* command, std::string_view description, const Messages& m,
                             std::string& folder, const std::string& default_folder) {
  CLI::App* sub = parent.add_subcommand(command, std::string(description));
  sub->allow_windows_style_options(false);
  sub->set_help_flag("-h,--help", std::string(m.help_option));
  sub->add_option("--register", folder, Format(m.register_folder_option, {default_folder}))->type_name("DIR");
  return sub;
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

}  // namespace

int RunCli(std::vector<std::string> args, CliEnvironment& environment) {
  const Messages& m = environment.japanese ? JapaneseMessages() : EnglishMessages();
  CLI::App app(std::string(m.app_description), "pelinor-cli");
  auto formatter = app.get_formatter();
  formatter->label("Usage", std::string(m.usage_label));
  formatter->label("Options", std::string(m.options_label));
  formatter->label("Positionals", std::string(m.positionals_label));
  formatter->label("Subcommands", std::string(m.subcommands_label));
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
  check->add_option("--name-column", check_options.name_column, std::string(m.name_column_option))->type_name("COLUMN");

  const std::string default_folder =
      environment.register_folder.empty() ? std::string(m.no_default_folder) : environment.register_folder;
  std::string register_folder;
  bool json = false;
  std::vector<std::string> lookup_inputs, register_files;
  CLI::App* lookup = AddRegisterCommand(app, "lookup", m.lookup_description, m, register_folder, default_folder);
  lookup->add_flag("--json", json, std::string(m.json_option));
  lookup->add_option("inputs", lookup_inputs, std::string(m.lookup_inputs_option))->type_name("NUMBER|FILE");
  CLI::App* register_command = app.add_subcommand("register", std::string(m.register_description));
  register_command->allow_windows_style_options(false);
  register_command->set_help_flag("-h,--help", std::string(m.help_option));
  register_command->require_subcommand(1, 1);
  CLI::App* import = AddRegisterCommand(*register_command, "import", m.import_description, m, register_folder, default_folder);
  CLI::App* update = AddRegisterCommand(*register_command, "update", m.update_description, m, register_folder, default_folder);
  CLI::App* info = AddRegisterCommand(*register_command, "info", m.info_description, m, register_folder, default_folder);
  for (CLI::App* command : {import, update}) {
    command->add_option("files", register_files, std::string(m.register_files_option))->type_name("FILE")->required();
  }

  static constexpr std::string_view kCommands[] = {"complete", "check", "lookup", "register"};
  if (!args.empty() && !args.front().empty() && args.front()[0] != '-' &&
      std::find(std::begin(kCommands), std::end(kCommands), args.front()) == std::end(kCommands)) {
    return UsageError(environment, m, Format(m.unknown_command, {args.front()}));
  }
  check_options.use_register = TakeCheckRegister(args, register_folder);
  try {
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    std::ostringstream out, err;
    const int status = app.exit(error, out, err);
    Write(environment.out, out.str());
    Write(environment.err, err.str());
    if (status == 0) return 0;
    return 2;
  }

  RegisterPlace place{register_folder.empty() ? environment.register_folder : register_folder, !register_folder.empty()};
  if (lookup->parsed()) return RunLookup(lookup_inputs, json, place, environment, m);
  if (import->parsed() || update->parsed()) {
    return RunRegisterImport(register_files, update->parsed(), place, environment, m);
  }
  if (info->parsed()) return RunRegisterInfo(place, environment, m);

  const bool checking = check->parsed();
  const CLI::App& command = checking ? *check : *complete;
  const CommandOptions& options = checking ? check_options : complete_options;
  FilterOptions filter;
  filter.form = checking ? NumberForm::kCorporate : NumberForm::kBase;
  filter.all = options.all;
  filter.header = !options.no_header;
  filter.added_name = options.name.empty() ? (checking ? "check" : "corporate_number") : options.name;
  if (!options.encoding.empty()) {
    filter.encoding = EncodingNamed(options.encoding);
    if (!filter.encoding) return UsageError(environment, m, Format(m.bad_encoding_name, {options.encoding}));
  }
  if (command.count("--csv") > 0) {
    filter.csv = true;
    const std::string& column = options.csv_column;
    const bool numeric = !column.empty() && std::all_of(column.begin(), column.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (column.empty() || (numeric && (column.size() > 9 || std::stoul(column) == 0))) {
      return UsageError(environment, m, std::string(m.bad_column));
    }
    if (numeric) {
      filter.column_index = std::stoul(column) - 1;
    } else {
      if (!filter.header) return UsageError(environment, m, std::string(m.name_needs_header));
      filter.column_name = column;
    }
  }

  std::unique_ptr<RegisterIndex> register_index;
  if (!options.name_column.empty() && (!options.use_register || !filter.csv)) {
    return UsageError(environment, m, std::string(m.name_column_needs));
  }
  if (options.use_register) {
    register_index = OpenRegister(place, environment.err, m);
    if (!register_index) return 2;
    filter.register_index = register_index.get();
    filter.register_damaged = DamagedRegisterMessage(place, *register_index, m);
    const std::string& column = options.name_column;
    const bool numeric = !column.empty() && column.size() <= 9 &&
                         std::all_of(column.begin(), column.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (numeric && std::stoul(column) > 0) {
      filter.name_column_index = std::stoul(column) - 1;
    } else if (!column.empty()) {
      if (!filter.header) return UsageError(environment, m, std::string(m.name_needs_header));
      filter.name_column_name = column;
    }
  }

  FilterIo io{environment.out, environment.err, environment.open, m, environment.err_is_terminal, environment.seconds};
  NumberFilter number_filter(filter, io);
  return number_filter.Run(options.files);
}
