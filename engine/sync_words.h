#pragma once

// A sync's outcome in words (sync/register_sync.h), for `pelinor-cli
// register sync` and the list window's 「最新にする」 alike: what each
// register's sync did, and what is wrong with a site's address.

#include <string>
#include <string_view>
#include <vector>

#include "messages.h"
#include "open_registers.h"
#include "sync/register_sync.h"

// What a register's sync did, in lines: one on success (and a dry run's
// files under it); on failure, the register's line and the problem, after
// the lines of the import that refused it (`refusal`). `failed` says which.
// What to do next is said as `place` is told it: a command, or the window's
// 最新にする.
std::vector<std::string> SyncOutcomeLines(const RegisterSyncOutcome& outcome, const SiteAddresses& sites,
                                          const std::vector<std::string>& refusal, const RegisterPlace& place,
                                          const Messages& m, bool& failed);

// The name of a register in messages ("corporate register").
std::string_view RegisterName(RegisterKind which, const Messages& m);

// A site's address that the program may not use, in words; empty where it may.
std::string SiteAddressProblem(const std::string& address, const Messages& m);
