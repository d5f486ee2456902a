/*
 * Declares the options of the lookup subcommand and starts it. The constructor binds each option
 * to a member that CLI11 fills during the parse; Run, called once the parse is over, settles the
 * date and passes everything on to RunLookup.
 */
#include "lookup_options.h"

#include <CLI/CLI.hpp>

#include "text/calendar_date.h"

LookupCommand::LookupCommand(CLI::App& app, RegisterOptions& register_options, const CliMessages& cm)
    : command_(AddRegisterCommand(app, "lookup", cm.lookup_description, cm, register_options)) {
  command_->add_flag("--json", options_.json, std::string(cm.json_option));
  command_->add_flag("--invoice", options_.invoice, std::string(cm.lookup_invoice_option));
  command_->add_option("--date", date_, std::string(cm.lookup_date_option))->type_name("DATE");
  command_->add_flag("--history", options_.history, std::string(cm.lookup_history_option));
  command_->add_option("inputs", inputs_, std::string(cm.lookup_inputs_option))->type_name("NUMBER|FILE");
}

bool LookupCommand::parsed() const { return command_->parsed(); }

int LookupCommand::Run(const RegisterPlace& place, CliEnvironment& environment, const Messages& m,
                       const CliMessages& cm) {
  options_.date = TodaysDate();
  // date_ is read only where --date was given; otherwise today's date, set above, stands. A date
  // that cannot be read ends the run before a register is opened.
  if (command_->count("--date") > 0) {
    std::string error;
    const std::optional<std::uint32_t> date = DateNamed(date_, "--date", cm, error);
    if (!date) return UsageError(environment, cm, error);
    options_.date = *date;
  }
  return RunLookup(inputs_, options_, place, environment, m);
}
