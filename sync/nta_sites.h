#pragma once

// The two download sites as requests: their listing pages' addresses, and
// how a listed file is asked for. The corporate site sends a file back for
// its page's form (POST, or GET where the form says so) with the file's
// number in it; the invoice site for a plain GET of dlfile with the number,
// kind of person and format in the query. Requests go one at a time with a
// pause between them (PacedClient).

#include <chrono>
#include <optional>
#include <stop_token>
#include <string>

#include "http/http_client.h"
#include "sync/corporate_listing.h"
#include "sync/listing.h"

inline constexpr const char* kCorporateSite = "https://www.houjin-bangou.nta.go.jp";
inline constexpr const char* kInvoiceSite = "https://www.invoice-kohyo.nta.go.jp";

// The sites' base addresses; a mirror or a test server may stand in.
struct SiteAddresses {
  std::string corporate = kCorporateSite;
  std::string invoice = kInvoiceSite;
};

enum class ListingPage { kCorporateFull, kCorporateDifferences, kInvoiceFull, kInvoiceDifferences };

// The page's address on the site at `base` (no '/' needed at its end).
std::string ListingAddress(const std::string& base, ListingPage page);

// The corporate site's request for file `number` through the form of the
// page at `page_address`; nullopt where the form would be sent to another
// site.
std::optional<HttpRequest> CorporateFileRequest(const std::string& page_address, const DownloadForm& form,
                                                const std::string& number);

// The invoice site's request for a listed file of the full edition
// (`full`) or of a day's differences.
HttpRequest InvoiceFileRequest(const std::string& base, const ListedFile& file, bool full);

// An HttpClient that sends one request at a time and waits `pause` after
// one ends before the next begins (a stop request ends the wait).
class PacedClient {
 public:
  PacedClient(HttpClient& client, std::chrono::milliseconds pause) : client_(client), pause_(pause) {}
  HttpResult Fetch(const HttpRequest& request, std::stop_token stop);
  HttpResult Download(const HttpRequest& request, const std::string& path, const HttpProgress& progress,
                      std::stop_token stop);

 private:
  bool Wait(const std::stop_token& stop);
  HttpClient& client_;
  std::chrono::milliseconds pause_;
  std::optional<std::chrono::steady_clock::time_point> last_end_;
};
