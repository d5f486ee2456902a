#pragma once

// What pelinor-cli's main does on every platform, once the platform's own
// part has decoded the arguments and the environment and set up the streams.

#include <memory>
#include <string>
#include <vector>

#include "text/byte_source.h"

// What only the platform can tell.
struct PlatformFacts {
  bool japanese = false;
  bool err_is_terminal = false;
  bool in_is_terminal = false;
  std::string register_folder;        // empty where the platform gives none
  std::string register_dir_variable;  // PELINOR_REGISTER_DIR; empty where unset
};

// Runs the command line on `args` (without the program's name, in UTF-8);
// returns the exit status.
int RunMain(std::vector<std::string> args, ByteSink& out, ByteSink& err, PlatformFacts facts);
