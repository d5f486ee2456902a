#pragma once

// Brings the registers up to the NTA's newest data: for each register
// asked for, reads its site's listing, plans what is newer than the
// register (sync_plan.h), downloads it one request at a time into the
// register folder's downloads folder, checks every file (download_check.h),
// and only when every file of a step is there and sound hands the step to
// the caller to apply (an import of the full edition, an update with the
// days after it), since applying belongs to the registers' own writers.
// Everything comes back as values: the command line and the window each
// put it in words.

#include <chrono>
#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

#include "http/http_client.h"
#include "register/index_format.h"
#include "register/zip_archive.h"
#include "sync/download_check.h"
#include "sync/listing.h"
#include "sync/nta_sites.h"
#include "sync/sync_plan.h"

using register_format::RegisterKind;

// "Pelinor/1.0.0": the program and its version, as requests name it.
std::string SyncUserAgent();

// Which registers a sync brings up to date: the one named (`corporate`
// or `invoice` asked for), else each one that exists, else both.
std::vector<RegisterKind> RegistersToSync(bool corporate, bool invoice, bool corporate_exists, bool invoice_exists);

struct SyncSettings {
  std::string register_folder;  // the downloads go to its "downloads" folder
  SiteAddresses sites;
  std::vector<RegisterKind> registers;  // in this order
  bool dry_run = false;                 // read the listings and plan; download and change nothing
  std::chrono::milliseconds pause{2000};  // between two requests
  HttpClientOptions http;               // its user_agent SyncUserAgent() where left empty
};

// One step the caller applies: the full edition imported (the register
// built anew from these files), or days of differences applied in order.
struct ApplyStep {
  RegisterKind which = RegisterKind::kCorporations;
  bool full = false;
  std::vector<std::string> files;  // paths of the checked zip archives, oldest first
  std::uint32_t date = 0;          // YYYYMMDD: the newest data the step brings
};

enum class ApplyResult {
  kApplied,
  kRefused,  // the register is as it was; the caller has said why
  kStopped,  // a stop request came first; the register is as it was
};

struct SyncProgress {
  enum class Stage { kReadingListing, kDownloading, kChecking, kApplying };
  RegisterKind which = RegisterKind::kCorporations;
  Stage stage = Stage::kReadingListing;
  std::size_t file = 0, files = 0;  // the file (from 1) among those the register's run downloads
  std::uint64_t bytes = 0;  // the register's files' bytes so far, reused ones counted whole
  std::uint64_t total = 0;  // all its files' bytes, as far as known (the pages' sizes, then each response's); 0: unknown
};

// What the sync needs of the registers: their standing, and the steps
// applied. Progress is told from the sync's own thread.
class SyncTarget {
 public:
  virtual ~SyncTarget() = default;
  virtual RegisterStanding Standing(RegisterKind which) = 0;
  virtual ApplyResult Apply(const ApplyStep& step, std::stop_token stop) = 0;
  virtual void Progress(const SyncProgress&) {}
};

// Why a register's sync stopped short.
struct SyncProblem {
  enum class Kind {
    kNone,
    kBadAddress,       // a site's address: `http` says whether not an address or plain http elsewhere than loopback
    kDownloadsFolder,  // the downloads folder cannot be made or locked (`detail`)
    kConnection,       // no answer: `http` says how, `detail` the system's words
    kHttpStatus,       // an answer with another status than 200 (`status`)
    kPageUnreadable,   // a listing page not of the shape known (`part`)
    kMaintenance,      // the site shows its maintenance notice
    kListingChanged,   // a file listed a moment ago no longer is (a new edition came out): run again
    kFileRefused,      // a download is not what was listed (`file_problem`, `damage`, `detail`)
    kCannotKeep,       // a checked file cannot be kept (`detail`)
    kNoWayForward,     // the days listed do not reach back to the full edition
    kApplyRefused,     // the caller refused a step (and has said why)
    kStopped,
  };
  Kind kind = Kind::kNone;
  ListingPage page = ListingPage::kCorporateDifferences;  // the page read, or whose file was downloaded
  std::string file{};  // the listed file's number
  HttpError http = HttpError::kNone;
  int status = 0;
  ListingPart part = ListingPart::kNone;
  FileProblem file_problem = FileProblem::kNone;
  ZipDamage damage = ZipDamage::kNone;
  std::string detail{};

  explicit operator bool() const { return kind != Kind::kNone; }
};

struct RegisterSyncOutcome {
  enum class Result {
    kCurrent,  // nothing newer was listed
    kUpdated,  // every step applied
    kPlanned,  // a dry run: `plan` is what a sync would download
    kFailed,   // `problem`; steps already applied stay (`date_after`)
    kStopped,
  };
  RegisterKind which = RegisterKind::kCorporations;
  Result result = Result::kCurrent;
  SyncPlan plan;
  std::uint32_t date_before = 0;  // the date the register was complete through
  std::uint32_t date_after = 0;   // and is now
  std::size_t downloaded = 0, reused = 0;  // files
  std::uint64_t bytes_downloaded = 0;
  SyncProblem problem;
};

struct SyncReport {
  std::vector<RegisterSyncOutcome> registers;
};

SyncReport RunSync(const SyncSettings& settings, SyncTarget& target, std::stop_token stop = {});
