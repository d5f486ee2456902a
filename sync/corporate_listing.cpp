/*
 * Turns the HTML of the two kinds of download page into a form to send back and the files to ask
 * for with it. Both readers clear `problem`, then run ReadForm and ReadSection and stop at the
 * first step that fails, so a page returned with a problem is only partly filled. The section is a
 * view into the caller's `html`, not a copy. The full page then reads regions from its dl lists,
 * the difference page reads days through ReadDays, and ReadFiles applies the same rule to the
 * links of both.
 */
#include "sync/corporate_listing.h"

#include <algorithm>

#include "sync/html_scan.h"
#include "sync/page_parts.h"

namespace {

constexpr const char* kFileField = "selDlFileNo";

bool NamesToken(const std::string& name) {
  std::string lower = name;
  for (char& c : lower) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return lower.find("token") != std::string::npos;
}

// The form whose hidden fields include selDlFileNo.
bool ReadForm(const std::string& html, DownloadForm& form, ListingProblem& problem) {
  // The first form with the file field decides: if it lacks a token the page fails at once, and
  // later forms are not tried.
  for (const HtmlElement& element : FindElements(html, "form")) {
    FormFields fields;
    bool file_field = false, token = false;
    for (const HtmlElement& input : FindElements(element.inner, "input")) {
      std::string type = input.Attribute("type").value_or("");
      for (char& c : type) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
      const std::optional<std::string> name = input.Attribute("name");
      if (type != "hidden" || !name || name->empty()) continue;
      const std::string value = input.Attribute("value").value_or("");
      file_field = file_field || *name == kFileField;
      // A token field with an empty value does not count, so such a page fails here rather than at
      // the download.
      token = token || (NamesToken(*name) && !value.empty());
      fields.emplace_back(*name, value);
    }
    if (!file_field) continue;
    if (!token) {
      problem = {ListingPart::kToken, {}};
      return false;
    }
    std::string method = element.Attribute("method").value_or("get");
    for (char& c : method) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    form = {element.Attribute("action").value_or(""), method == "post", std::move(fields)};
    return true;
  }
  // Asked only after no form matched, so a working page that merely mentions maintenance still
  // reads.
  problem = {LooksLikeMaintenance(html) ? ListingPart::kMaintenance : ListingPart::kForm, {}};
  return false;
}

bool ReadSection(const std::string& html, std::string_view& section, ListingProblem& problem) {
  const std::optional<std::string_view> found = SectionAfter(html, "h2", kCorporateSection);
  if (!found) {
    problem = {ListingPart::kSection, kCorporateSection};
    return false;
  }
  section = *found;
  return true;
}

// The files of the links in `html`: every call with one argument, a number.
bool ReadFiles(std::string_view html, std::vector<ListedFile>& files, ListingProblem& problem) {
  for (const PageLink& link : DownloadLinks(html)) {
    // One link of another shape fails the whole page; skipping it would silently drop a file.
    if (link.arguments.size() != 1 || !AllDigits(link.arguments[0])) {
      problem = {ListingPart::kFileNumber, CallText(link.arguments)};
      return false;
    }
    ListedFile file;
    file.number = link.arguments[0];
    file.size_text = SizeText(link.text);
    file.approximate_bytes = ApproximateBytes(file.size_text);
    files.push_back(std::move(file));
  }
  return true;
}

}  // namespace

FormFields DownloadForm::FieldsFor(const std::string& number) const {
  // Works on a copy, so the fields read from one page serve for several files.
  FormFields sent = fields;
  for (auto& [name, value] : sent) {
    if (name == kFileField) value = number;
  }
  return sent;
}

CorporateFullPage ReadCorporateFullPage(const std::string& html, ListingProblem& problem) {
  CorporateFullPage page;
  problem = {};
  std::string_view section;
  if (!ReadForm(html, page.form, problem) || !ReadSection(html, section, problem)) return page;

  // The edition's date: 「…更新」 in the section, else the one date the
  // whole page gives so.
  std::vector<std::uint32_t> dates = UpdateDates(HtmlText(section));
  if (dates.empty()) dates = UpdateDates(HtmlText(html));
  std::sort(dates.begin(), dates.end());
  // The same date given twice is one date. unique drops only equal neighbours, hence the sort:
  // 20240131 twice passes, 20240131 with 20240229 does not.
  dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
  if (dates.size() != 1) {
    problem = {ListingPart::kUpdateDate, dates.empty() ? "" : "several dates"};
    return page;
  }
  page.edition.date = dates[0];

  for (const HtmlElement& list : FindElements(section, "dl")) {
    // A dt or dd may lack its end tag, so each also ends where the other kind or a dl tag begins.
    const std::vector<HtmlElement> terms = FindElements(list.inner, "dt", {"dd", "dl"});
    const std::vector<HtmlElement> descriptions = FindElements(list.inner, "dd", {"dt", "dl"});
    if (terms.size() != 1) continue;
    CorporateRegion region{HtmlText(terms[0].inner), {}};
    for (const HtmlElement& description : descriptions) {
      if (!ReadFiles(description.inner, region.files, problem)) return page;
    }
    // A region without links is left out, so a 全国 row with none ends as kNationalRow below.
    if (!region.files.empty()) page.regions.push_back(std::move(region));
  }
  const auto national = std::find_if(page.regions.begin(), page.regions.end(),
                                     [](const CorporateRegion& region) { return region.label == "全国"; });
  if (national == page.regions.end()) {
    problem = {ListingPart::kNationalRow, {}};
    return page;
  }
  page.edition.files = national->files;
  return page;
}

CorporateDifferencePage ReadCorporateDifferencePage(const std::string& html, ListingProblem& problem) {
  CorporateDifferencePage page;
  problem = {};
  std::string_view section;
  if (!ReadForm(html, page.form, problem) || !ReadSection(html, section, problem)) return page;
  page.days = ReadDays(section, ReadFiles, problem);
  return page;
}
