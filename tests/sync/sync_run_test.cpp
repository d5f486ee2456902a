// A sync against the local imitation of both sites, as a user's registers
// meet it: into an empty folder, again the same day, a week later, two
// months later (a full reload); the sites' uncertain points each way; one
// request at a time with the pause between; every misbehaviour refused
// with nothing applied; an interrupted run's complete files reused; a dry
// run that downloads nothing. The registers are a stand-in that records
// the steps the sync hands it and stands as a register would after them.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "register/random_access_file.h"
#include "register/zip_archive.h"
#include "sync/register_sync.h"
#include "test_sites.h"
#include "test_temporary_path.h"

namespace {

using namespace std::chrono_literals;
using Result = RegisterSyncOutcome::Result;
using Kind = SyncProblem::Kind;
constexpr RegisterKind kCorporate = RegisterKind::kCorporations;
constexpr RegisterKind kInvoice = RegisterKind::kInvoiceIssuers;

// Binary mode keeps the bytes as they are on disk, which the size and checksum comparison needs. A
// file that cannot be opened reads as empty.
std::string ReadFile(const std::string& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Zero is zlib's starting value for a new checksum. The length is narrowed to zlib's `uInt`, which
// is ample for the small archives used here.
std::uint32_t Crc32Of(const std::string& bytes) {
  return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// The registers: the steps handed over, and the standing they leave, as a
// register built from those files would list them.
class RecordingTarget : public SyncTarget {
 public:
  // Looking up a register not yet known creates a default standing, which is that of an empty
  // folder.
  RegisterStanding Standing(RegisterKind which) override { return standing[which]; }
  ApplyResult Apply(const ApplyStep& step, std::stop_token) override {
    // Recorded before the answer is looked at, so a refused step can be seen in `steps` as well.
    steps.push_back(step);
    // Any answer but kApplied leaves the standing untouched, as a register that took nothing in
    // would be.
    if (answer != ApplyResult::kApplied) return answer;
    RegisterStanding& s = standing[step.which];
    // A full step replaces the register, so the list of files applied earlier goes with it.
    if (step.full) s = {};
    s.exists = true;
    s.newest_date = step.date;
    for (const std::string& path : step.files) {
      std::string error;
      // Opening the archive here checks that the file handed over is complete enough to list its
      // entries; a page saved under the name of a zip would have none.
      ZipArchive archive(OpenRandomAccessFile(path, error));
      EXPECT_FALSE(archive.entries().empty()) << path << ": " << error;
      for (const ZipEntry& entry : archive.entries()) {
        // Stored as archive path, colon, member name: the form in which the planner finds the date
        // of a file already applied.
        if (entry.name.ends_with(".csv")) s.applied_files.push_back(path + ":" + entry.name);
      }
    }
    return ApplyResult::kApplied;
  }
  void Progress(const SyncProgress& progress) override {
    seen.push_back(progress);
    // Runs inside the sync's own call, which lets a test stop a run at a chosen file.
    if (on_progress) on_progress(progress);
  }

  // Kept from one sync to the next for as long as the target is not replaced, so a later run plans
  // from what an earlier one applied.
  std::map<RegisterKind, RegisterStanding> standing;
  std::vector<ApplyStep> steps;
  std::vector<SyncProgress> seen;
  // What Apply returns; set to another value to make the register refuse.
  ApplyResult answer = ApplyResult::kApplied;
  std::function<void(const SyncProgress&)> on_progress;
};

// The dates of a step's files, from their names (diff_YYYYMMDD…, …_all_YYYYMMDD…).
std::vector<std::string> NamesOf(const ApplyStep& step) {
  std::vector<std::string> names;
  for (const std::string& path : step.files) names.push_back(std::filesystem::path(path).filename().string());
  return names;
}

// The suffix is what differs between the sites: ".zip" for the corporate files and "_csv.zip" for
// the invoice ones.
std::vector<std::string> DiffNames(const std::vector<std::string>& days, const char* suffix) {
  std::vector<std::string> names;
  for (const std::string& day : days) names.push_back("diff_" + day + suffix);
  return names;
}

// Each test gets the sites in their default state, an empty register folder and a fresh target.
// `Sync` keeps the target and the folder between calls, for runs that build on one another;
// `SyncAfresh` clears both first.
class SyncRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sites' addresses come from the script that starts them. Without them the test ends here
    // and no request is made.
    ASSERT_FALSE(Sites().corporate.empty()) << "run through tests/sync/with_nta_sites.py";
    site_control::Reset();
    folder_ = TestTemporaryPath("pelinor-sync").string();
    // A folder left by a run that broke off would offer its downloads for reuse and change the
    // counts.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  SyncSettings Settings(std::vector<RegisterKind> registers) const {
    SyncSettings settings;
    settings.register_folder = folder_;
    settings.sites = {Sites().corporate, Sites().invoice};
    settings.registers = std::move(registers);
    // Short enough to keep the tests quick. The test of the pause itself sets a longer one.
    settings.pause = 20ms;
    // A stalled download is given up after three seconds, which the stall case waits for.
    settings.http.low_speed_time = 3s;
    settings.http.connect_timeout = 10s;
    return settings;
  }
  SyncReport Sync(std::vector<RegisterKind> registers, std::stop_token stop = {}) {
    return RunSync(Settings(std::move(registers)), target_, stop);
  }
  // One register's sync into an empty folder, the register standing as
  // given (none: empty), the sites in `modes`.
  RegisterSyncOutcome SyncAfresh(const std::string& modes, RegisterKind which, RegisterStanding standing = {}) {
    // Reset comes before Set, since it would otherwise undo the modes just chosen. It also empties
    // the request log, which the tests read after the sync.
    site_control::Reset();
    site_control::Set(modes);
    // With the folder gone no earlier download can be reused. It is not made again here, so the
    // sync has to create what it needs.
    std::filesystem::remove_all(folder_);
    // Drops the recorded steps, the standings, the answer and the progress hook together; the
    // standing asked for is set afterwards for that reason.
    target_ = RecordingTarget();
    target_.standing[which] = std::move(standing);
    return Sync({which}).registers.at(0);
  }

  // Every applied file is byte for byte one the site lists today.
  void ExpectServedFiles(const ApplyStep& step) {
    // Files are matched by size and CRC-32 and not by name, so a file saved with the wrong content
    // is found even if its name is right.
    const std::vector<ListedOnSite> listing = site_control::Listing();
    for (const std::string& path : step.files) {
      const std::string bytes = ReadFile(path);
      const bool served = std::any_of(listing.begin(), listing.end(), [&](const ListedOnSite& listed) {
        return listed.size == bytes.size() && listed.crc32 == Crc32Of(bytes);
      });
      EXPECT_TRUE(served) << path << " is none of the files listed";
    }
  }

  std::string folder_;
  RecordingTarget target_;
};

TEST_F(SyncRunTest, AnEmptyFolderThenTheSameDayAWeekLaterAndTwoMonthsLater) {
  struct Day {
    const char* today;
    PlanReason reason;
    std::vector<std::string> corporate_full, invoice_full;  // the full edition's files
    std::vector<std::string> days;                          // the days of differences after it, oldest first
  };
  // The newest day of differences lies before `today`: on 12 November the last is the 11th. The
  // corporate edition is dated the 30th and the invoice one the 31st, a Saturday, so the same days
  // follow both. In February the 11th is absent, and the list ends on Friday the 12th because
  // today, the 15th, is a Monday.
  const std::vector<Day> story = {
      {"20261112", PlanReason::kNoRegister,
       {"00_zenkoku_all_20261030_01.zip", "00_zenkoku_all_20261030_02.zip"},
       {"h_all_20261031_csv_001.zip", "h_all_20261031_csv_002.zip", "j_all_20261031_csv.zip", "k_all_20261031_csv.zip"},
       {"20261102", "20261104", "20261105", "20261106", "20261109", "20261110", "20261111"}},
      {"20261112", PlanReason::kCurrent, {}, {}, {}},
      {"20261119", PlanReason::kDifferences, {}, {}, {"20261112", "20261113", "20261116", "20261117", "20261118"}},
      {"20270215", PlanReason::kDifferencesTooFew, {"00_zenkoku_all_20270129.zip"},
       {"h_all_20270131_csv_001.zip", "h_all_20270131_csv_002.zip", "j_all_20270131_csv.zip", "k_all_20270131_csv.zip"},
       {"20270201", "20270202", "20270203", "20270204", "20270205", "20270208", "20270209", "20270210", "20270212"}},
  };
  // Gathers the days each register has taken in over the whole story, so that a day handed over
  // again by a later run is noticed.
  std::map<RegisterKind, std::set<std::string>> applied_days;
  for (const Day& day : story) {
    SCOPED_TRACE(day.today);
    site_control::Reset();
    site_control::Set(std::string("today=") + day.today);
    // The steps are cleared for each day while the standing stays, since it is what makes the next
    // run a week or two months behind.
    target_.steps.clear();
    const SyncReport report = Sync({kCorporate, kInvoice});
    ASSERT_EQ(report.registers.size(), 2u);
    for (const RegisterSyncOutcome& outcome : report.registers) {
      const bool corporate = outcome.which == kCorporate;
      SCOPED_TRACE(corporate ? "corporate" : "invoice");
      EXPECT_EQ(outcome.problem.kind, Kind::kNone) << outcome.problem.detail;
      EXPECT_EQ(outcome.plan.reason, day.reason);
      const std::vector<std::string>& full = corporate ? day.corporate_full : day.invoice_full;
      std::vector<ApplyStep> steps;
      for (const ApplyStep& step : target_.steps) {
        // The target records the steps of both registers in one list, so those of this register
        // are picked out first.
        if (step.which == outcome.which) steps.push_back(step);
      }
      if (day.reason == PlanReason::kCurrent) {
        EXPECT_EQ(outcome.result, Result::kCurrent);
        EXPECT_TRUE(steps.empty());
        EXPECT_EQ(outcome.downloaded + outcome.reused, 0u);
        continue;
      }
      EXPECT_EQ(outcome.result, Result::kUpdated);
      // Nothing is reused, as each run needs files the earlier ones did not fetch. On the first
      // day that makes 2 + 7 = 9 corporate files and 4 + 7 = 11 invoice files.
      EXPECT_EQ(outcome.downloaded, full.size() + day.days.size());
      // The full edition is one step and the days together are another, however many files they
      // hold.
      ASSERT_EQ(steps.size(), full.empty() ? 1u : 2u);
      if (!full.empty()) {
        EXPECT_TRUE(steps[0].full);
        std::vector<std::string> names = NamesOf(steps[0]);
        // The order of the parts within the full edition is left open, so the names are sorted to
        // match the table.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, full);
        ExpectServedFiles(steps[0]);
        applied_days[outcome.which].clear();  // the register built anew
      }
      EXPECT_FALSE(steps.back().full);
      // Not sorted, unlike the names above: the days must arrive oldest first, or an older row
      // could overwrite a newer one.
      EXPECT_EQ(NamesOf(steps.back()), DiffNames(day.days, corporate ? ".zip" : "_csv.zip"));
      ExpectServedFiles(steps.back());
      // The register then stands at the last day applied, 20261111 after the first run, and not at
      // the date of the full edition.
      EXPECT_EQ(outcome.date_after, static_cast<std::uint32_t>(std::stoul(day.days.back())));
      for (const std::string& applied : day.days) {
        // `insert` returns false for a day already in the set.
        EXPECT_TRUE(applied_days[outcome.which].insert(applied).second) << applied << " applied twice";
      }
    }
    // A day with nothing newer asks for the days' pages alone.
    if (day.reason == PlanReason::kCurrent) {
      const std::vector<ServedRequest> log = site_control::Log();
      // Two requests for two registers: the listings of full editions were not asked for, and no
      // file was.
      ASSERT_EQ(log.size(), 2u);
      EXPECT_EQ(log[0].path, "/download/sabun/");
      EXPECT_EQ(log[1].path, "/download/sabun");
    }
  }
}

TEST_F(SyncRunTest, TheCorporateSitesUncertainPointsEachWay) {
  // Modes a variant does not mention stay at the site's default, as SyncAfresh resets them before
  // each one.
  const char* const variants[] = {
      "cookie_required=1&token_single_use=1&post_target=index&post_accept=index&disposition=star",
      "cookie_required=0&token_single_use=0&post_target=folder&post_accept=folder&disposition=plain",
      "post_target=relative&post_accept=index&disposition=none",
      "query_params=1&post_target=folder&post_accept=both",
  };
  for (const char* variant : variants) {
    SCOPED_TRACE(variant);
    const RegisterSyncOutcome outcome = SyncAfresh(variant, kCorporate);
    ASSERT_EQ(outcome.result, Result::kUpdated) << static_cast<int>(outcome.problem.kind) << " "
                                                << static_cast<int>(outcome.problem.file_problem);
    // Two files of the full edition and seven days.
    EXPECT_EQ(outcome.downloaded, 9u);
    // Each POST follows a GET of its own page, and sends its cookie.
    const std::vector<ServedRequest> log = site_control::Log();
    int posts = 0;
    for (std::size_t i = 0; i < log.size(); ++i) {
      if (log[i].method != "POST") continue;
      ++posts;
      // Makes the look back at the request before valid; a POST that came first would have no form
      // to come from.
      ASSERT_GT(i, 0u);
      EXPECT_EQ(log[i - 1].method, "GET");
      // The first 16 characters are "/download/zenken" or "/download/sabun/", enough to tell the
      // two pages apart whatever address the form posts to.
      EXPECT_EQ(log[i - 1].path.substr(0, 16), log[i].path.substr(0, 16)) << "the form of another page";
      // Sent in the variant that does not require it too, so the sync does not depend on knowing
      // which way the site behaves.
      EXPECT_FALSE(log[i].cookie.empty());
      // The referrer is the full address of the page whose form is sent.
      EXPECT_EQ(log[i].referer, Sites().corporate + log[i - 1].path);
      EXPECT_NE(log[i].form.find("event=download"), std::string::npos) << log[i].form;
      EXPECT_EQ(log[i].status, 200);
    }
    // One POST for each file, so none had to be tried again.
    EXPECT_EQ(posts, 9);
  }
}

TEST_F(SyncRunTest, TheInvoiceSitesUncertainPointsEachWay) {
  const char* const variants[] = {"disposition=none", "disposition=plain&invoice_params=number",
                                  "invoice_redirect=1&disposition=star"};
  for (const char* variant : variants) {
    SCOPED_TRACE(variant);
    const RegisterSyncOutcome outcome = SyncAfresh(variant, kInvoice);
    ASSERT_EQ(outcome.result, Result::kUpdated) << static_cast<int>(outcome.problem.kind) << " "
                                                << static_cast<int>(outcome.problem.file_problem) << " "
                                                << outcome.problem.detail;
    // Four files of the full edition and seven days.
    EXPECT_EQ(outcome.downloaded, 11u);
    for (const ServedRequest& served : site_control::Log()) {
      EXPECT_EQ(served.method, "GET");
      if (served.path.ends_with("/dlfile")) {
        // Format code 01 is the CSV one, and it stays in the query in the variant that changes the
        // parameters as well.
        EXPECT_NE(served.query.find("type=01"), std::string::npos);
      }
    }
  }
}

TEST_F(SyncRunTest, OneRequestAtATimeWithThePauseBetweenAndTheProgramsName) {
  SyncSettings settings = Settings({kCorporate, kInvoice});
  settings.pause = 300ms;
  site_control::Set("today=20261119");
  // With `today` at 19 November, a register of the 11th lacks five days, 12, 13, 16, 17 and 18,
  // and needs no full edition.
  target_.standing[kCorporate] = {true, 20261111, {}};
  target_.standing[kInvoice] = {true, 20261111, {}};
  const SyncReport report = RunSync(settings, target_);
  ASSERT_EQ(report.registers.at(0).result, Result::kUpdated);
  ASSERT_EQ(report.registers.at(1).result, Result::kUpdated);
  std::vector<ServedRequest> log = site_control::Log();
  // The corporate site: its page, then a form for each file (the first
  // from the page already read); the invoice site: its page and the files.
  ASSERT_EQ(log.size(), (1u + 5u + 4u) + (1u + 5u));
  // Sorted by start, so that neighbours in the list are neighbours in time and the next loop can
  // measure the gaps.
  std::sort(log.begin(), log.end(), [](const ServedRequest& a, const ServedRequest& b) { return a.start < b.start; });
  for (std::size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].user_agent, SyncUserAgent());
    if (i > 0) {
      // Measured from the end of one request to the start of the next, and over the change from
      // one site to the other as well. The 0.29 leaves 10 ms for clocks that differ slightly from
      // the 300 ms asked for.
      EXPECT_GE(log[i].start - log[i - 1].end, 0.29) << log[i].path << " began too soon";
    }
  }
  EXPECT_TRUE(SyncUserAgent().starts_with("Pelinor/1.")) << SyncUserAgent();
  // The site itself turns away a request that names no program.
  EXPECT_EQ(RawGet(Sites().invoice, "/download/sabun", false).status, 403);
  // The same address with and without a program's name, which shows that the refusal above comes
  // from the name alone.
  EXPECT_EQ(RawGet(Sites().invoice, "/download/sabun", true).status, 200);
}

