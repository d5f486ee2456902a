#pragma once

// Reads the invoice issuers' site's download pages (適格請求書発行事業者
// 公表サイト, /download/zenken and /download/sabun): no form, each link a
// call doDownload('number', 'kind', 'format') (full edition, in the table
// whose id is "DLtableCsv") or doDownload('number', 'format') (a day's
// differences, its date in the row's th). The CSV files are those whose
// format code is "01"; the codes of the other formats are not relied on.
// What does not read is named, never guessed at.

#include <string>
#include <vector>

#include "sync/listing.h"

inline constexpr const char* kInvoiceCsvFormat = "01";

struct InvoiceFullPage {
  FullEdition edition;  // every CSV file of every kind of person; its date is not on the page, only when it was published
};

struct InvoiceDifferencePage {
  std::vector<ListedDay> days;  // the CSV files, as the page lists them (newest first)
};

InvoiceFullPage ReadInvoiceFullPage(const std::string& html, ListingProblem& problem);
InvoiceDifferencePage ReadInvoiceDifferencePage(const std::string& html, ListingProblem& problem);
