#pragma once

// pelinor-cli's command line, apart from the operating system: main() on
// each platform supplies the streams, the files and the language.

#include <string>
#include <vector>

#include "engine/number_filter.h"

struct CliEnvironment {
  ByteSink& out;
  ByteSink& err;
  FileOpener open;
  bool japanese = false;
  bool err_is_terminal = false;
  std::function<double()> seconds;
  bool in_is_terminal = false;  // standard input
  // Where the register lives unless --register-dir or PELINOR_REGISTER_DIR
  // names another folder; empty where the platform gives none.
  std::string register_folder;
  // PELINOR_REGISTER_DIR; empty where it is unset.
  std::string register_dir_variable;
};

// `args` without the program's name, in UTF-8. Returns the exit status.
int RunCli(std::vector<std::string> args, CliEnvironment& environment);
