#pragma once

// `pelinor-cli register sync`: the registers brought up to the NTA's newest
// data by the sync library (sync/register_sync.h) on the folder
// (engine/folder_sync.h), with a progress line, and the outcome in the
// words the list window's 「最新にする」 shows too (engine/sync_words.h).

#include "cli.h"
#include "engine/folder_sync.h"
#include "engine/sync_words.h"

// `register sync`; the exit status (0 current or updated, 2 otherwise).
int RunRegisterSync(const RegisterSyncOptions& options, const RegisterPlace& place, CliEnvironment& environment,
                    const Messages& m);