TEST_F(SyncRunTest, MisbehavioursAreRefusedWithNothingApplied) {
  // What a case leaves out stays at none, and the loop compares it all the same, so a failure must
  // not report a cause that does not belong to it.
  struct Case {
    const char* modes;
    RegisterKind which;
    Kind kind;
    HttpError http = HttpError::kNone;
    ListingPart part = ListingPart::kNone;
    FileProblem file_problem = FileProblem::kNone;
  };
  // The kind says what the user is told, and the other fields say why. A rejected token shows as a
  // web page where a zip was expected. Maintenance is recognised both with `maintenance=1` and
  // with `maintenance=200`. The wrong-date cases use a register that lacks days only, so it is a
  // difference file that fails its check.
  const Case cases[] = {
      {"reject_token=1", kCorporate, Kind::kFileRefused, HttpError::kNone, ListingPart::kNone, FileProblem::kHtmlPage},
      {"cut=1", kCorporate, Kind::kConnection, HttpError::kCutShort},
      {"cut=1", kInvoice, Kind::kConnection, HttpError::kCutShort},
      {"stall=1", kInvoice, Kind::kConnection, HttpError::kStalled},
      {"maintenance=1", kCorporate, Kind::kMaintenance, HttpError::kNone, ListingPart::kMaintenance},
      {"maintenance=200", kCorporate, Kind::kMaintenance, HttpError::kNone, ListingPart::kMaintenance},
      {"maintenance=200", kInvoice, Kind::kMaintenance, HttpError::kNone, ListingPart::kMaintenance},
      {"shape=other", kCorporate, Kind::kPageUnreadable, HttpError::kNone, ListingPart::kSection},
      {"shape=other", kInvoice, Kind::kPageUnreadable, HttpError::kNone, ListingPart::kDifferenceTable},
      {"today=20261119&wrong_date=1", kCorporate, Kind::kFileRefused, HttpError::kNone, ListingPart::kNone,
       FileProblem::kUnexpectedDate},
      {"today=20261119&wrong_date=1", kInvoice, Kind::kFileRefused, HttpError::kNone, ListingPart::kNone,
       FileProblem::kUnexpectedDate},
      {"renumber=1", kCorporate, Kind::kListingChanged},
      {"window=3", kCorporate, Kind::kNoWayForward},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.modes) + (c.which == kCorporate ? " corporate" : " invoice"));
    // On 2026-11-19 a register of 2026-11-11 needs days only.
    const bool days_only = std::string(c.modes).find("today=20261119") != std::string::npos;
    const RegisterSyncOutcome outcome =
        SyncAfresh(c.modes, c.which, days_only ? RegisterStanding{true, 20261111, {}} : RegisterStanding{});
    EXPECT_EQ(outcome.result, Result::kFailed);
    EXPECT_EQ(outcome.problem.kind, c.kind) << outcome.problem.detail;
    EXPECT_EQ(outcome.problem.http, c.http) << outcome.problem.detail;
    EXPECT_EQ(outcome.problem.part, c.part);
    EXPECT_EQ(outcome.problem.file_problem, c.file_problem) << outcome.problem.detail;
    // Steps are handed over after the downloads are complete and checked, so a fault in one file
    // leaves the register as it was.
    EXPECT_TRUE(target_.steps.empty()) << "a step was applied";
  }
  // A rejected token is tried once more with a fresh page, then given up.
  SyncAfresh("reject_token=1", kCorporate);
  // SyncAfresh has emptied the log, so it holds this run alone: the days' page, then page and form
  // twice for the same file. The second page is fetched because the token comes with it.
  std::vector<std::string> methods;
  for (const ServedRequest& served : site_control::Log()) methods.push_back(served.method + " " + served.path);
  EXPECT_EQ(methods, (std::vector<std::string>{"GET /download/sabun/", "GET /download/zenken/",
                                               "POST /download/zenken/index.html", "GET /download/zenken/",
                                               "POST /download/zenken/index.html"}));
}

