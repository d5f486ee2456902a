/*
 * Brings the local registers up to date from the two download sites. RunSync checks the addresses,
 * takes the lock on the downloads folder and then works through the registers in turn, all through
 * one paced client. For each, the listing is read and turned into a plan, the planned files are
 * fetched or reused from an earlier run, and only when all of them are at hand are they applied,
 * the full edition before the days' differences. Problems are stored in the register's outcome
 * where they arise, and a false return carries them up. On the corporate site each download also
 * uses up a freshly read page, because its form's token serves once.
 */
#include "sync/register_sync.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>

#include "register/register_files.h"
#include "text/utf8_path.h"
#include "register/register_folder.h"
#include "sync/download_folder.h"
#include "sync/invoice_listing.h"

#ifndef PELINOR_VERSION
#error "PELINOR_VERSION, the program's version, is given by the build"
#endif

namespace {

using Kind = SyncProblem::Kind;

// A listed file where it is planned: the page it is on and what it must be.
struct PlannedFile {
  ListedFile file;
  std::uint32_t listed = 0;  // its key in the downloads' record: the day, or the edition's date
  ListingPage page;
  // What the check holds the file to: its kind, its date (0 where the listing doesn't give one)
  // and, for a full invoice file, the letter of its kind of person.
  ExpectedFile expected;
};

// A corporate page read and not yet used for a request: its form and
// token serve one download.
struct FreshPage {
  ListingPage page;
  std::string address;
  DownloadForm form;
  FullEdition edition;          // a full page's
  std::vector<ListedDay> days;  // a differences page's
};

// One register's sync, good for a single call of Run, since the counters and the outcome are never
// reset. The settings, target and client are held by reference and must outlive it. Where a step
// returns false, the outcome normally already holds the problem and the caller just returns;
// Download's `html_instead` is the exception.
class RegisterRun {
 public:
  RegisterRun(const SyncSettings& settings, SyncTarget& target, PacedClient& client, const std::string& downloads,
              RegisterKind which, std::stop_token stop)
      : settings_(settings), target_(target), client_(client), downloads_(downloads), stop_(std::move(stop)) {
    outcome_.which = which;
    progress_.which = which;
  }

  RegisterSyncOutcome Run();

 private:
  bool corporate() const { return outcome_.which == RegisterKind::kCorporations; }
  const std::string& base() const { return corporate() ? settings_.sites.corporate : settings_.sites.invoice; }

  // Returns false so that a step can fail and return in one statement. Once a stop has been
  // requested, whatever problem is passed in is replaced by kStopped, because an interrupted
  // request would otherwise be reported as a connection failure.
  bool Fail(SyncProblem problem) {
    if (stop_.stop_requested()) problem = {.kind = Kind::kStopped};
    outcome_.problem = std::move(problem);
    outcome_.result = outcome_.problem.kind == Kind::kStopped ? RegisterSyncOutcome::Result::kStopped
                                                              : RegisterSyncOutcome::Result::kFailed;
    return false;
  }
  // Sends the whole of progress_, so the counters must be brought up to date before the call.
  void Tell(SyncProgress::Stage stage) {
    progress_.stage = stage;
    target_.Progress(progress_);
  }

  bool FetchPage(ListingPage page, std::string& html);
  // Reads a listing page: its days or its full edition (the other left
  // alone), and on the corporate site keeps its form for one download.
  bool ReadListing(ListingPage page, std::vector<ListedDay>& days, FullEdition& edition);
  bool CorporateForm(const PlannedFile& planned, std::string& address, DownloadForm& form);
  bool Obtain(const PlannedFile& planned, std::string& path, CheckedFile& checked);
  bool Download(const PlannedFile& planned, const HttpRequest& request, const std::string& part, CheckedFile& checked,
                bool& html_instead);
  bool ApplyStepOf(bool full, const std::vector<std::string>& files, std::uint32_t date);

