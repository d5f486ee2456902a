/*
 * Ties lookup's command line to its run: parsing fills the members, then Run uses them where
 * parsed() is true.
 */
#pragma once

// pelinor-cli lookup: its options (CLI11).

#include <string>
#include <vector>

#include "command_options.h"
#include "lookup_command.h"

class LookupCommand {
 public:
  LookupCommand(CLI::App& app, RegisterOptions& register_options, const CliMessages& cm);
  // CLI11 holds references to the members below, so a copy's options would still fill the
  // original.
  LookupCommand(const LookupCommand&) = delete;
  LookupCommand& operator=(const LookupCommand&) = delete;

  bool parsed() const;
  // The exit status.
  int Run(const RegisterPlace& place, CliEnvironment& environment, const Messages& m, const CliMessages& cm);

 private:
  CLI::App* command_;
  LookupOptions options_;
  std::string date_;
  std::vector<std::string> inputs_;
};
