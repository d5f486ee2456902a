#pragma once

// What both sites' readers look for in a page: the download links (their
// doDownload arguments and the size their text gives), a date as the pages
// write it (令和8年10月30日), and the date before 「更新」.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
