#pragma once

// Runs pelinor-cli's command line in memory: named inputs, standard input
// and both outputs are strings, and inputs arrive in reads of a chosen size
// so that records cross block boundaries.

#include <map>
#include <string>
#include <vector>

#include "cli/cli.h"

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

struct CliHarness {
  std::map<std::string, std::string> files;
  std::string stdin_bytes;
  std::size_t read_size = 1 << 16;
  bool japanese = false;
  std::string register_dir_variable;  // PELINOR_REGISTER_DIR

  CliRun Run(const std::vector<std::string>& args) const;
};

// The same run with reads of 1, 7 and 64 Ki bytes; the outputs must not
// depend on where the blocks end. Returns the run with the largest reads.
CliRun RunAtEveryReadSize(CliHarness harness, const std::vector<std::string>& args);
