/*
 * Turns the outcome of a register sync into message lines, taking its wording from Messages and
 * keeping no state of its own. SyncOutcomeLines branches on the result; for a failure it calls
 * ProblemWords, which picks a sentence by problem kind and fills it through the helpers for
 * connection errors, page parts and refused files. SiteAddressProblem shares the connection
 * wording, so an address that CheckAddress turns down reads the same there as in a failed sync.
 */
#include "sync_words.h"

#include <cstdio>

#include "register_problem_words.h"
#include "register/row_fields.h"

namespace {

using Result = RegisterSyncOutcome::Result;
using Kind = SyncProblem::Kind;

// "12 KB" under a megabyte, "1.2 MB" from one.
std::string SizeText(std::uint64_t bytes) {
  // Room enough for any 64-bit count: the largest comes out as 18446744073709.6 MB, 19 characters.
  char text[32];
  if (bytes < 1000000) {
    // Rounds up to whole units of 1000 bytes, so a file of 1 byte shows as 1 KB and not 0 KB;
    // 12,001 bytes give 13 KB, and 999,999 give 1000 KB.
    std::snprintf(text, sizeof text, "%llu KB", static_cast<unsigned long long>((bytes + 999) / 1000));
  } else {
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
  }
  return text;
}

std::string_view HttpErrorText(HttpError error, const Messages& m) {
  switch (error) {
    case HttpError::kBadAddress: return m.http_bad_address;
    case HttpError::kPlainHttpRefused: return m.http_plain_refused;
    case HttpError::kRedirectElsewhere: return m.http_redirect_elsewhere;
    case HttpError::kTooManyRedirects: return m.http_too_many_redirects;
    case HttpError::kCannotResolve: return m.http_cannot_resolve;
    case HttpError::kCannotConnect: return m.http_cannot_connect;
    case HttpError::kProxy: return m.http_proxy;
    case HttpError::kTls: return m.http_tls;
    case HttpError::kConnectTimeout: return m.http_connect_timeout;
    case HttpError::kStalled: return m.http_stalled;
    case HttpError::kCutShort: return m.http_cut_short;
    case HttpError::kTooLarge: return m.http_too_large;
    case HttpError::kCannotWriteFile: return m.http_cannot_write;
    case HttpError::kStopped: return m.sync_stopped;
    // Both take the general failure text below. Since kNone gets it too, a caller must test for
    // kNone first where no error means no message, as SiteAddressProblem does.
    case HttpError::kNone:
    case HttpError::kOther: break;
  }
  return m.http_failed;
}

std::string_view PartText(ListingPart part, const Messages& m) {
  switch (part) {
    case ListingPart::kMaintenance: return m.part_maintenance;
    case ListingPart::kForm: return m.part_form;
    case ListingPart::kToken: return m.part_token;
    case ListingPart::kFormAddress: return m.part_form_address;
    case ListingPart::kSection: return m.part_section;
    case ListingPart::kUpdateDate: return m.part_update_date;
    case ListingPart::kNationalRow: return m.part_national_row;
    case ListingPart::kDifferenceTable: return m.part_difference_table;
    case ListingPart::kDifferenceDate: return m.part_difference_date;
    case ListingPart::kFileNumber: return m.part_file_number;
    case ListingPart::kCsvTable: return m.part_csv_table;
    case ListingPart::kPersonKind: return m.part_person_kind;
    case ListingPart::kKindMissing: return m.part_kind_missing;
    // No part named: the text is empty, and the pattern that takes it is filled with nothing
    // there.
    case ListingPart::kNone: break;
  }
  return {};
}

std::string FileProblemText(const SyncProblem& problem, const Messages& m) {
  switch (problem.file_problem) {
    case FileProblem::kHtmlPage: return std::string(m.file_html_page);
    case FileProblem::kMaintenancePage: return std::string(m.file_maintenance);
    case FileProblem::kNotZip: return std::string(m.file_not_zip);
    case FileProblem::kDamaged:
      // Two patterns are filled, the inner one first: the damage text takes the entry's name from
      // the detail, and the result goes into the sentence about a damaged file.
      return Format(m.file_damaged, {Format(ZipDamageText(problem.damage, m), {problem.detail})});
    case FileProblem::kUnexpectedEntries: return Format(m.file_entries, {problem.detail});
    case FileProblem::kUnexpectedName: return Format(m.file_name, {problem.detail});
    case FileProblem::kUnexpectedDate: return Format(m.file_date, {problem.detail});
    case FileProblem::kCannotRead: return Format(m.file_unreadable, {problem.detail});
    case FileProblem::kNone: break;
  }
  return std::string(m.http_failed);
}

// Puts one problem as a sentence. Which fields of the problem are read depends on its kind: http
// for connection errors, status for HTTP answers, part for unreadable pages, file and file_problem
// for refused files.
std::string ProblemWords(const SyncProblem& problem, const SiteAddresses& sites, const RegisterPlace& place,
                         const Messages& m) {
  // The two invoice pages are on a site of their own; every other page value is looked up under
  // the corporate address.
  const bool invoice_page =
      problem.page == ListingPage::kInvoiceFull || problem.page == ListingPage::kInvoiceDifferences;
  const std::string page = ListingAddress(invoice_page ? sites.invoice : sites.corporate, problem.page);
  switch (problem.kind) {
    // The same pattern as for a failed connection, but with the problem's detail where that one
    // names the listing page.
    case Kind::kBadAddress: return Format(m.sync_connection, {problem.detail, HttpErrorText(problem.http, m)});
    case Kind::kDownloadsFolder: return Format(m.sync_downloads_folder, {problem.detail});
    case Kind::kConnection: {
      std::string how(HttpErrorText(problem.http, m));
      // The detail is optional, and the brackets are added only with it, so that no empty pair is
      // shown.
      if (!problem.detail.empty()) how += " (" + problem.detail + ")";
      return Format(m.sync_connection, {page, how});
    }
    case Kind::kHttpStatus: return Format(m.sync_http_status, {page, std::to_string(problem.status)});
    case Kind::kPageUnreadable: return Format(m.sync_page_unreadable, {page, PartText(problem.part, m)});
    case Kind::kMaintenance: return Format(m.sync_maintenance, {page});
    // The place chooses between two wordings, as the next step differs between the command line
    // and the window.
    case Kind::kListingChanged: return std::string(place.Words(m.sync_listing_changed, m.sync_listing_changed_window));
    case Kind::kFileRefused: return Format(m.sync_file_refused, {page, problem.file, FileProblemText(problem, m)});
    case Kind::kCannotKeep: return Format(m.sync_cannot_keep, {problem.detail});
    case Kind::kNoWayForward: return std::string(m.sync_no_way_forward);
    case Kind::kApplyRefused: return std::string(m.sync_apply_refused);
    case Kind::kStopped: return std::string(m.sync_stopped);
    case Kind::kNone: break;
  }
  return {};
}

// " (zip 63KB)" where the page gives a size.
std::string SizeNote(const ListedFile& file) { return file.size_text.empty() ? "" : " (" + file.size_text + ")"; }

}  // namespace

