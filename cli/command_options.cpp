/*
 * Sets up what the commands' options share, then turns the parsed texts into values or usage
 * errors. The option functions bind the fields of a RegisterOptions, which CLI11 fills while
 * parsing, so the struct must outlive the parse and PlaceOf gives a useful answer only after it.
 * The column and date readers print nothing: they hand the problem back as text, for the caller to
 * pass to UsageError.
 */
#include "command_options.h"

#include <CLI/CLI.hpp>

#include "text/calendar_date.h"

void Write(ByteSink& sink, const std::string& text) { sink.Write(text.data(), text.size()); }

int UsageError(CliEnvironment& environment, const CliMessages& cm, const std::string& text) {
  Write(environment.err, ProblemLine(text) + std::string(cm.usage_hint) + "\n");
  return 2;
}

CLI::App* AddSubcommand(CLI::App& parent, const char* command, std::string_view description, const CliMessages& cm) {
  CLI::App* sub = parent.add_subcommand(command, std::string(description));
  // On Windows CLI11 accepts /name as an option by default, which would catch a path that begins
  // with a slash.
  sub->allow_windows_style_options(false);
  sub->set_help_flag("-h,--help", std::string(cm.help_option));
  return sub;
}

void AddRegisterDir(CLI::App& command, const CliMessages& cm, RegisterOptions& options) {
  command.add_option("--register-dir", options.dir, Format(cm.register_folder_option, {options.default_text}))
      ->type_name("DIR");
}

CLI::App* AddRegisterCommand(CLI::App& parent, const char* command, std::string_view description,
                             const CliMessages& cm, RegisterOptions& options) {
  CLI::App* sub = AddSubcommand(parent, command, description, cm);
  AddRegisterDir(*sub, cm, options);
  sub->add_option("--register", options.older)->group("");  // the older spelling, left out of the help
  return sub;
}

RegisterPlace PlaceOf(const RegisterOptions& options, const CliEnvironment& environment) {
  // --register-dir wins where both spellings are given, and an empty value counts as not given.
  const std::string& named = options.dir.empty() ? options.older : options.dir;
  RegisterPlace place{named, !named.empty()};
  if (named.empty()) {
    place.folder = environment.register_dir_variable.empty() ? environment.register_folder
                                                             : environment.register_dir_variable;
  }
  return place;
}

std::optional<Column> ColumnNamed(const std::string& text, std::string_view option, bool header, const Messages& m,
                                  const CliMessages& cm, std::string& error) {
  const std::optional<Column> column = ColumnFromText(text);
  if (!column) {
    error = Format(cm.bad_column, {option});
    return std::nullopt;
  }
  // A text that reads as a column can still be refused here; on success `error` ends up empty.
  error = ColumnProblem(*column, header, m);
  if (!error.empty()) return std::nullopt;
  return column;
}

std::optional<std::uint32_t> DateNamed(const std::string& text, std::string_view option, const CliMessages& cm,
                                       std::string& error) {
  const std::optional<std::uint32_t> date = ReadCalendarDate(text);
  if (!date) error = Format(cm.bad_date_option, {option, text});
  return date;
}
