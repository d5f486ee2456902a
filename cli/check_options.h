#pragma once

// pelinor-cli complete and check: their options (CLI11), and the check
// they ask for as the engine's FilterOptions.

#include <memory>
#include <string>
#include <vector>

#include "command_options.h"

struct CheckCommandLine;

class CheckCommand {
 public:
  // `checking`: check, else complete. check's --register-dir is the one
  // the register commands share.
  CheckCommand(CLI::App& app, bool checking, RegisterOptions& register_options, const CliMessages& cm);
  ~CheckCommand();
  CheckCommand(const CheckCommand&) = delete;
  CheckCommand& operator=(const CheckCommand&) = delete;

  bool parsed() const;
  // check takes --register alone, or --register=DIR: a bare DIR after it
  // would be mistaken for an input file. Takes them out of `args` before
  // they are parsed, a folder named into `folder`.
  void TakeRegister(std::vector<std::string>& args, std::string& folder);
  // The exit status.
  int Run(const RegisterPlace& place, CliEnvironment& environment, const Messages& m, const CliMessages& cm);

 private:
  CLI::App* command_;
  bool checking_;
  std::unique_ptr<CheckCommandLine> line_;
};