TEST_F(SyncRunTest, AServerThatIsDownIsSaidSo) {
  SyncSettings settings = Settings({kCorporate, kInvoice});
  // Nothing is expected to listen on port 1, so the connection is turned down at once and no
  // timeout has to pass.
  settings.sites = {"http://127.0.0.1:1", "http://127.0.0.1:1"};
  const SyncReport report = RunSync(settings, target_);
  // Both registers are tried and report for themselves; the failure of the first does not end the
  // run.
  for (const RegisterSyncOutcome& outcome : report.registers) {
    EXPECT_EQ(outcome.result, Result::kFailed);
    EXPECT_EQ(outcome.problem.kind, Kind::kConnection);
    EXPECT_EQ(outcome.problem.http, HttpError::kCannotConnect) << outcome.problem.detail;
  }
  // Plain http is accepted for the local address above, which gets as far as connecting, but for a
  // host elsewhere it is refused before a connection is made.
  settings.sites = {"http://www.houjin-bangou.nta.go.jp", kInvoiceSite};
  const SyncReport plain = RunSync(settings, target_);
  EXPECT_EQ(plain.registers.at(0).problem.kind, Kind::kBadAddress);
  EXPECT_EQ(plain.registers.at(0).problem.http, HttpError::kPlainHttpRefused);
  EXPECT_TRUE(target_.steps.empty());
}

