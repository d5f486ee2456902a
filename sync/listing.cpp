/*
 * Holds the page-reading steps that both sites' readers share: download links, sizes, dates and
 * the rows of a table of days. ReadDays walks the rows and leaves the files of each to the
 * caller's function, which can build on DownloadLinks, SizeText and ApproximateBytes; the row's
 * date goes through PageDate. The functions keep no state between calls.
 */
#include "sync/listing.h"

#include <cctype>
#include <set>

#include "text/calendar_date.h"
#include "sync/html_scan.h"
#include "sync/page_parts.h"

namespace {

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// The number and unit at the start of `text` ("256MB", "1.2 GB", "180KB").
std::size_t SizeLength(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (IsAsciiDigit(text[i]) || ((text[i] == '.' || text[i] == ',') && i > 0))) ++i;
  // A number may not end in a point or comma, so "1.MB" is no size.
  if (i == 0 || !IsAsciiDigit(text[i - 1])) return 0;
  // For "1.2 GB" the number is 3 long, the space and the G bring `unit` to 5, and the B makes the
  // result 6. The K, M or G may be missing, the B may not.
  std::size_t unit = i;
  while (unit < text.size() && text[unit] == ' ') ++unit;
  if (unit < text.size() && std::string_view("KMGkmg").find(text[unit]) != std::string_view::npos) ++unit;
  if (unit < text.size() && (text[unit] == 'B' || text[unit] == 'b')) return unit + 1;
  return 0;
}

}  // namespace

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (!IsAsciiDigit(c)) return false;
  }
  return true;
}

std::string SizeText(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Starts only at the head of a number, so ".5GB" gives no size rather than "5GB".
    if (!IsAsciiDigit(text[i]) || (i > 0 && (IsAsciiDigit(text[i - 1]) || text[i - 1] == '.' || text[i - 1] == ','))) continue;
    if (const std::size_t length = SizeLength(text.substr(i)); length != 0) {
      std::string size;
      for (const char c : text.substr(i, length)) {
        if (c != ' ') size += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      }
      return size;
    }
  }
  return {};
}

std::optional<std::uint64_t> ApproximateBytes(const std::string& text) {
  // Brought to one form first: the text now has no spaces and ends in B, so size[i] after the loop
  // is in range.
  const std::string size = SizeText(text);
  if (size.empty()) return std::nullopt;
  double value = 0, fraction = 0;
  bool after_point = false;
  std::size_t i = 0;
  // "1.2GB" gives 1, then 0.1 times 2, so 1.2; times 1,073,741,824 and cut to a whole number that
  // is 1,288,490,188. Commas are passed over: "1,024KB" is 1,048,576.
  for (; i < size.size() && (IsAsciiDigit(size[i]) || size[i] == '.' || size[i] == ','); ++i) {
    if (size[i] == '.') {
      after_point = true;
      fraction = 1;
    } else if (IsAsciiDigit(size[i])) {
      if (after_point) {
        fraction /= 10;
        value += fraction * (size[i] - '0');
      } else {
        value = value * 10 + (size[i] - '0');
      }
    }
  }
  double unit = 1;
  if (size[i] == 'K') unit = 1024.0;
  if (size[i] == 'M') unit = 1024.0 * 1024;
  if (size[i] == 'G') unit = 1024.0 * 1024 * 1024;
  return static_cast<std::uint64_t>(value * unit);
}

bool LooksLikeMaintenance(const std::string& html) {
  // An ordinary page may mention maintenance too, so callers ask only once the expected part is
  // missing or the status is not 200.
  return html.find("メンテナンス") != std::string::npos;
}

std::vector<PageLink> DownloadLinks(std::string_view html) {
  std::vector<PageLink> links;
  for (const HtmlElement& a : FindElements(html, "a")) {
    // Joined with a space so that a call in either attribute is found; a link that calls in both
    // gives two entries.
    std::string script = a.Attribute("onclick").value_or("") + " " + a.Attribute("href").value_or("");
    for (std::vector<std::string>& arguments : CallArguments(script, "doDownload")) {
      links.push_back({std::move(arguments), HtmlText(a.inner)});
    }
  }
  return links;
}

std::optional<std::uint32_t> PageDate(std::string_view text) { return ReadCalendarDate(text); }

std::vector<std::uint32_t> UpdateDates(std::string_view text) {
  static constexpr std::string_view kUpdated = "更新";
  static constexpr std::string_view kEras[] = {"令和", "平成"};
  std::vector<std::uint32_t> dates;
  for (std::size_t at = text.find(kUpdated); at != std::string_view::npos; at = text.find(kUpdated, at + 1)) {
    // The date begins at the last era name within a few characters before.
    const std::size_t from = at > 40 ? at - 40 : 0;
    // Counted in bytes: 令和8年10月30日 takes 20 in UTF-8, so 40 leaves room for a few characters
    // between the date and 更新.
    const std::string_view before = text.substr(from, at - from);
    std::size_t start = std::string_view::npos;
    for (const std::string_view era : kEras) {
      const std::size_t found = before.rfind(era);
      // The later era name wins, so with two dates in reach the one nearest to 更新 is read.
      if (found != std::string_view::npos && (start == std::string_view::npos || found > start)) start = found;
    }
    if (start == std::string_view::npos) continue;
    if (const std::optional<std::uint32_t> date = ReadCalendarDate(before.substr(start))) dates.push_back(*date);
  }
  return dates;
}

std::string CallText(const std::vector<std::string>& arguments) {
  std::string shown;
  for (const std::string& argument : arguments) shown += (shown.empty() ? "" : ",") + argument;
  return "doDownload(" + shown + ")";
}

std::vector<ListedDay> ReadDays(std::string_view html, const RowFiles& files_of, ListingProblem& problem) {
  std::vector<ListedDay> days;
  std::set<std::uint32_t> seen;
  for (const HtmlElement& row : FindElements(html, "tr", {"tr", "table"})) {
    ListedDay day;
    if (!files_of(row.inner, day.files, problem)) return days;
    if (day.files.empty()) continue;  // a heading row, or another format's
    const std::vector<HtmlElement> headings = FindElements(row.inner, "th", {"td", "th"});
    const std::string date_text = headings.empty() ? std::string() : HtmlText(headings[0].inner);
    const std::optional<std::uint32_t> date = PageDate(date_text);
    if (!date) {
      problem = {ListingPart::kDifferenceDate, date_text};
      return days;
    }
    if (!seen.insert(*date).second) {
      problem = {ListingPart::kDifferenceTable, date_text};
      return days;
    }
    day.date = *date;
    days.push_back(std::move(day));
  }
  // Reached only when no row failed, so this does not overwrite a problem found earlier.
  if (days.empty()) problem = {ListingPart::kDifferenceTable, {}};
  return days;
}
