#pragma once

// What the NTA's download pages list, as the readers of both sites give
// it: the files of the full edition and of each day's differences, each
// by the number the page's link carries (reissued with every edition, so
// only ever read from the page, never worked out), and the part of a page
// that could not be read where its shape has changed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ListedFile {
  std::string number;       // the link's file number (doDownload's first argument)
  std::string person_kind;  // the invoice site's 人格区分 ("1", "2", "3"); empty on the corporate site
  std::string format_code;  // the invoice site's format code ("01" for CSV); empty on the corporate site
  std::string size_text;    // the size as the link says it ("256MB"); empty where it says none
  std::optional<std::uint64_t> approximate_bytes;  // that size in bytes
};

struct ListedDay {
  std::uint32_t date = 0;  // YYYYMMDD
  std::vector<ListedFile> files;
};

struct FullEdition {
  std::uint32_t date = 0;  // YYYYMMDD of the data; 0 where the page does not say (the invoice site)
  std::uint32_t published = 0;  // where the date is not on the page: the page's 「…更新」 date, where it shows one
  std::vector<ListedFile> files;
};

// The part of a page that could not be read.
enum class ListingPart {
  kNone,
  kMaintenance,      // a maintenance notice instead of the page
  kForm,             // the download form (the corporate site)
  kToken,            // the form's token
  kFormAddress,      // where the form is sent: not on the same site
  kSection,          // the section of the Unicode CSV files (h2 id="csv-unicode")
  kUpdateDate,       // the full edition's 「…更新」 date
  kNationalRow,      // the 全国 row of the full edition, with its links
  kDifferenceTable,  // the table of days: none listed, or a day listed twice
  kDifferenceDate,   // a day's date
  kFileNumber,       // a link's file number
  kCsvTable,         // the invoice site's table of CSV files (table id="DLtableCsv")
  kPersonKind,       // a link's 人格区分
  kKindMissing,      // no file for one of the three kinds of person
};

struct ListingProblem {
  ListingPart part = ListingPart::kNone;
  std::string detail;  // the text that did not read, where there is one

  explicit operator bool() const { return part != ListingPart::kNone; }
};

// Sizes as the pages write them: "zip 256MB", "180KB", "1.2GB" (a unit of
// 1,024 of the one below); nullopt where the text holds none.
std::optional<std::uint64_t> ApproximateBytes(const std::string& text);

// Whether a page that lacks what was looked for is a maintenance notice.
bool LooksLikeMaintenance(const std::string& html);
