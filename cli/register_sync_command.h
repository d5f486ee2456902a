#pragma once

// `pelinor-cli register sync`: the registers brought up to the NTA's newest
// data by the sync library (sync/register_sync.h), each step applied by the
// one import and update (register/folder_import.h), under its lock and with its
// refusals; and the sync's outcome in words. The list window's 「最新にする」
// runs the same.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cli.h"
#include "engine/open_registers.h"
#include "sync/register_sync.h"

struct RegisterSyncOptions {
  bool corporate = false;  // only the corporations' register
  bool invoice = false;    // only the invoice issuers'
  bool dry_run = false;
  SiteAddresses sites;
};

// The registers of a folder as a sync meets them: their standing read from
// the newest index, each step imported (a full edition) or applied as an
// update. What the import said is kept, to be shown where it refused.
class FolderSyncTarget : public SyncTarget {
 public:
  // Told of the download, and of the import as a share (0 to 1) of its files.
  using Watch = std::function<void(const SyncProgress& progress, double import_done)>;
  // `waiting`: told, as the import says it, where the import waits for
  // another writer of the registers.
  FolderSyncTarget(RegisterPlace place, const Messages& m, Watch watch = {},
                   std::function<void(const std::string&)> waiting = {});

  RegisterStanding Standing(RegisterKind which) override;
  ApplyResult Apply(const ApplyStep& step, std::stop_token stop) override;
  void Progress(const SyncProgress& progress) override;

  // The lines of the import that refused a step (without the program's name).
  const std::vector<std::string>& refusal(RegisterKind which) { return refusal_[which]; }

 private:
  RegisterPlace place_;
  const Messages& m_;
  Watch watch_;
  std::function<void(const std::string&)> waiting_;
  SyncProgress last_;
  std::map<RegisterKind, std::vector<std::string>> refusal_;
};

// The settings of a sync of the folder's registers: those named, else each
// one imported, else both; the pause between requests a polite two seconds,
// but for a server on this machine.
SyncSettings SyncSettingsFor(const RegisterSyncOptions& options, const std::string& folder);

// What a register's sync did, in lines: one on success (and a dry run's
// files under it); on failure, the register's line and the problem. `failed`
// says which.
std::vector<std::string> SyncOutcomeLines(const RegisterSyncOutcome& outcome, const SiteAddresses& sites,
                                          const std::vector<std::string>& refusal, const Messages& m, bool& failed);

// The name of a register in messages ("corporate register").
std::string_view RegisterName(RegisterKind which, const Messages& m);

// A site's address that the program may not use, in words; empty where it may.
std::string SiteAddressProblem(const std::string& address, const Messages& m);

// `register sync`; the exit status (0 current or updated, 2 otherwise).
int RunRegisterSync(const RegisterSyncOptions& options, const RegisterPlace& place, CliEnvironment& environment,
                    const Messages& m);
