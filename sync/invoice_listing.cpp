#include "sync/invoice_listing.h"

#include <set>

#include "sync/html_scan.h"
#include "sync/page_parts.h"

namespace {

std::string Shown(const std::vector<std::string>& arguments) {
  std::string shown;
  for (const std::string& argument : arguments) shown += (shown.empty() ? "" : ",") + argument;
  return "doDownload(" + shown + ")";
}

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
      problem = {ListingPart::kFileNumber, Shown(link.arguments)};
      return page;
    }
    if (link.arguments[1] != "1" && link.arguments[1] != "2" && link.arguments[1] != "3") {
      problem = {ListingPart::kPersonKind, Shown(link.arguments)};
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
  std::set<std::uint32_t> seen;
  for (const HtmlElement& row : FindElements(html, "tr", {"tr", "table"})) {
    ListedDay day;
    for (const PageLink& link : DownloadLinks(row.inner)) {
      if (link.arguments.size() != 2 || !AllDigits(link.arguments[0])) {
        problem = {ListingPart::kFileNumber, Shown(link.arguments)};
        return page;
      }
      if (link.arguments[1] == kInvoiceCsvFormat) day.files.push_back(FileOf(link));
    }
    if (day.files.empty()) continue;  // a heading row, or another format's
    const std::vector<HtmlElement> headings = FindElements(row.inner, "th", {"td", "th"});
    const std::string date_text = headings.empty() ? std::string() : HtmlText(headings[0].inner);
    const std::optional<std::uint32_t> date = PageDate(date_text);
    if (!date) {
      problem = {ListingPart::kDifferenceDate, date_text};
      return page;
    }
    if (!seen.insert(*date).second) {
      problem = {ListingPart::kDifferenceTable, date_text};
      return page;
    }
    day.date = *date;
    page.days.push_back(std::move(day));
  }
  if (page.days.empty()) {
    problem = {LooksLikeMaintenance(html) ? ListingPart::kMaintenance : ListingPart::kDifferenceTable, {}};
  }
  return page;
}
