#pragma once

// Reads the corporate number site's download pages (法人番号公表サイト,
// /download/zenken/ and /download/sabun/): the one form with its token,
// and, in the section of the Unicode CSV files (the h2 whose id is
// "csv-unicode"; the page's order and headings are not relied on), the
// full edition's date (「…更新」) and its regions' links (全国 first among
// them), or the table of days with their links. Every link of a region or a
// day is taken, however many there are. What does not read is named, never
// guessed at.

#include <string>
#include <vector>

#include "http/url.h"
#include "sync/listing.h"

// The form a download is asked for with: its hidden fields as the page
// gives them (the token, "event", "selDlFileNo"), sent back with the file's
// number in "selDlFileNo".
struct DownloadForm {
  std::string action;  // as written; empty: the page's own address
  bool post = true;    // the form's method; a GET puts the fields in the query
  FormFields fields;

  // The fields to send for file `number`.
  FormFields FieldsFor(const std::string& number) const;
};

inline constexpr const char* kCorporateSection = "csv-unicode";

struct CorporateRegion {
  std::string label;  // 全国, 北海道, …, 国外
  std::vector<ListedFile> files;
};

struct CorporateFullPage {
  DownloadForm form;
  FullEdition edition;  // the 全国 row's files, every part of it
  std::vector<CorporateRegion> regions;
};

struct CorporateDifferencePage {
  DownloadForm form;
  std::vector<ListedDay> days;  // as the page lists them (newest first)
};

// Each leaves `problem` empty where the page read.
CorporateFullPage ReadCorporateFullPage(const std::string& html, ListingProblem& problem);
CorporateDifferencePage ReadCorporateDifferencePage(const std::string& html, ListingProblem& problem);