std::string_view RegisterName(RegisterKind which, const Messages& m) {
  return which == RegisterKind::kInvoiceIssuers ? m.sync_invoice_register : m.sync_corporate_register;
}

std::string SiteAddressProblem(const std::string& address, const Messages& m) {
  const HttpError error = CheckAddress(address);
  return error == HttpError::kNone ? std::string() : std::string(HttpErrorText(error, m));
}

std::vector<std::string> SyncOutcomeLines(const RegisterSyncOutcome& outcome, const SiteAddresses& sites,
                                          const std::vector<std::string>& refusal, const RegisterPlace& place,
                                          const Messages& m, bool& failed) {
  const std::string name(RegisterName(outcome.which, m));
  std::vector<std::string> lines;
  // Set on every call, so a value left from an earlier register does not carry over; only the
  // failed and stopped results turn it true.
  failed = false;
  switch (outcome.result) {
    case Result::kCurrent:
      lines.push_back(Format(m.sync_current, {name, DateText(outcome.date_after)}));
      break;
    case Result::kUpdated:
      // A full import replaces the whole edition, so its line gives only the date reached; an
      // update by differences gives the dates before and after.
      if (outcome.plan.full) {
        lines.push_back(Format(m.sync_imported, {name, DateText(outcome.date_after), std::to_string(outcome.downloaded),
                                                 SizeText(outcome.bytes_downloaded)}));
      } else {
        lines.push_back(Format(m.sync_updated, {name, DateText(outcome.date_before), DateText(outcome.date_after),
                                                std::to_string(outcome.downloaded), SizeText(outcome.bytes_downloaded)}));
      }
      break;
    case Result::kPlanned: {
      const SyncPlan& plan = outcome.plan;
      std::size_t files = 0;
      std::uint64_t bytes = 0;
      bool sized = true;
      // The files' lines wait here, because the headline that goes above them needs the count and
      // total that the loops are still gathering.
      std::vector<std::string> below;
      const auto count = [&](const ListedFile& file) {
        ++files;
        // One file without a size is enough to drop the total from the headline: a sum of the
        // others would understate the download.
        if (file.approximate_bytes) bytes += *file.approximate_bytes;
        else sized = false;
      };
      if (plan.full) {
        for (const ListedFile& file : plan.edition.files) {
          count(file);
          // A date of 0 means the edition has none of its own; the line then gives the day it was
          // published, in a different wording.
          below.push_back(plan.edition.date != 0
                              ? Format(m.sync_planned_full, {DateText(plan.edition.date), file.number, SizeNote(file)})
                              : Format(m.sync_planned_full_published,
                                       {DateText(plan.edition.published), file.number, SizeNote(file)}));
        }
      }
      // Not an else to the full edition: a plan may hold both, and then the differences are listed
      // after it and counted in the same totals.
      for (const ListedDay& day : plan.differences) {
        for (const ListedFile& file : day.files) {
          count(file);
          below.push_back(Format(m.sync_planned_day, {DateText(day.date), file.number, SizeNote(file)}));
        }
      }
      // The note joins up to two pieces, the size and the starting date, and stays empty when
      // neither is known. With no files the total is 0, so no size is given.
      std::string note = sized && bytes > 0 ? Format(m.sync_planned_size, {SizeText(bytes)}) : "";
      if (outcome.date_before != 0) note += Format(m.sync_planned_from, {DateText(outcome.date_before)});
      lines.push_back(Format(m.sync_planned, {name, std::to_string(files), note}));
      if (plan.reason == PlanReason::kDifferencesTooFew) {
        lines.push_back(Format(m.sync_too_few_days, {name, DateText(outcome.date_before)}));
      }
      lines.insert(lines.end(), below.begin(), below.end());
      break;
    }
    case Result::kFailed:
    case Result::kStopped: {
      failed = true;
      // The import's own lines come first, since the sentence for this kind only says that
      // applying was refused and carries no detail.
      if (outcome.problem.kind == Kind::kApplyRefused) lines.insert(lines.end(), refusal.begin(), refusal.end());
      std::string stands;
      // Tested before the check for 0, so a register that began empty and got part of the way is
      // reported with the date it reached, not as still having none.
      if (outcome.date_after != outcome.date_before) stands = Format(m.sync_partly, {DateText(outcome.date_after)});
      else if (outcome.date_before != 0) stands = Format(m.sync_stays, {DateText(outcome.date_before)});
      else stands = std::string(m.sync_stays_none);
      lines.push_back(Format(m.sync_failed, {name, ProblemWords(outcome.problem, sites, place, m), stands}));
      break;
    }
  }
  return lines;
}