TEST_F(SyncRunTest, AnInterruptedRunsCompleteFilesAreReused) {
  for (const RegisterKind which : {kCorporate, kInvoice}) {
    SCOPED_TRACE(which == kCorporate ? "corporate" : "invoice");
    // Each register starts with no standing and no downloads, so what the other left cannot be
    // counted as reused.
    site_control::Reset();
    std::filesystem::remove_all(folder_);
    target_ = RecordingTarget();
    // Stopped while the third file downloads.
    std::stop_source stop;
    // The hook refers to `stop`, which lasts for one turn of the loop. It is taken off again
    // before the next sync, and the target is replaced when the next turn begins.
    target_.on_progress = [&](const SyncProgress& progress) {
      // Files are counted from 1, so two are complete when the third begins.
      if (progress.file == 3 && progress.stage == SyncProgress::Stage::kDownloading) stop.request_stop();
    };
    const RegisterSyncOutcome stopped = Sync({which}, stop.get_token()).registers.at(0);
    EXPECT_EQ(stopped.result, Result::kStopped);
    EXPECT_EQ(stopped.downloaded, 2u);
    // For the corporate site those two are the whole full edition, and still it is not applied:
    // the steps wait for the days as well.
    EXPECT_TRUE(target_.steps.empty());
    // A file cut short on the next run is not kept either.
    site_control::Set("cut=1");
    target_.on_progress = nullptr;
    const RegisterSyncOutcome cut = Sync({which}).registers.at(0);
    EXPECT_EQ(cut.problem.http, HttpError::kCutShort);
    // The two complete files are taken from the folder without a request, and the cut falls on the
    // third, which is why nothing counts as downloaded.
    EXPECT_EQ(cut.reused, 2u);
    EXPECT_EQ(cut.downloaded, 0u);
    // The run after reuses the two and downloads the rest.
    site_control::Reset();
    const RegisterSyncOutcome resumed = Sync({which}).registers.at(0);
    ASSERT_EQ(resumed.result, Result::kUpdated);
    EXPECT_EQ(resumed.reused, 2u);
    // Nine less two is seven for the corporate site, eleven less two is nine for the invoice one.
    EXPECT_EQ(resumed.downloaded, (which == kCorporate ? 9u : 11u) - 2u);
    const std::vector<ApplyStep>& steps = target_.steps;
    // The two failed runs added nothing to the list, so these are the full edition and the days of
    // the last run.
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].files.size(), which == kCorporate ? 2u : 4u);
    // No .part is left, and each file has its signature beside it.
    const std::string downloads = folder_ + "/downloads/" + (which == kCorporate ? "corporate" : "invoice");
    std::size_t signatures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(downloads)) {
      const std::string name = entry.path().filename().string();
      EXPECT_FALSE(name.ends_with(".part")) << name;
      // Adds 1 for a name with this ending, as true converts to 1.
      signatures += name.ends_with(".csv.asc");
    }
    // The reused files count here too, so their signatures were kept from the first run.
    EXPECT_EQ(signatures, resumed.downloaded + resumed.reused);
  }
}