  const SyncSettings& settings_;
  SyncTarget& target_;
  PacedClient& client_;
  std::string downloads_;
  std::stop_token stop_;
  RegisterSyncOutcome outcome_;
  SyncProgress progress_;
  std::unique_ptr<DownloadFolder> folder_;
  std::optional<FreshPage> fresh_;
  std::uint64_t done_bytes_ = 0;  // of the files finished
};

bool RegisterRun::FetchPage(ListingPage page, std::string& html) {
  HttpRequest request;
  request.url = ListingAddress(base(), page);
  const HttpResult result = client_.Fetch(request, stop_);
  if (!result.ok()) return Fail({.kind = Kind::kConnection, .page = page, .http = result.error, .detail = result.detail});
  if (result.status != 200) {
    // A maintenance notice sent with an error status is recognised here; one sent with status 200
    // is left to the page readers, which report it as ListingPart::kMaintenance.
    if (LooksLikeMaintenance(result.body)) {
      return Fail({.kind = Kind::kMaintenance, .page = page, .status = result.status, .part = ListingPart::kMaintenance});
    }
    return Fail({.kind = Kind::kHttpStatus, .page = page, .status = result.status});
  }
  html = result.body;
  return true;
}

bool RegisterRun::ReadListing(ListingPage page, std::vector<ListedDay>& days, FullEdition& edition) {
  std::string html;
  if (!FetchPage(page, html)) return false;
  ListingProblem problem;
  FreshPage fresh{page, ListingAddress(base(), page), {}, {}, {}};
  switch (page) {
    case ListingPage::kCorporateFull: {
      CorporateFullPage read = ReadCorporateFullPage(html, problem);
      fresh.form = std::move(read.form);
      // The right-hand assignment moves the edition into `fresh` and the left one copies it to the
      // caller: the caller plans with its copy, while CorporateForm later checks the other.
      edition = fresh.edition = std::move(read.edition);
      break;
    }
    case ListingPage::kCorporateDifferences: {
      CorporateDifferencePage read = ReadCorporateDifferencePage(html, problem);
      fresh.form = std::move(read.form);
      days = fresh.days = std::move(read.days);
      break;
    }
    case ListingPage::kInvoiceFull:
      edition = ReadInvoiceFullPage(html, problem).edition;
      break;
    case ListingPage::kInvoiceDifferences:
      days = ReadInvoiceDifferencePage(html, problem).days;
      break;
  }
  // Tested before fresh_ is set, so a page that didn't read is never kept for a download. The
  // caller's `days` or `edition` may already have been overwritten by then and must not be used
  // after a false return.
  if (problem) {
    const Kind kind = problem.part == ListingPart::kMaintenance ? Kind::kMaintenance : Kind::kPageUnreadable;
    return Fail({.kind = kind, .page = page, .part = problem.part, .detail = problem.detail});
  }
  // Replaces any page kept before. When Run reads the differences page and then the full one, the
  // full page is what remains, and the first day's file needs the differences page read again.
  if (corporate()) fresh_ = std::move(fresh);
  return true;
}

// A form with a token not used before, from a page read afresh where the
// last one was used; the file must still be listed where it was.
bool RegisterRun::CorporateForm(const PlannedFile& planned, std::string& address, DownloadForm& form) {
  // Filled by ReadListing but not used: the check below works on the copies kept in fresh_.
  std::vector<ListedDay> days;
  FullEdition edition;
  if ((!fresh_ || fresh_->page != planned.page) && !ReadListing(planned.page, days, edition)) return false;
  FreshPage page = std::move(*fresh_);
  // Moving from the optional leaves it holding a value, so without this reset the next download
  // would find a page here and send its token a second time.
  fresh_.reset();
  const auto lists = [&](const std::vector<ListedFile>& files) {
    return std::any_of(files.begin(), files.end(), [&](const ListedFile& f) { return f.number == planned.file.number; });
  };
  bool listed = false;
  if (planned.page == ListingPage::kCorporateFull) {
    // The date has to match as well as the number. If a new edition came out after planning, the
    // planned number could be gone or stand for other data, and the run ends with kListingChanged.
    listed = page.edition.date == planned.listed && lists(page.edition.files);
  } else {
    for (const ListedDay& day : page.days) listed = listed || (day.date == planned.listed && lists(day.files));
  }
  if (!listed) return Fail({.kind = Kind::kListingChanged, .page = planned.page, .file = planned.file.number});
  address = page.address;
  form = std::move(page.form);
  return true;
}

// False means one of two things: a failure already in the outcome, or, with `html_instead` set, an
// HTML page in place of the file with no problem recorded, which leaves Obtain to decide on
// another try.
bool RegisterRun::Download(const PlannedFile& planned, const HttpRequest& request, const std::string& part,
                           CheckedFile& checked, bool& html_instead) {
  html_instead = false;
  std::uint64_t estimate = planned.file.approximate_bytes.value_or(0);
  const HttpProgress progress = [&](std::uint64_t received, std::optional<std::uint64_t> total) {
    if (total && *total != estimate) {
      // Swaps the listing's rough size for the server's. With a total of 300, an estimate of 256
      // and a real size of 260, the total becomes 300 - 256 + 260 = 304. The min keeps the
      // unsigned subtraction from wrapping, and storing the new estimate means the swap isn't
      // repeated at each progress call.
      progress_.total = progress_.total - std::min(progress_.total, estimate) + *total;
      estimate = *total;
    }
    progress_.bytes = done_bytes_ + received;
    Tell(SyncProgress::Stage::kDownloading);
  };
  const HttpResult result = client_.Download(request, part, progress, stop_);
  if (!result.ok()) {
    return Fail({.kind = Kind::kConnection, .page = planned.page, .file = planned.file.number, .http = result.error,
                 .status = result.status, .detail = result.detail});
  }
  Tell(SyncProgress::Stage::kChecking);
  if (result.status != 200) {
    // The file can't be used whatever the check says; it is run only to tell a maintenance page
    // from any other error body.
    checked = CheckDownloadedFile(part, planned.expected, {});
    const Kind kind = checked.problem == FileProblem::kMaintenancePage ? Kind::kMaintenance : Kind::kHttpStatus;
    return Fail({.kind = kind, .page = planned.page, .file = planned.file.number, .status = result.status});
  }
  const std::string name = DispositionFileName(result.headers.Get("content-disposition").value_or(""));
  checked = CheckDownloadedFile(part, planned.expected, name);
  // Must come before the general refusal below, which would end the run without the second try
  // that a rejected token gets.
  if (checked.problem == FileProblem::kHtmlPage) {
    html_instead = true;
    return false;
  }
  if (checked.problem == FileProblem::kMaintenancePage) return Fail({.kind = Kind::kMaintenance, .page = planned.page, .file = planned.file.number});
  if (!checked) {
    return Fail({.kind = Kind::kFileRefused, .page = planned.page, .file = planned.file.number, .status = result.status,
                 .file_problem = checked.problem, .damage = checked.damage, .detail = checked.detail});
  }
  // Settles the total on the bytes that really came. done_bytes_ grows only now, so the progress
  // of the next file starts from finished files alone.
  progress_.total = progress_.total - std::min(progress_.total, estimate) + result.received;
  done_bytes_ += result.received;
  outcome_.bytes_downloaded += result.received;
  return true;
}

bool RegisterRun::Obtain(const PlannedFile& planned, std::string& path, CheckedFile& checked) {
  // Counted before the file is looked for, so the first is number 1 and reused files count like
  // downloaded ones.
  ++progress_.file;
  // A file a run before this one downloaded and checked is used again,
  // once checked again.
  if (const std::string kept = folder_->Kept(planned.file.number, planned.listed); !kept.empty()) {
    Tell(SyncProgress::Stage::kChecking);
    checked = CheckDownloadedFile(kept, planned.expected, {});
    // A kept file that no longer passes is not an error: control falls through to the download,
    // and Keep then replaces the record with the same number and date.
    if (checked) {
      path = kept;
      std::error_code ignored;
      const std::uint64_t size = std::filesystem::file_size(PathOf(kept), ignored);
      // The same swap as in Download, with the size on disk in place of the estimate, so a reused
      // file moves the progress on as if it had just arrived.
      progress_.total = progress_.total - std::min(progress_.total, planned.file.approximate_bytes.value_or(0)) + size;
      done_bytes_ += size;
      progress_.bytes = done_bytes_;
      ++outcome_.reused;
      return true;
    }
  }
  const std::string part = folder_->PartPath(planned.file.number);
  // A rejected token comes back as an HTML page: once more with a new one.
  for (int attempt = 0;; ++attempt) {
    HttpRequest request;
    if (corporate()) {
      std::string address;
      DownloadForm form;
      // Called on each attempt. It empties fresh_, so a second attempt reads the page again and
      // gets a new token.
      if (!CorporateForm(planned, address, form)) return false;
      const std::optional<HttpRequest> made = CorporateFileRequest(address, form, planned.file.number);
      if (!made) return Fail({.kind = Kind::kPageUnreadable, .page = planned.page, .part = ListingPart::kFormAddress});
      request = *made;
    } else {
      request = InvoiceFileRequest(base(), planned.file, planned.page == ListingPage::kInvoiceFull);
    }
    bool html_instead = false;
    if (Download(planned, request, part, checked, html_instead)) break;
    if (!html_instead) return false;
    // An invoice request carries no token, so asking again would send the same request; it fails
    // at the first HTML page, a corporate one at the second.
    if (!corporate() || attempt == 1) {
      return Fail({.kind = Kind::kFileRefused, .page = planned.page, .file = planned.file.number, .status = 200,
                   .file_problem = FileProblem::kHtmlPage});
    }
  }
  // A stop asked for while it came: not kept, the run ends here.
  if (stop_.stop_requested()) return Fail({.kind = Kind::kStopped});
  std::string error;
  if (!folder_->Keep(part, planned.file.number, planned.listed, checked, error)) {
    return Fail({.kind = Kind::kCannotKeep, .page = planned.page, .file = planned.file.number, .detail = error});
  }
  // Keep has renamed the part file to this name, so `part` no longer exists.
  path = JoinPath(folder_->path(), checked.save_as);
  ++outcome_.downloaded;
  return true;
}

// A step without files succeeds without calling the target, which lets Run ask for both steps
// whatever the plan holds.
bool RegisterRun::ApplyStepOf(bool full, const std::vector<std::string>& files, std::uint32_t date) {
  if (files.empty()) return true;
  Tell(SyncProgress::Stage::kApplying);
  switch (target_.Apply({outcome_.which, full, files, date}, stop_)) {
    case ApplyResult::kApplied:
      // Moved on after each step, so if the full edition is applied and the differences are then
      // refused, the outcome still reports the edition's date.
      outcome_.date_after = date;
      return true;
    case ApplyResult::kRefused:
      return Fail({.kind = Kind::kApplyRefused});
    case ApplyResult::kStopped:
      return Fail({.kind = Kind::kStopped});
  }
  return false;
}

RegisterSyncOutcome RegisterRun::Run() {
  const RegisterStanding standing = target_.Standing(outcome_.which);
  // Both dates start out equal, so a run that applies nothing reports no change.
  outcome_.date_before = outcome_.date_after = CompleteThrough(standing);
  Tell(SyncProgress::Stage::kReadingListing);
  std::vector<ListedDay> days;
  FullEdition edition;
  const ListingPage full_page = corporate() ? ListingPage::kCorporateFull : ListingPage::kInvoiceFull;
  const ListingPage days_page = corporate() ? ListingPage::kCorporateDifferences : ListingPage::kInvoiceDifferences;
  // The differences page comes first because it may be enough; the full edition's page is read
  // only when the plan asks for it.
  if (!ReadListing(days_page, days, edition)) return outcome_;
  SyncPlan& plan = outcome_.plan;
  plan = PlanSync(standing, days, std::nullopt);
  if (plan.needs_full_listing) {
    if (!ReadListing(full_page, days, edition)) return outcome_;
    plan = PlanSync(standing, days, edition);
  }
  if (plan.problem == PlanProblem::kGapAfterEdition) {
    Fail({.kind = Kind::kNoWayForward, .page = days_page});
    return outcome_;
  }
  // Leaves before the downloads folder is opened or pruned, so a dry run reads listing pages and
  // changes nothing on disk. RunSync takes no lock for it either.
  if (settings_.dry_run) {
    outcome_.result = plan.reason == PlanReason::kCurrent ? RegisterSyncOutcome::Result::kCurrent
                                                          : RegisterSyncOutcome::Result::kPlanned;
    return outcome_;
  }

  std::string error;
  folder_ = DownloadFolder::Open(downloads_, outcome_.which, error);
  if (!folder_) {
    Fail({.kind = Kind::kDownloadsFolder, .detail = error});
    return outcome_;
  }
  const ExpectedKind full_kind = corporate() ? ExpectedKind::kCorporateFull : ExpectedKind::kInvoiceFull;
  const ExpectedKind day_kind = corporate() ? ExpectedKind::kCorporateDifference : ExpectedKind::kInvoiceDifference;
  std::vector<PlannedFile> full_files, day_files;
  if (plan.full) {
    // Has to come out the same on the next run for Kept to find the file. The invoice site's page
    // doesn't state the edition's date, so the date of publication stands in as the key; the
    // expected date below stays 0.
    const std::uint32_t key = plan.edition.date != 0 ? plan.edition.date : plan.edition.published;
    for (const ListedFile& file : plan.edition.files) {
      full_files.push_back({file, key, full_page, {full_kind, plan.edition.date, PersonLetter(file.person_kind)}});
    }
  }
  // A function because it runs twice when the edition's date is learned only from its files;
  // clearing the list first keeps the second call from adding to the first.
  const auto plan_days = [&] {
    day_files.clear();
    for (const ListedDay& day : plan.differences) {
      for (const ListedFile& file : day.files) day_files.push_back({file, day.date, days_page, {day_kind, day.date, 0}});
    }
  };
  plan_days();
  // What this plan downloads stays; what earlier runs left for other files goes.
  std::set<std::pair<std::string, std::uint32_t>> wanted;
  for (const auto* files : {&full_files, &day_files}) {
    for (const PlannedFile& planned : *files) wanted.insert({planned.file.number, planned.listed});
  }
  folder_->Prune(wanted);
  // Placed after Prune, so a register with nothing to fetch still has its earlier downloads
  // cleared away.
  if (plan.reason == PlanReason::kCurrent) return outcome_;

  progress_.files = full_files.size() + day_files.size();
  for (const auto* files : {&full_files, &day_files}) {
    for (const PlannedFile& planned : *files) progress_.total += planned.file.approximate_bytes.value_or(0);
  }
  std::vector<std::string> full_paths, day_paths;
  // Starts as 0 when the listing gives no date. The first file's date then becomes the edition's,
  // and the later files are held to it: after 20261030, a file of 20260930 is refused.
  std::uint32_t edition_date = plan.edition.date;
  for (const PlannedFile& planned : full_files) {
    std::string path;
    CheckedFile checked;
    if (!Obtain(planned, path, checked)) return outcome_;
    // Every file of one edition is of one date.
    if (edition_date != 0 && checked.date != edition_date) {
      Fail({.kind = Kind::kFileRefused, .page = full_page, .file = planned.file.number,
            .file_problem = FileProblem::kUnexpectedDate, .detail = checked.data_entries.front()});
      return outcome_;
    }
    edition_date = checked.date;
    full_paths.push_back(path);
  }
  if (plan.full && plan.differences_await_edition_date) {
    plan.edition.date = edition_date;
    plan.differences_await_edition_date = false;
    // Now that the files have given the edition's date, the days following it can be chosen from
    // the listing read at the start. This can show a gap that the first plan could not see.
    plan.differences = DifferencesAfter(edition_date, days, {}, plan.problem);
    if (plan.problem == PlanProblem::kGapAfterEdition) {
      Fail({.kind = Kind::kNoWayForward, .page = days_page});
      return outcome_;
    }
    plan_days();
    progress_.files = full_files.size() + day_files.size();
    // The full files are finished, so their real sizes replace what was left of the estimates, and
    // only the days' files are added as estimates.
    progress_.total = done_bytes_;
    for (const PlannedFile& planned : day_files) progress_.total += planned.file.approximate_bytes.value_or(0);
  }
  // Every file is fetched before the first step is applied, so a download that fails leaves the
  // register as it was.
  for (const PlannedFile& planned : day_files) {
    std::string path;
    CheckedFile checked;
    if (!Obtain(planned, path, checked)) return outcome_;
    day_paths.push_back(path);
  }
  // Relies on plan.differences running from oldest to newest, the reverse of the invoice page's
  // order; day_paths is filled in the same order.
  const std::uint32_t newest_day = plan.differences.empty() ? edition_date : plan.differences.back().date;
  // The differences build on the edition, so they come second, and the || skips them when the full
  // step fails.
  if (!ApplyStepOf(true, full_paths, edition_date) || !ApplyStepOf(false, day_paths, newest_day)) return outcome_;
  outcome_.result = RegisterSyncOutcome::Result::kUpdated;
  return outcome_;
}

}  // namespace

