// HttpClient's back end on Linux: libcurl, one easy handle per request,
// the cookies shared between them for the client's life. libcurl is loaded
// when the first request is made (curl_library.h).

#include <curl/curl.h>

#include <mutex>
#include <optional>

#include "http/curl_library.h"
#include "http/http_transport.h"
#include "http/proxy_settings.h"

namespace {

// Runs one HTTP exchange through libcurl and reports it as a TransportOutcome. Perform sets up a
// fresh easy handle and blocks in easy_perform, while libcurl calls back into a Transfer on the
// stack, which gathers the header fields, passes status and body on to the sink and watches for a
// stop request. What the callbacks noted there later helps ErrorOf turn libcurl's code into an
// HttpError. Library() has to run before anything else touches libcurl, since it fills the
// function table and creates the cookie share that the requests have in common.
struct EasyDeleter {
  decltype(&curl_easy_cleanup) cleanup;
  void operator()(CURL* easy) const { cleanup(easy); }
};
struct ShareDeleter {
  // Null until Library() makes the share; a unique_ptr holding no share never calls its deleter,
  // so a transport that made no request is destroyed without libcurl.
  decltype(&curl_share_cleanup) cleanup = nullptr;
  void operator()(CURLSH* share) const { cleanup(share); }
};
struct ListDeleter {
  decltype(&curl_slist_free_all) free_all;
  void operator()(curl_slist* list) const { free_all(list); }
};

// One transfer's state, reached from libcurl's callbacks.
struct Transfer {
  TransportSink& sink;
  std::stop_token stop;
  int status = 0;
  HttpHeaders headers{};
  // Set just before Begin is called, so the sink gets at most one Begin; ErrorOf also reads it to
  // tell a broken body from a missing answer.
  bool began = false;
  bool sink_ended = false;

  // libcurl calls this once per header line, the status line and the closing blank line included.
  // Returning anything but the length given makes easy_perform fail with CURLE_WRITE_ERROR.
  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<Transfer*>(self);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {  // a new response: an interim one's fields are dropped
      const std::size_t space = line.find(' ');
      // For "HTTP/1.1 200 OK" the space is at 8, so the three characters from 9 give 200. A status
      // line without a space gives 0, which never reaches Begin.
      transfer.status = space == std::string_view::npos ? 0 : std::atoi(std::string(line.substr(space + 1, 3)).c_str());
      transfer.headers = HttpHeaders();
    } else if (line.find_first_not_of(" \t\r\n") == std::string_view::npos) {  // the end of the fields
      // A 1xx block ends here without reaching the sink, and the next status line starts afresh. A
      // blank line after trailer fields finds began already set, so Begin is not repeated.
      if (transfer.status >= 200 && !transfer.began) {
        transfer.began = true;
        if (!transfer.sink.Begin(transfer.status, transfer.headers)) {
          transfer.sink_ended = true;
          return 0;
        }
      }
    } else {
      transfer.headers.AddLine(line);
    }
    return size * count;
  }
  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<Transfer*>(self);
    if (!transfer.sink.Write(data, size * count)) {
      transfer.sink_ended = true;
      return 0;
    }
    return size * count;
  }
  // libcurl calls this regularly during a transfer, even while no data moves, so a stop request
  // also ends a silent one. Non-zero aborts with CURLE_ABORTED_BY_CALLBACK.
  static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(self)->stop.stop_requested() ? 1 : 0;
  }
};

// Needs the easy handle still open, because a timeout is told apart by asking it for its connect
// time.
HttpError ErrorOf(const CurlLibrary& curl, CURLcode code, CURL* easy, const Transfer& transfer) {
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return HttpError::kBadAddress;
    case CURLE_COULDNT_RESOLVE_HOST:
      return HttpError::kCannotResolve;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_PROXY:
      return HttpError::kProxy;
    case CURLE_COULDNT_CONNECT:
      return HttpError::kCannotConnect;
    case CURLE_OPERATION_TIMEDOUT: {
      // The time stays 0 until the TCP connection is up. A server that accepts the connection but
      // stalls in the TLS handshake therefore counts as kStalled, not kConnectTimeout.
      curl_off_t connected = 0;
      curl.easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connected);
      return connected == 0 ? HttpError::kConnectTimeout : HttpError::kStalled;
    }
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return HttpError::kTls;
    case CURLE_PARTIAL_FILE:
      return HttpError::kCutShort;
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
      return transfer.began ? HttpError::kCutShort : HttpError::kCannotConnect;
    case CURLE_ABORTED_BY_CALLBACK:
      return HttpError::kStopped;
    case CURLE_WRITE_ERROR:
      // Both callbacks fail this way when the sink returns false; sink_ended separates that from a
      // write error of libcurl's own.
      return transfer.sink_ended ? HttpError::kStopped : HttpError::kOther;
    default:
      return HttpError::kOther;
  }
}

class CurlTransport : public HttpTransport {
 public:
  // The proxy variables are read once, here; later changes to the environment do not affect this
  // transport.
  explicit CurlTransport(const HttpClientOptions& options)
      : options_(options), proxy_(ProxyFromEnvironment()) {}

