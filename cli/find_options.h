#pragma once

// pelinor-cli find: its options (CLI11), for names and for a list of them.

#include <string>
#include <vector>

#include "command_options.h"
#include "find_command.h"
#include "find_list.h"

class FindCommand {
 public:
  FindCommand(CLI::App& app, RegisterOptions& register_options, const CliMessages& cm);
  FindCommand(const FindCommand&) = delete;
  FindCommand& operator=(const FindCommand&) = delete;

  bool parsed() const;
  // The exit status.
  int Run(const RegisterPlace& place, CliEnvironment& environment, const Messages& m, const CliMessages& cm);

 private:
  // --csv or --tsv: a list's names, looked up in one register.
  int RunList(bool tsv, const RegisterPlace& place, CliEnvironment& environment, const Messages& m,
              const CliMessages& cm);

  CLI::App* command_;
  FindOptions options_;
  std::string limit_;
  std::vector<std::string> names_;
  std::string csv_, tsv_, address_column_, number_column_, encoding_;
  bool refill_ = false, no_header_ = false;
};
