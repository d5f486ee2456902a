/*
 * Runs a sync of the chosen registers and turns its events into a progress line, messages and an
 * exit status. Registers that cannot be opened are dropped first, the rest go through RunSync in
 * one call, and each outcome is then printed. One refusal or failure makes the status 2 without
 * keeping the other registers from being synced and reported.
 */
#include "register_sync_command.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/progress_line.h"
#include "engine/sync_words.h"
#include "register/register_folder.h"

int RunRegisterSync(const RegisterSyncOptions& options, const RegisterPlace& place, CliEnvironment& environment,
                    const Messages& m) {
  if (place.folder.empty()) {
    ReportProblem(environment.err, std::string(m.no_register_folder));
    return 2;
  }
  SyncSettings settings = SyncSettingsFor(options, place.folder);
  // A register that cannot be read is refused as every command refuses it,
  // before anything is downloaded for it.
  int status = 0;
  std::vector<RegisterKind> usable;
  for (const RegisterKind which : settings.registers) {
    // A register with no index files yet is not opened but kept, so that a sync can fetch it for
    // the first time.
    if (!ListIndexFiles(place.folder, which).empty() && !OpenRegister(place, environment.err, m, which)) {
      status = 2;
      continue;
    }
    usable.push_back(which);
  }
  settings.registers = usable;
  // Nothing is left to sync: 2 if a register was refused above, else 0.
  if (settings.registers.empty()) return status;

  // Declared before the target, whose callbacks hold a reference to it, so that it outlives them.
  ProgressLine progress(environment.err, environment.err_is_terminal, environment.seconds, m);
  FolderSyncTarget target(
      place, m,
      [&](const SyncProgress& at, double import_done) {
        if (!progress.Due()) return;
        if (at.stage == SyncProgress::Stage::kApplying) {
          // The import reports a fraction, scaled here to the total: 0.25 of 400 shows as 100.
          progress.Show(static_cast<std::uint64_t>(import_done * static_cast<double>(at.total)), at.total);
        } else if (at.stage == SyncProgress::Stage::kDownloading) {
          // A total of 0 means the size is not known, so only the bytes so far are shown.
          progress.Show(at.bytes, at.total != 0 ? std::optional<std::uint64_t>(at.total) : std::nullopt);
        }
      },
      [&](const std::string& line) {
        // The progress line shares standard error with messages and has to go before one is
        // written.
        progress.Clear();
        ReportProblem(environment.err, line);
      });
  const SyncReport report = RunSync(settings, target);
  progress.Clear();
  for (const RegisterSyncOutcome& outcome : report.registers) {
    bool failed = false;
    const std::vector<std::string> lines = SyncOutcomeLines(outcome, settings.sites, target.refusal(outcome.which), place, m, failed);
    for (const std::string& line : lines) {
      // The flag covers the whole outcome: all its lines go to standard error, or all to standard
      // output.
      if (failed) {
        ReportProblem(environment.err, line);
      } else {
        const std::string text = line + "\n";
        environment.out.Write(text.data(), text.size());
      }
    }
    if (failed) status = 2;
  }
  return status;
}
