/*
 * Declares the `register` command line and carries out whichever of its commands was parsed. The
 * constructor binds options to members of the object, CLI11 fills those members while parsing, and
 * Run reads them afterwards, so the object has to stay in place from construction through the run.
 */
#include "register_options.h"

#include <CLI/CLI.hpp>

#include "register_commands.h"

RegisterCommand::RegisterCommand(CLI::App& app, RegisterOptions& register_options, const CliMessages& cm)
    : group_(AddSubcommand(app, "register", cm.register_description, cm)) {
  // Exactly one command has to follow `register`; Run relies on this when it tests the commands in
  // turn and takes sync as what remains.
  group_->require_subcommand(1, 1);
  import_ = AddRegisterCommand(*group_, "import", cm.import_description, cm, register_options);
  update_ = AddRegisterCommand(*group_, "update", cm.update_description, cm, register_options);
  info_ = AddRegisterCommand(*group_, "info", cm.info_description, cm, register_options);
  sync_ = AddRegisterCommand(*group_, "sync", cm.sync_description, cm, register_options);
  sync_->add_flag("--corporate", sync_options_.corporate, std::string(cm.sync_corporate_option));
  sync_->add_flag("--invoice", sync_options_.invoice, std::string(cm.sync_invoice_option));
  sync_->add_flag("--dry-run", sync_options_.dry_run, std::string(cm.sync_dry_run_option));
  sync_->add_option("--corporate-site", corporate_site_, std::string(cm.sync_corporate_site_option))->type_name("URL");
  sync_->add_option("--invoice-site", invoice_site_, std::string(cm.sync_invoice_site_option))->type_name("URL");
  // Both commands write to the same files_, which cannot mix because only one of them is parsed in
  // a run.
  for (CLI::App* command : {import_, update_}) {
    command->add_option("files", files_, std::string(cm.register_files_option))->type_name("FILE")->required();
  }
}

bool RegisterCommand::parsed() const { return group_->parsed(); }

int RegisterCommand::Run(const RegisterPlace& place, CliEnvironment& environment, const Messages& m,
                         const CliMessages& cm) {
  if (import_->parsed() || update_->parsed()) return RunRegisterImport(files_, update_->parsed(), place, environment, m);
  if (info_->parsed()) return RunRegisterInfo(place, environment, m);
  // Both addresses are checked, also when the flags pick one register, and the first bad one ends
  // the run as a usage error before any sync starts.
  for (const auto& [option, address] :
       {std::pair{"--corporate-site", &corporate_site_}, {"--invoice-site", &invoice_site_}}) {
    if (const std::string why = SiteAddressProblem(*address, m); !why.empty()) {
      return UsageError(environment, cm, Format(cm.sync_bad_site, {option, *address, why}));
    }
  }
  sync_options_.sites = {corporate_site_, invoice_site_};
  return RunRegisterSync(sync_options_, place, environment, m);
}
