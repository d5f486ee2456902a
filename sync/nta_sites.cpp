/*
 * Builds the requests for both sites and spaces them out. Listing addresses come from
 * ListingAddress; InvoiceFileRequest extends one of them, while CorporateFileRequest fills in the
 * form read from the page. PacedClient sends requests through the HttpClient it was given, noting
 * when each one ended so that Wait can hold back the next.
 */
#include "sync/nta_sites.h"

#include <condition_variable>
#include <mutex>

namespace {

std::string WithoutTrailingSlash(std::string base) {
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

}  // namespace

std::string ListingAddress(const std::string& base, ListingPage page) {
  const std::string root = WithoutTrailingSlash(base);
  switch (page) {
    case ListingPage::kCorporateFull:
      return root + "/download/zenken/";
    case ListingPage::kCorporateDifferences:
      return root + "/download/sabun/";
    case ListingPage::kInvoiceFull:
      // No slash at the end: InvoiceFileRequest adds "/dlfile?" to this address.
      return root + "/download/zenken";
    case ListingPage::kInvoiceDifferences:
      return root + "/download/sabun";
  }
  return root;
}

std::optional<HttpRequest> CorporateFileRequest(const std::string& page_address, const DownloadForm& form,
                                                const std::string& number) {
  const std::optional<Url> page = ParseUrl(page_address);
  if (!page) return std::nullopt;
  const std::optional<Url> action = ResolveReference(*page, form.action);
  if (!action || !SameSite(*action, *page)) return std::nullopt;
  HttpRequest request;
  request.referer = page_address;
  if (form.post) {
    request.method = HttpRequest::Method::kPostForm;
    request.url = action->Text();
    request.form = form.FieldsFor(number);
  } else {
    // A GET form's fields replace any query in its action, as HTML form submission has it, so what
    // follows the '?' is cut off first.
    std::string target = action->Text();
    target = target.substr(0, target.find('?'));
    request.url = target + "?" + EncodeForm(form.FieldsFor(number));
  }
  return request;
}

HttpRequest InvoiceFileRequest(const std::string& base, const ListedFile& file, bool full) {
  HttpRequest request;
  const ListingPage page = full ? ListingPage::kInvoiceFull : ListingPage::kInvoiceDifferences;
  request.referer = ListingAddress(base, page);
  // Number 5075 of kind 2 gives dlFilKanriNo=5075&jinkakukbn=2&type=01; a day's file has no kind
  // to send.
  FormFields query = {{"dlFilKanriNo", file.number}};
  if (full) query.emplace_back("jinkakukbn", file.person_kind);
  query.emplace_back("type", file.format_code);
  request.url = request.referer + "/dlfile?" + EncodeForm(query);
  return request;
}

bool PacedClient::Wait(const std::stop_token& stop) {
  if (last_end_) {
    std::mutex mutex;
    std::condition_variable_any woken;
    std::unique_lock lock(mutex);
    // The predicate is never true, so the wait ends only at the deadline or on a stop request, not
    // on a spurious wake-up. The mutex guards no data; the call needs a lock.
    woken.wait_until(lock, stop, *last_end_ + pause_, [] { return false; });
  }
  return !stop.stop_requested();
}

HttpResult PacedClient::Fetch(const HttpRequest& request, std::stop_token stop) {
  if (!Wait(stop)) return {.error = HttpError::kStopped};
  HttpResult result = client_.Fetch(request, stop);
  // Set after a failed request too, so the pause follows that as well.
  last_end_ = std::chrono::steady_clock::now();
  return result;
}

HttpResult PacedClient::Download(const HttpRequest& request, const std::string& path, const HttpProgress& progress,
                                 std::stop_token stop) {
  if (!Wait(stop)) return {.error = HttpError::kStopped};
  HttpResult result = client_.Download(request, path, progress, stop);
  last_end_ = std::chrono::steady_clock::now();
  return result;
}
