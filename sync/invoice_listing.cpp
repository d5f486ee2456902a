/*
 * Turns the invoice site's two download pages into lists of files. Both readers take the page's
 * links from DownloadLinks, check each call's arguments, and only then let FileOf index into them.
 * The first thing that does not read ends the reading and is put in `problem`; what was read until
 * then is still returned, so a caller must look at `problem` before using the result.
 */
#include "sync/invoice_listing.h"

#include <set>

#include "sync/html_scan.h"
#include "sync/page_parts.h"

namespace {

// The format is the last argument in both shapes of call: ("5075", "2", "01") gives kind "2" and
// format "01", while ("5075", "01") leaves the kind empty. The list must not be empty.
ListedFile FileOf(const PageLink& link) {
  ListedFile file;
  file.number = link.arguments[0];
  file.format_code = link.arguments.back();
  if (link.arguments.size() == 3) file.person_kind = link.arguments[1];
  file.size_text = SizeText(link.text);
  file.approximate_bytes = ApproximateBytes(file.size_text);
  return file;
}

}  // namespace

InvoiceFullPage ReadInvoiceFullPage(const std::string& html, ListingProblem& problem) {
  InvoiceFullPage page;
  problem = {};
  const HtmlElement* table = nullptr;
  // Held in a variable because `table` points into it until the links are read.
  const std::vector<HtmlElement> tables = FindElements(html, "table");
  for (const HtmlElement& element : tables) {
    if (element.Attribute("id") == "DLtableCsv") table = &element;
  }
  if (table == nullptr) {
    problem = {LooksLikeMaintenance(html) ? ListingPart::kMaintenance : ListingPart::kCsvTable, {}};
    return page;
  }
  std::set<std::string> kinds;
  for (const PageLink& link : DownloadLinks(table->inner)) {
    if (link.arguments.size() != 3 || !AllDigits(link.arguments[0]) || !AllDigits(link.arguments[2])) {
      problem = {ListingPart::kFileNumber, CallText(link.arguments)};
      return page;
    }
    if (link.arguments[1] != "1" && link.arguments[1] != "2" && link.arguments[1] != "3") {
      problem = {ListingPart::kPersonKind, CallText(link.arguments)};
      return page;
    }
    kinds.insert(link.arguments[1]);
    page.edition.files.push_back(FileOf(link));
  }
  // Individuals (1), corporations (2) and associations (3): a table without
  // one of them would leave a register without them.
  for (const char* kind : {"1", "2", "3"}) {
    if (!kinds.contains(kind)) {
      problem = {ListingPart::kKindMissing, kind};
      return page;
    }
  }
  const std::vector<std::uint32_t> dates = UpdateDates(HtmlText(html));
  if (!dates.empty()) page.edition.published = dates.front();
  return page;
}

InvoiceDifferencePage ReadInvoiceDifferencePage(const std::string& html, ListingProblem& problem) {
  InvoiceDifferencePage page;
  problem = {};
  // A day's CSV file: a call with the number and the format "01".
  const RowFiles csv_files = [](std::string_view row, std::vector<ListedFile>& files, ListingProblem& found) {
    for (const PageLink& link : DownloadLinks(row)) {
      if (link.arguments.size() != 2 || !AllDigits(link.arguments[0])) {
        found = {ListingPart::kFileNumber, CallText(link.arguments)};
        return false;
      }
      if (link.arguments[1] == kInvoiceCsvFormat) files.push_back(FileOf(link));
    }
    return true;
  };
  page.days = ReadDays(html, csv_files, problem);
  // ReadDays also reports kDifferenceTable for a day listed twice, but then the earlier one is in
  // `days`; the empty check keeps that case from being called maintenance.
  if (page.days.empty() && problem.part == ListingPart::kDifferenceTable && LooksLikeMaintenance(html)) {
    problem = {ListingPart::kMaintenance, {}};
  }
  return page;
}