std::string SyncUserAgent() { return std::string("Pelinor/") + PELINOR_VERSION; }

// A register asked for by name is synced whether or not it exists yet. With neither asked for,
// those that exist are taken, and with none existing, both: four times false gives both, while a
// lone `corporate_exists` gives just the corporations.
std::vector<RegisterKind> RegistersToSync(bool corporate, bool invoice, bool corporate_exists, bool invoice_exists) {
  std::vector<RegisterKind> registers;
  if (!corporate && !invoice) {
    corporate = corporate_exists;
    invoice = invoice_exists;
    if (!corporate && !invoice) corporate = invoice = true;
  }
  if (corporate) registers.push_back(RegisterKind::kCorporations);
  if (invoice) registers.push_back(RegisterKind::kInvoiceIssuers);
  return registers;
}

SyncReport RunSync(const SyncSettings& settings, SyncTarget& target, std::stop_token stop) {
  SyncReport report;
  // Gives every requested register the same problem, so the report has one entry for each even
  // when no run was started.
  const auto all_fail = [&](SyncProblem problem) {
    for (const RegisterKind which : settings.registers) {
      RegisterSyncOutcome outcome;
      outcome.which = which;
      outcome.result = RegisterSyncOutcome::Result::kFailed;
      outcome.problem = problem;
      report.registers.push_back(outcome);
    }
    return report;
  };
  for (const RegisterKind which : settings.registers) {
    const std::string& site = which == RegisterKind::kInvoiceIssuers ? settings.sites.invoice : settings.sites.corporate;
    // All addresses are tested before the first request, so one bad address fails the whole sync
    // rather than leaving one register updated and the other not.
    if (const HttpError error = CheckAddress(site); error != HttpError::kNone) {
      return all_fail({.kind = Kind::kBadAddress, .http = error, .detail = site});
    }
  }
  // One sync at a time writes the downloads folder; the registers' own
  // writers take their own lock when the steps are applied.
  const std::string downloads = JoinPath(settings.register_folder, "downloads");
  // Declared outside the block below so that the lock is held until the function returns, across
  // all the registers' runs.
  std::unique_ptr<WriterLock> lock;
  if (!settings.dry_run) {
    std::string error;
    bool in_the_way = false;
    // The order matters: an empty register folder is refused before any folder is made, and the
    // folder must exist before the lock in it can be taken. In the first case `error` stays empty.
    if (settings.register_folder.empty() || !MakeFolders(downloads, error, in_the_way) ||
        !(lock = WriterLock::Take(downloads, error, [] {}))) {
      return all_fail({.kind = Kind::kDownloadsFolder, .detail = error});
    }
  }
  HttpClientOptions options = settings.http;
  if (options.user_agent.empty()) options.user_agent = SyncUserAgent();
  HttpClient client(options);
  // Shared by all registers, so the pause also falls between the last request of one and the first
  // of the next. It refers to `client`, which must be declared before it.
  PacedClient paced(client, settings.pause);
  for (const RegisterKind which : settings.registers) {
    // A failed register doesn't end the loop; its outcome is added and the next one gets its own
    // run.
    report.registers.push_back(RegisterRun(settings, target, paced, downloads, which, stop).Run());
  }
  return report;
}