  TransportOutcome Perform(const TransportRequest& request, TransportSink& sink, std::stop_token stop) override {
    if (stop.stop_requested()) return {HttpError::kStopped, {}};
    const CurlLibrary& curl = Library();
    if (!curl.loaded()) return {HttpError::kOther, curl.problem};
    const std::unique_ptr<CURL, EasyDeleter> easy(curl.easy_init(), EasyDeleter{curl.easy_cleanup});
    if (!easy) return {HttpError::kOther, "curl_easy_init"};
    CURL* e = easy.get();
    char error[CURL_ERROR_SIZE] = {};
    Transfer transfer{.sink = sink, .stop = stop};
    const std::string url = request.url.Text();
    curl.easy_setopt(e, CURLOPT_ERRORBUFFER, error);
    curl.easy_setopt(e, CURLOPT_URL, url.c_str());
    // Another scheme fails with CURLE_UNSUPPORTED_PROTOCOL, which ErrorOf reports as kBadAddress.
    curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);  // the client follows them, on the same site only
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.extra_trust_anchor_for_tests.empty()) {
      curl.easy_setopt(e, CURLOPT_CAINFO, options_.extra_trust_anchor_for_tests.c_str());
    }
    curl.easy_setopt(e, CURLOPT_USERAGENT, options_.user_agent.c_str());
    if (!request.referer.empty()) curl.easy_setopt(e, CURLOPT_REFERER, request.referer.c_str());
    curl.easy_setopt(e, CURLOPT_SHARE, share_.get());
    curl.easy_setopt(e, CURLOPT_COOKIEFILE, "");  // cookies kept in memory, from no file
    curl.easy_setopt(e, CURLOPT_CONNECTTIMEOUT, static_cast<long>(options_.connect_timeout.count()));
    // Both limits work together: with the defaults, a transfer staying under 1024 bytes a second
    // for 60 seconds fails with CURLE_OPERATION_TIMEDOUT.
    curl.easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(options_.low_speed_bytes_per_second));
    curl.easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(options_.low_speed_time.count()));
    // The proxy for https as the environment names it; plain http goes only
    // to this machine and never through one.
    const bool secure = request.url.scheme == "https";
    curl.easy_setopt(e, CURLOPT_PROXY, secure ? proxy_.proxy.c_str() : "");
    curl.easy_setopt(e, CURLOPT_NOPROXY, secure ? proxy_.no_proxy.c_str() : "");
    // Without this the proxy's reply to CONNECT would pass through OnHeader too, and its 200 and
    // blank line would call Begin before the server had answered.
    curl.easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    // A name with nothing after the colon removes that header, so a larger POST does not wait for
    // a "100 Continue". libcurl does not copy the list, so it must live until easy_perform
    // returns.
    std::unique_ptr<curl_slist, ListDeleter> fields(curl.slist_append(nullptr, "Expect:"), ListDeleter{curl.slist_free_all});
    curl.easy_setopt(e, CURLOPT_HTTPHEADER, fields.get());
    if (request.method == HttpRequest::Method::kPostForm) {
      curl.easy_setopt(e, CURLOPT_POST, 1L);
      curl.easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
      // libcurl keeps this pointer rather than a copy, so request.body must stay unchanged during
      // the transfer.
      curl.easy_setopt(e, CURLOPT_POSTFIELDS, request.body.c_str());
    } else {
      curl.easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    curl.easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl.easy_setopt(e, CURLOPT_HEADERDATA, &transfer);
    curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl.easy_setopt(e, CURLOPT_WRITEDATA, &transfer);
    // Progress calls are off by default; without this line OnProgress would never run and stop
    // requests would go unnoticed.
    curl.easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl.easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
    curl.easy_setopt(e, CURLOPT_XFERINFODATA, &transfer);

    const CURLcode code = curl.easy_perform(e);
    if (code == CURLE_OK) {
      if (!transfer.began) return {HttpError::kOther, "no response"};
      return {};
    }
    long connect_status = 0;
    curl.easy_getinfo(e, CURLINFO_HTTP_CONNECTCODE, &connect_status);
    // Checked before ErrorOf, since the code alone need not show that the proxy refused the
    // tunnel. A proxy answering 407 gives kProxy with "CONNECT 407"; 0 means no proxy answered a
    // CONNECT.
    if (secure && !proxy_.proxy.empty() && connect_status != 0 && connect_status != 200) {
      return {HttpError::kProxy, "CONNECT " + std::to_string(connect_status)};
    }
    return {ErrorOf(curl, code, e, transfer), error[0] != '\0' ? error : curl.easy_strerror(code)};
  }

 private:
  // The library, and the cookies' share made with it, on the first request.
  const CurlLibrary& Library() {
    // Threads making their first request together wait here until one has finished. A failed load
    // is kept, not retried, so later requests report the same problem.
    std::call_once(loaded_, [this] {
      if (options_.curl_library_for_tests.empty()) {
        library_ = &SystemCurlLibrary();
      } else {
        own_library_ = LoadCurlLibrary(options_.curl_library_for_tests);
        library_ = &*own_library_;
      }
      const CurlLibrary& curl = *library_;
      // The function pointers are null in this case, so no share can be made; Perform checks
      // loaded() before using any of them.
      if (!curl.loaded()) return;
      share_ = std::unique_ptr<CURLSH, ShareDeleter>(curl.share_init(), ShareDeleter{curl.share_cleanup});
      // Only cookies are shared. Connections stay with each easy handle and close with it, so
      // every request connects anew.
      curl.share_setopt(share_.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    });
    return *library_;
  }

  HttpClientOptions options_;
  ProxySettings proxy_;
  std::once_flag loaded_;
  std::optional<CurlLibrary> own_library_;
  // Points either to the process-wide library or into own_library_, so it must not outlive this
  // object.
  const CurlLibrary* library_ = nullptr;
  std::unique_ptr<CURLSH, ShareDeleter> share_;
};

}  // namespace

// libcurl is not loaded yet at this point; a library that cannot be loaded shows up as the outcome
// of Perform.
std::unique_ptr<HttpTransport> MakePlatformTransport(const HttpClientOptions& options) {
  return std::make_unique<CurlTransport>(options);
}
