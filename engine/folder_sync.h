#pragma once

// The registers of a folder as a sync (sync/register_sync.h) meets them:
// their standing read from the newest index, each step imported (a full
// edition) or applied as an update by the one import into the folder
// (register/folder_import.h), under its lock and with its refusals.
// `pelinor-cli register sync` and the list window's 「最新にする」 run it.

#include <functional>
#include <map>
#include <stop_token>
#include <string>
#include <vector>

#include "messages.h"
#include "open_registers.h"
#include "sync/register_sync.h"

// Which registers a sync brings up to date, from where, and whether it only
// says what it would download.
struct RegisterSyncOptions {
  bool corporate = false;  // only the corporations' register
  bool invoice = false;    // only the invoice issuers'
  bool dry_run = false;
  SiteAddresses sites;
};

// What the import said is kept, to be shown where it refused.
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

  // The lines of the import that refused a step.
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
