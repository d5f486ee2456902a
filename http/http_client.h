#pragma once

// The program's one way to the network: GET, and POST of a form, over
// HTTPS with the server's certificate verified against the system's trust
// store (never turned off), plain http only to this machine's loopback.
// Cookies are kept for the client's life; redirects are followed only on
// the same site (scheme, host and port); a transfer fails when it stalls
// (slower than a low-speed limit for a while), never for taking long. Proxies:
// HTTPS_PROXY and NO_PROXY on Linux, the system's settings on Windows.
// libcurl on Linux and WinHTTP on Windows do the work; nothing here says
// which. Failures come back as values; the caller puts them in words.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "http/url.h"

struct HttpClientOptions {
  std::string user_agent;  // the program and its version, e.g. "Pelinor/1.0.0"
  std::chrono::seconds connect_timeout{30};
  // A transfer slower than this many bytes a second for `low_speed_time`
  // fails as stalled: what catches a server that stops sending, while a
  // full edition of hundreds of megabytes may take as long as it needs.
  std::uint32_t low_speed_bytes_per_second = 1024;
  std::chrono::seconds low_speed_time{60};
  std::size_t max_page_bytes = 16u << 20;  // a response read into memory
  int max_redirects = 5;
  // Tests only, Linux only: a PEM file of one more certificate authority to
  // trust besides the system's, for a local HTTPS server's certificate. The
  // program never sets it; nothing from the environment or the command line
  // reaches it.
  std::string extra_trust_anchor_for_tests;
  // Tests only, Linux only: the libcurl file to load instead of
  // libcurl.so.4, to see a request fail where it cannot be loaded. The
  // program never sets it.
  std::string curl_library_for_tests;
};

struct HttpRequest {
  enum class Method { kGet, kPostForm };
  Method method = Method::kGet;
  std::string url;
  FormFields form;      // the body of a POST, application/x-www-form-urlencoded
  std::string referer;  // sent where not empty
};

enum class HttpError {
  kNone,
  kBadAddress,         // not an http or https address
  kPlainHttpRefused,   // http:// to a host that is not this machine's loopback
  kRedirectElsewhere,  // a redirect to another site, or from https to http
  kTooManyRedirects,
  kCannotResolve,      // the host's name is unknown
  kCannotConnect,      // refused, unreachable
  kProxy,              // the proxy refused or failed
  kTls,                // the secure connection failed: a certificate not trusted, or no agreement
  kConnectTimeout,
  kStalled,            // slower than the low-speed limit for too long
  kCutShort,           // the connection ended before the body announced was complete
  kTooLarge,           // a page longer than max_page_bytes
  kCannotWriteFile,
  kStopped,
  kOther,
};

// A response's header fields, names in lower case, in the order received.
class HttpHeaders {
 public:
  void Add(std::string name, std::string value);
  // A field as its line came ("Name: value", spaces around either taken
  // off); a line without a colon adds nothing.
  void AddLine(std::string_view line);
  // The last field of that name (any case).
  std::optional<std::string> Get(std::string_view name) const;
  // Content-Length where it is a plain decimal number.
  std::optional<std::uint64_t> ContentLength() const;
  const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

struct HttpResult {
  HttpError error = HttpError::kNone;
  std::string detail{};  // the system's own words for a failure, for the curious
  int status = 0;        // the final response's status where one came
  std::string url{};     // the final address, after redirects
  HttpHeaders headers{};
  std::string body{};          // Fetch only
  std::uint64_t received = 0;  // bytes of the final response's body

  bool ok() const { return error == HttpError::kNone; }
};

// Bytes of the body so far, and its length where announced.
using HttpProgress = std::function<void(std::uint64_t received, std::optional<std::uint64_t> total)>;

class HttpTransport;

class HttpClient {
 public:
  class Receiver;  // where a response's body goes (http_client.cpp)

  explicit HttpClient(HttpClientOptions options);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The response's body in memory (a page). Any status counts as an
  // answer: the caller judges it.
  HttpResult Fetch(const HttpRequest& request, std::stop_token stop = {});
  // The final response's body streamed into a new file at `path` (UTF-8),
  // which it replaces; the file is removed where the transfer fails.
  HttpResult Download(const HttpRequest& request, const std::string& path, const HttpProgress& progress,
                      std::stop_token stop = {});

  const HttpClientOptions& options() const { return options_; }

 private:
  HttpResult Run(const HttpRequest& request, Receiver& receiver, std::stop_token stop);

  HttpClientOptions options_;
  std::unique_ptr<HttpTransport> transport_;
};

// Whether the program may connect to `url`: https anywhere, http only to a
// loopback host; kNone, kBadAddress or kPlainHttpRefused.
HttpError CheckAddress(std::string_view url);