TEST_F(SyncRunTest, ADryRunPlansAndDownloadsNothing) {
  SyncSettings settings = Settings({kCorporate, kInvoice});
  settings.dry_run = true;
  const SyncReport report = RunSync(settings, target_);
  const RegisterSyncOutcome& corporate = report.registers.at(0);
  EXPECT_EQ(corporate.result, Result::kPlanned);
  EXPECT_TRUE(corporate.plan.full);
  // The size on the next line is the text of the listing, the sole source for it while nothing is
  // downloaded.
  ASSERT_EQ(corporate.plan.edition.files.size(), 2u);
  EXPECT_EQ(corporate.plan.edition.files[0].size_text, "100KB");
  EXPECT_EQ(corporate.plan.edition.date, 20261030u);
  EXPECT_EQ(corporate.plan.differences.size(), 7u);
  const RegisterSyncOutcome& invoice = report.registers.at(1);
  EXPECT_EQ(invoice.result, Result::kPlanned);
  EXPECT_EQ(invoice.plan.edition.files.size(), 4u);
  // The invoice page does not give the edition's date, and a dry run does not fetch the files that
  // would, so the days cannot be narrowed down.
  EXPECT_TRUE(invoice.plan.differences_await_edition_date);
  EXPECT_TRUE(target_.steps.empty());
  for (const ServedRequest& served : site_control::Log()) EXPECT_EQ(served.method, "GET") << served.path;
  // The page of days and the page of full editions on each of the two sites.
  EXPECT_EQ(site_control::Log().size(), 4u);
  // The folder for downloads is not created either, so a dry run leaves no trace on disk.
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/downloads"));
}

