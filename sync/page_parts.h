#pragma once

// What both sites' readers look for in a page: the download links (their
// doDownload arguments and the size their text gives), a date as the pages
// write it (令和8年10月30日), and the date before 「更新」.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sync/listing.h"

struct PageLink {
  std::vector<std::string> arguments;  // doDownload's
  std::string text;                    // the link's text
};

// The links in `html` whose onclick or href calls doDownload.
std::vector<PageLink> DownloadLinks(std::string_view html);

// A date as the pages write it (an era date, or a Gregorian one) as
// YYYYMMDD; nullopt where the text is not one date.
std::optional<std::uint32_t> PageDate(std::string_view text);

// The dates written just before 「更新」 in the text, in order.
std::vector<std::uint32_t> UpdateDates(std::string_view text);

// The size in a link's text ("zip 256MB" gives "256MB"); empty where none.
std::string SizeText(std::string_view text);

// Whether a string is all ASCII digits (and not empty).
bool AllDigits(std::string_view text);

// A call as the page wrote it, for a problem's detail: "doDownload(5075,4,01)".
std::string CallText(const std::vector<std::string>& arguments);

// The days a table lists: each row (tr) that has files, as `files_of` reads
// them from its inside (false: stop, `problem` set), with its date in its
// first th. A date that does not read, or a day listed twice, is the
// problem; so is a table without any day.
using RowFiles = std::function<bool(std::string_view row, std::vector<ListedFile>& files, ListingProblem& problem)>;
std::vector<ListedDay> ReadDays(std::string_view html, const RowFiles& files_of, ListingProblem& problem);
