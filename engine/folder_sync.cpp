#include "folder_sync.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "import_words.h"
#include "named_input.h"
#include "register/folder_import.h"
#include "register/register_folder.h"

namespace {

// "2026-11-10" as 20261110; 0 for anything else.
std::uint32_t DateNumber(const std::string& text) {
  std::uint32_t date = 0;
  int digits = 0;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      date = date * 10 + static_cast<std::uint32_t>(c - '0');
      ++digits;
    } else if (c != '-') {
      return 0;
    }
  }
  return digits == 8 ? date : 0;
}

}  // namespace

FolderSyncTarget::FolderSyncTarget(RegisterPlace place, const Messages& m, Watch watch,
                                   std::function<void(const std::string&)> waiting)
    : place_(std::move(place)), m_(m), watch_(std::move(watch)), waiting_(std::move(waiting)) {}

RegisterStanding FolderSyncTarget::Standing(RegisterKind which) {
  RegisterStanding standing;
  if (place_.folder.empty() || ListIndexFiles(place_.folder, which).empty()) return standing;
  standing.exists = true;
  std::string err;
  StringSink sink(err);
  const std::unique_ptr<RegisterIndex> index = OpenRegister(place_, sink, m_, which);
  if (!index) return standing;  // the update will say why it cannot use it
  for (const RegisterSource& source : index->sources()) {
    standing.newest_date = std::max(standing.newest_date, DateNumber(source.date));
    standing.applied_files.push_back(source.name);
  }
  return standing;
}

ApplyResult FolderSyncTarget::Apply(const ApplyStep& step, std::stop_token stop) {
  if (stop.stop_requested()) return ApplyResult::kStopped;
  FolderImportWatch watch;
  // What the import says is kept for a refusal, but that it waits for
  // another writer is told at once.
  watch.waiting = [&] {
    if (waiting_) waiting_(WaitingForWriterText(place_, m_));
  };
  // The import draws no progress line of its own: the watch draws it.
  watch.progress = [&](const ImportProgress& at) {
    if (const std::optional<double> done = at.Done(); done && watch_) watch_(last_, *done);
  };
  refusal_[step.which].clear();
  const FolderImportResult result = ImportIntoFolder({step.files, !step.full, place_.folder, OpenInputFile}, watch);
  if (result.imported()) return ApplyResult::kApplied;
  refusal_[step.which] = ImportLines(result, place_, m_);
  return ApplyResult::kRefused;
}

void FolderSyncTarget::Progress(const SyncProgress& progress) {
  last_ = progress;
  if (watch_) watch_(progress, 0);
}

SyncSettings SyncSettingsFor(const RegisterSyncOptions& options, const std::string& folder) {
  SyncSettings settings;
  settings.register_folder = folder;
  settings.sites = options.sites;
  settings.dry_run = options.dry_run;
  const auto exists = [&](RegisterKind kind) { return !folder.empty() && !ListIndexFiles(folder, kind).empty(); };
  settings.registers = RegistersToSync(options.corporate, options.invoice, exists(RegisterKind::kCorporations),
                                       exists(RegisterKind::kInvoiceIssuers));
  // The pause is for the NTA's servers; one on this machine (a mirror the
  // user runs, a test) is asked without it.
  const auto loopback = [](const std::string& address) {
    const std::optional<Url> url = ParseUrl(address);
    return url && IsLoopbackHost(url->host);
  };
  if (loopback(options.sites.corporate) && loopback(options.sites.invoice)) settings.pause = std::chrono::milliseconds(0);
  return settings;
}