TEST_F(SyncRunTest, ARefusedStepLeavesTheRestUndone) {
  target_.answer = ApplyResult::kRefused;
  const RegisterSyncOutcome outcome = Sync({kCorporate}).registers.at(0);
  EXPECT_EQ(outcome.result, Result::kFailed);
  EXPECT_EQ(outcome.problem.kind, Kind::kApplyRefused);
  // The days were ready as well, but they build on the full edition, so they are not handed over
  // once it is refused.
  ASSERT_EQ(target_.steps.size(), 1u);
  EXPECT_TRUE(target_.steps[0].full);
  // The refusal left the standing alone, so the date read afterwards is the one from before.
  EXPECT_EQ(outcome.date_after, outcome.date_before);
}

TEST_F(SyncRunTest, ProgressCountsTheFilesAndTheirBytes) {
  Sync({kInvoice});
  ASSERT_FALSE(target_.seen.empty());
  // The days after the full edition are known once its files are read:
  // the count of files may shrink then, never grow.
  std::uint64_t last = 0;
  // The count starts at the largest value there is, so that the first report passes the comparison
  // and sets the real limit.
  std::size_t files = 0, count = SIZE_MAX;
  for (const SyncProgress& progress : target_.seen) {
    // While a listing is read the number of files is not settled yet, so these reports are left
    // out.
    if (progress.stage == SyncProgress::Stage::kReadingListing) continue;
    EXPECT_LE(progress.files, count);
    EXPECT_LE(progress.file, progress.files);
    count = progress.files;
    // The bytes run on over the whole sync and do not start again with each file.
    EXPECT_GE(progress.bytes, last);
    last = progress.bytes;
    files = std::max(files, progress.file);
  }
  // The last count is the four files of the full edition and the seven days after it, and `files`
  // shows that the eleventh was reached.
  EXPECT_EQ(count, 11u);
  EXPECT_EQ(files, 11u);
  EXPECT_EQ(target_.seen.back().stage, SyncProgress::Stage::kApplying);
  // The total is exact by the end, although the listing gives sizes in rounded form.
  EXPECT_EQ(target_.seen.back().bytes, target_.seen.back().total);
  std::uint64_t served = 0;
  for (const ServedRequest& request : site_control::Log()) {
    if (request.path.ends_with("dlfile")) served += request.sent;
  }
  // The bytes reported are those the site sent for the files alone; the listing pages are not
  // counted.
  EXPECT_EQ(last, served);
}

}  // namespace
