#pragma once

// What pelinor-cli's commands share on the command line (CLI11): a command
// with its help flag, the register folder's options, usage errors, and
// columns and dates as options give them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cli.h"
#include "cli_messages.h"
#include "engine/column.h"
#include "engine/open_registers.h"

namespace CLI {
class App;
}

// Where the register is named on the command line: --register-dir DIR on
// every command that reads or writes it, and the older --register DIR
// (lookup, register) or --register=DIR (check).
struct RegisterOptions {
  std::string dir;
  std::string older;
  std::string default_text;  // for the help
};

void Write(ByteSink& sink, const std::string& text);

// Says `text` and how to get help on standard error; returns the status of
// a usage error.
int UsageError(CliEnvironment& environment, const CliMessages& cm, const std::string& text);

// A command of `parent`, "/name" a file rather than an option, with -h.
CLI::App* AddSubcommand(CLI::App& parent, const char* command, std::string_view description, const CliMessages& cm);

void AddRegisterDir(CLI::App& command, const CliMessages& cm, RegisterOptions& options);

// A command on the registers: --register-dir, and --register left out of the help.
CLI::App* AddRegisterCommand(CLI::App& parent, const char* command, std::string_view description,
                             const CliMessages& cm, RegisterOptions& options);

// The register folder the options name, then PELINOR_REGISTER_DIR, then the
// platform's place; only the first is repeated in the commands suggested.
RegisterPlace PlaceOf(const RegisterOptions& options, const CliEnvironment& environment);

// The column that `text`, given to `option`, names; none, with the usage
// error in `error`, for an empty text, 0, a number too large, or a name
// where the table has no header.
std::optional<Column> ColumnNamed(const std::string& text, std::string_view option, bool header, const Messages& m,
                                  const CliMessages& cm, std::string& error);

// The day `text`, given to `option`, names (YYYYMMDD); none, with the usage
// error in `error`, where it names none.
std::optional<std::uint32_t> DateNamed(const std::string& text, std::string_view option, const CliMessages& cm,
                                       std::string& error);
