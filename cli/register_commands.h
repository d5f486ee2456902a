#pragma once

// pelinor-cli's commands on the local register: `register import`,
// `register update` and `register info`.

#include <string>
#include <vector>

#include "cli.h"
#include "engine/open_registers.h"

// `register import` (update false) or `register update`, by the one import
// into the registers' folder (register/folder_import.h); the exit status.
int RunRegisterImport(const std::vector<std::string>& files, bool update, const RegisterPlace& place,
                      CliEnvironment& environment, const Messages& m);
int RunRegisterInfo(const RegisterPlace& place, CliEnvironment& environment, const Messages& m);

