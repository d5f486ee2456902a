#pragma once

// pelinor-cli find --csv / --tsv: a supplier list's names looked up
// (engine/find_list.h), the records on standard output, the reports and
// the counts on standard error.

#include <string>
#include <vector>

#include "cli.h"
#include "engine/find_list.h"
#include "find_command.h"

// The exit status: 0 where every record's number was found (or filled), 1
// where some was not, 2 where an input or a register cannot be used.
int RunFindList(const std::vector<std::string>& files, const FindListOptions& list, const FindOptions& options,
                const RegisterPlace& place, CliEnvironment& environment, const Messages& m);
