#pragma once

// pelinor-cli register and its commands import, update, info and sync:
// their options (CLI11).

#include <string>
#include <vector>

#include "command_options.h"
#include "register_sync_command.h"

class RegisterCommand {
 public:
  RegisterCommand(CLI::App& app, RegisterOptions& register_options, const CliMessages& cm);
  RegisterCommand(const RegisterCommand&) = delete;
  RegisterCommand& operator=(const RegisterCommand&) = delete;

  CLI::App& group() { return *group_; }
  bool parsed() const;
  // The exit status.
  int Run(const RegisterPlace& place, CliEnvironment& environment, const Messages& m, const CliMessages& cm);

 private:
  CLI::App* group_;
  CLI::App* import_;
  CLI::App* update_;
  CLI::App* info_;
  CLI::App* sync_;
  std::vector<std::string> files_;  // import, update
  RegisterSyncOptions sync_options_;
  std::string corporate_site_ = kCorporateSite, invoice_site_ = kInvoiceSite;
};
