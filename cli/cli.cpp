#include "cli.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <sstream>

#include "check_options.h"
#include "find_options.h"
#include "lookup_options.h"
#include "register_options.h"

#ifndef PELINOR_VERSION
#error "PELINOR_VERSION comes from the build"
#endif

namespace {

// "a, b, c or d": the names of `parent`'s commands, in the order they were
// added.
std::string CommandList(const CLI::App& parent, const CliMessages& cm) {
  const std::vector<const CLI::App*> commands = parent.get_subcommands({});
  std::string list;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    if (i > 0) list += i + 1 == commands.size() ? std::string(cm.last_list_separator) : std::string(", ");
    list += commands[i]->get_name();
  }
  return list;
}

bool IsCommand(const CLI::App& parent, const std::string& name) {
  const std::vector<const CLI::App*> commands = parent.get_subcommands({});
  // check_name is CLI11's own matching, which keeps this answer in step with what the parser will
  // accept.
  return std::any_of(commands.begin(), commands.end(), [&](const CLI::App* command) { return command->check_name(name); });
}

// The parser's error in the user's language, for the usual mistakes; the
// rarer ones keep the parser's own text.
std::string ParseErrorText(const CLI::ParseError& error, const CliMessages& cm) {
  const std::string what = error.what();
  const auto before_colon = [&] { return what.substr(0, what.find(':')); };
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    const std::size_t colon = what.find(": ");
    return Format(cm.unexpected_arguments, {colon == std::string::npos ? what : what.substr(colon + 2)});
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) return Format(cm.missing_value, {before_colon()});
  if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
    if (what.find("ubcommand") != std::string::npos) return std::string(cm.subcommand_required);
    const std::size_t is = what.find(" is required");
    if (is != std::string::npos) return Format(cm.required_argument, {what.substr(0, is)});
  }
  return what;
}

// The program's help, labelled in the user's language, its --help and --version.
void SetUpHelp(CLI::App& app, const CliMessages& cm) {
  auto formatter = app.get_formatter();
  formatter->label("Usage", std::string(cm.usage_label));
  formatter->label("Options", std::string(cm.options_label));
  formatter->label("Positionals", std::string(cm.positionals_label));
  formatter->label("Subcommands", std::string(cm.subcommands_label));
  formatter->label("OPTIONS", std::string(cm.usage_options_label));
  formatter->label("SUBCOMMAND", std::string(cm.usage_subcommand_label));
  // Options are listed under their group's name, which the labels leave as it is.
  app.option_defaults()->group(std::string(cm.options_label));
  formatter->column_width(24);
  app.set_help_flag("-h,--help", std::string(cm.help_option));
  app.set_version_flag("--version", "pelinor-cli " PELINOR_VERSION, std::string(cm.version_option));
  app.require_subcommand(1, 1);
  // "/name" is a file, never an option, on Windows too (CLI11 would take it
  // for a Windows-style option there).
  app.allow_windows_style_options(false);
}

// The help's default register folder: the one PELINOR_REGISTER_DIR names,
// else the platform's.
std::string DefaultFolderText(const CliEnvironment& environment, const CliMessages& cm) {
  if (!environment.register_dir_variable.empty()) {
    return Format(cm.folder_from_variable, {environment.register_dir_variable});
  }
  return environment.register_folder.empty() ? std::string(cm.no_default_folder) : environment.register_folder;
}

}  // namespace

int RunCli(std::vector<std::string> args, CliEnvironment& environment) {
  const Messages& m = environment.japanese ? JapaneseMessages() : EnglishMessages();
  const CliMessages& cm = environment.japanese ? JapaneseCliMessages() : EnglishCliMessages();
  CLI::App app(std::string(cm.app_description), "pelinor-cli");
  SetUpHelp(app, cm);
  RegisterOptions register_options;
  register_options.default_text = DefaultFolderText(environment, cm);
  CheckCommand complete(app, false, register_options, cm);
  CheckCommand check(app, true, register_options, cm);
  LookupCommand lookup(app, register_options, cm);
  FindCommand find(app, register_options, cm);
  RegisterCommand register_command(app, register_options, cm);

  if (!args.empty() && !args.front().empty() && args.front()[0] != '-' && !IsCommand(app, args.front())) {
    return UsageError(environment, cm, Format(cm.unknown_command, {args.front(), CommandList(app, cm)}));
  }
  // Subcommands, as options, are listed under their group's name.
  for (CLI::App* parent : {&app, &register_command.group()}) {
    for (CLI::App* sub : parent->get_subcommands({})) sub->group(std::string(cm.subcommands_label));
  }
  check.TakeRegister(args, register_options.older);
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
    return UsageError(environment, cm, ParseErrorText(error, cm));
  }

  if (!register_options.dir.empty() && !register_options.older.empty()) {
    return UsageError(environment, cm,
                      Format(cm.options_exclude, {"--register-dir", check.parsed() ? "--register=DIR" : "--register"}));
  }
  const RegisterPlace place = PlaceOf(register_options, environment);
  if (lookup.parsed()) return lookup.Run(place, environment, m, cm);
  if (find.parsed()) return find.Run(place, environment, m, cm);
  if (register_command.parsed()) return register_command.Run(place, environment, m, cm);
  return (check.parsed() ? check : complete).Run(place, environment, m, cm);
}
