// HttpClient's back end on Windows: WinHTTP, one session for the client's
// life (which keeps its cookies), used asynchronously so that the calling
// thread waits in short steps and a stop request or a stalled server ends
// a transfer at once (a synchronous call cannot be abandoned everywhere:
// Wine waits out its timeout). The server's certificate is checked by the
// system against its trust store; no check is ever turned off. Proxies are
// the user's settings (what Windows' Internet options say, a configuration
// script or automatic detection among them).

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

#include "http/http_transport.h"
#include "http/low_speed_watch.h"

namespace {

using Clock = std::chrono::steady_clock;

std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

std::string Utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size, nullptr, nullptr);
  return utf8;
}

struct HandleCloser {
  void operator()(void* handle) const { WinHttpCloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

enum class Phase { kConnecting, kWaiting, kReading };

constexpr DWORD kSocketTimedOut = 10060, kSocketRefused = 10061, kSocketReset = 10054;  // what Wine reports

HttpError ErrorOf(DWORD code, Phase phase) {
  switch (code) {
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return HttpError::kCannotResolve;
    case ERROR_WINHTTP_CANNOT_CONNECT:
    case kSocketRefused:
      return HttpError::kCannotConnect;
    case ERROR_WINHTTP_TIMEOUT:
    case kSocketTimedOut:
      return phase == Phase::kConnecting ? HttpError::kConnectTimeout : HttpError::kStalled;
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
    case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE:
      return HttpError::kTls;
    case ERROR_WINHTTP_SECURE_FAILURE_PROXY:
      return HttpError::kProxy;
    case ERROR_WINHTTP_CONNECTION_ERROR:
    case kSocketReset:
      return phase == Phase::kReading ? HttpError::kCutShort : HttpError::kCannotConnect;
    case ERROR_WINHTTP_OPERATION_CANCELLED:
      return HttpError::kStopped;
    default:
      return HttpError::kOther;
  }
}

TransportOutcome Failure(DWORD code, Phase phase, const char* call) {
  return {ErrorOf(code, phase), std::string(call) + " failed: error " + std::to_string(code)};
}

// One request's state, reached by WinHTTP's callbacks on its own threads.
// Shared, since it must outlive the request's handle until WinHTTP says it
// is closing, which a callback may be told after Perform has returned.
class AsyncRequest {
 public:
  enum class Event { kNone, kSent, kHeaders, kAvailable, kRead, kError };

  static void CALLBACK OnStatus(HINTERNET, DWORD_PTR context, DWORD status, void* info, DWORD length) {
    if (context == 0) return;
    auto* holder = reinterpret_cast<std::shared_ptr<AsyncRequest>*>(context);
    const std::shared_ptr<AsyncRequest> self = *holder;  // alive through this call
    if (status == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) delete holder;  // no callback of the handle follows
    self->Record(status, info, length);
  }

  // What WinHTTP reads into and sends from: kept until it lets go of the
  // request, even where the wait for a call was given up.
  std::string buffer = std::string(256 * 1024, '\0');
  std::string body;

  // Waits for the outcome of the call just made, in short steps: nullopt
  // where it came (`Taken` gives it), else why it did not: a stop request,
  // no connection within `connect_time` of the request's start, or nothing
  // heard from the server for `silence` once connected.
  std::optional<TransportOutcome> Await(const std::stop_token& stop, Clock::duration connect_time,
                                        Clock::duration silence) {
    std::unique_lock lock(mutex_);
    while (event_ == Event::kNone) {
      if (stop.stop_requested()) return TransportOutcome{HttpError::kStopped, {}};
      const Clock::time_point now = Clock::now();
      if (!connected_ && now >= started_ + connect_time) {
        return TransportOutcome{HttpError::kConnectTimeout, "no connection in time"};
      }
      if (connected_ && now >= heard_ + silence) return TransportOutcome{HttpError::kStalled, "nothing heard in time"};
      changed_.wait_for(lock, std::chrono::milliseconds(100));
    }
    return std::nullopt;
  }
  bool connected() {
    const std::lock_guard lock(mutex_);
    return connected_;
  }
  // The event that came, and what it said; ready for the next call.
  Event Taken(DWORD& read, DWORD& error) {
    const std::lock_guard lock(mutex_);
    const Event event = event_;
    read = read_;
    error = error_;
    event_ = Event::kNone;
    return event;
  }
 private:
  void Record(DWORD status, void* info, DWORD length) {
    const std::lock_guard lock(mutex_);
    heard_ = Clock::now();  // anything from WinHTTP is news of the server
    switch (status) {
      case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
        // Sent, so connected: a request on a connection kept from the one
        // before is told no CONNECTED_TO_SERVER, and a stall in its body
        // is a stall, not a connection that never came.
        connected_ = true;
        event_ = Event::kSent;
        break;
      case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
        event_ = Event::kHeaders;
        break;
      case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
        event_ = Event::kAvailable;
        read_ = *static_cast<DWORD*>(info);
        break;
      case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
        event_ = Event::kRead;
        read_ = length;
        break;
      case WINHTTP_CALLBACK_STATUS_CONNECTED_TO_SERVER:
        connected_ = true;
        return;
      case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
        event_ = Event::kError;
        error_ = static_cast<WINHTTP_ASYNC_RESULT*>(info)->dwError;
        break;
      default:
        return;
    }
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  Event event_ = Event::kNone;
  DWORD read_ = 0, error_ = 0;
  bool connected_ = false;
  Clock::time_point started_ = Clock::now(), heard_ = started_;
};

class WinHttpTransport : public HttpTransport {
 public:
  explicit WinHttpTransport(const HttpClientOptions& options) : options_(options) {
    session_.reset(WinHttpOpen(Wide(options.user_agent).c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                               WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC));
    if (!session_) return;
    DWORD protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3;
    if (!WinHttpSetOption(session_.get(), WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof protocols)) {
      protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;  // a system that knows no TLS 1.3
      WinHttpSetOption(session_.get(), WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof protocols);
    }
    WinHttpSetStatusCallback(session_.get(), &AsyncRequest::OnStatus,
                             WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES |
                                 WINHTTP_CALLBACK_FLAG_CONNECT_TO_SERVER | WINHTTP_CALLBACK_FLAG_SEND_REQUEST |
                                 WINHTTP_CALLBACK_FLAG_RECEIVE_RESPONSE,
                             0);
  }

  TransportOutcome Perform(const TransportRequest& request, TransportSink& sink, std::stop_token stop) override {
    if (stop.stop_requested()) return {HttpError::kStopped, {}};
    if (!session_) return Failure(GetLastError(), Phase::kConnecting, "WinHttpOpen");
    const bool secure = request.url.scheme == "https";
    const Handle connection(WinHttpConnect(session_.get(), Wide(request.url.host).c_str(), request.url.port, 0));
    if (!connection) return Failure(GetLastError(), Phase::kConnecting, "WinHttpConnect");
    const wchar_t* verb = request.method == HttpRequest::Method::kPostForm ? L"POST" : L"GET";
    HINTERNET h = WinHttpOpenRequest(connection.get(), verb, Wide(request.url.target).c_str(), nullptr,
                                     WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, secure ? WINHTTP_FLAG_SECURE : 0);
    if (h == nullptr) return Failure(GetLastError(), Phase::kConnecting, "WinHttpOpenRequest");
    // The handle holds a reference of its own, let go when WinHTTP says it is closing.
    const auto state = std::make_shared<AsyncRequest>();
    auto* context = new std::shared_ptr<AsyncRequest>(state);
    if (!WinHttpSetOption(h, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context)) {
      delete context;
      WinHttpCloseHandle(h);
      return Failure(GetLastError(), Phase::kConnecting, "WinHttpSetOption");
    }
    // Closed at once, whatever is still under way: the handle's reference
    // keeps what WinHTTP may still use until it is done with it.
    const TransportOutcome outcome = Run(h, *state, request, secure, sink, stop);
    WinHttpCloseHandle(h);
    return outcome;
  }

 private:
  TransportOutcome Run(HINTERNET h, AsyncRequest& state, const TransportRequest& request, bool secure,
                       TransportSink& sink, const std::stop_token& stop) {
    // The client follows redirects itself, on the same site only.
    DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER, no_redirects = WINHTTP_DISABLE_REDIRECTS;
    WinHttpSetOption(h, WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never);
    WinHttpSetOption(h, WINHTTP_OPTION_DISABLE_FEATURE, &no_redirects, sizeof no_redirects);
    SetProxy(h, request.url, secure);
    const auto connect_time = std::chrono::duration_cast<Clock::duration>(options_.connect_timeout);
    const auto silence = std::chrono::duration_cast<Clock::duration>(options_.low_speed_time);
    const int connect_ms = static_cast<int>(options_.connect_timeout.count() * 1000);
    const int silence_ms = static_cast<int>(options_.low_speed_time.count() * 1000);
    WinHttpSetTimeouts(h, connect_ms, connect_ms, silence_ms, silence_ms);

    std::wstring fields;
    if (request.method == HttpRequest::Method::kPostForm) fields += L"Content-Type: application/x-www-form-urlencoded\r\n";
    if (!request.referer.empty()) fields += L"Referer: " + Wide(request.referer) + L"\r\n";
    state.body = request.body;
    void* body = state.body.empty() ? WINHTTP_NO_REQUEST_DATA : state.body.data();
    const auto length = static_cast<DWORD>(state.body.size());
    DWORD read = 0, error = 0;
    if (!WinHttpSendRequest(h, fields.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : fields.c_str(),
                            fields.empty() ? 0 : static_cast<DWORD>(-1L), body, length, length, 0)) {
      return Failure(GetLastError(), Phase::kConnecting, "WinHttpSendRequest");
    }
    // A timeout once connected is a server that does not answer.
    const auto phase = [&state](Phase at) { return at == Phase::kConnecting && state.connected() ? Phase::kWaiting : at; };
    if (auto waited = state.Await(stop, connect_time, silence)) return *waited;
    if (state.Taken(read, error) != AsyncRequest::Event::kSent) {
      return Failure(error, phase(Phase::kConnecting), "WinHttpSendRequest");
    }
    if (!WinHttpReceiveResponse(h, nullptr)) return Failure(GetLastError(), Phase::kWaiting, "WinHttpReceiveResponse");
    if (auto waited = state.Await(stop, connect_time, silence)) return *waited;
    if (state.Taken(read, error) != AsyncRequest::Event::kHeaders) {
      return Failure(error, Phase::kWaiting, "WinHttpReceiveResponse");
    }
    DWORD status = 0, size = sizeof status;
    WinHttpQueryHeaders(h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX, &status,
                        &size, WINHTTP_NO_HEADER_INDEX);
    if (status == 407) return {HttpError::kProxy, "the proxy asks for credentials (407)"};
    if (!sink.Begin(static_cast<int>(status), HeadersOf(h))) return {HttpError::kStopped, {}};

    LowSpeedWatch watch(options_.low_speed_bytes_per_second, options_.low_speed_time, Clock::now());
    std::uint64_t received = 0;
    std::string& buffer = state.buffer;
    // What has come is asked for first and then read, since a read for more
    // may wait for the whole buffer (under Wine).
    for (;;) {
      if (!WinHttpQueryDataAvailable(h, nullptr)) return Failure(GetLastError(), Phase::kReading, "WinHttpQueryDataAvailable");
      if (auto waited = state.Await(stop, connect_time, silence)) return *waited;
      if (state.Taken(read, error) != AsyncRequest::Event::kAvailable) {
        return Failure(error, Phase::kReading, "WinHttpQueryDataAvailable");
      }
      if (read == 0) return {};
      const DWORD wanted = std::min(read, static_cast<DWORD>(buffer.size()));
      if (!WinHttpReadData(h, buffer.data(), wanted, nullptr)) return Failure(GetLastError(), Phase::kReading, "WinHttpReadData");
      if (auto waited = state.Await(stop, connect_time, silence)) return *waited;
      if (state.Taken(read, error) != AsyncRequest::Event::kRead) return Failure(error, Phase::kReading, "WinHttpReadData");
      if (read == 0) return {};
      received += read;
      if (!sink.Write(buffer.data(), read)) return {HttpError::kStopped, {}};
      if (stop.stop_requested()) return {HttpError::kStopped, {}};
      if (watch.Stalled(Clock::now(), received)) return {HttpError::kStalled, "below the low-speed limit"};
    }
  }

  static HttpHeaders HeadersOf(HINTERNET h) {
    HttpHeaders headers;
    DWORD size = 0;
    WinHttpQueryHeaders(h, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &size,
                        WINHTTP_NO_HEADER_INDEX);
    std::wstring raw(size / sizeof(wchar_t) + 1, L'\0');
    if (!WinHttpQueryHeaders(h, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, raw.data(), &size,
                             WINHTTP_NO_HEADER_INDEX)) {
      return headers;
    }
    raw.resize(size / sizeof(wchar_t));
    const std::string text = Utf8(raw);
    std::size_t start = text.find("\r\n");  // after the status line
    while (start != std::string::npos && start < text.size()) {
      start += 2;
      const std::size_t end = text.find("\r\n", start);
      headers.AddLine(std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start));
      start = end;
    }
    return headers;
  }

  // https: the user's proxy for this address, as Windows' settings give it
  // (found once per host); this machine (plain http is only for it): none,
  // as Windows never sends loopback through a proxy, and without asking the
  // network for a proxy script first.
  void SetProxy(HINTERNET h, const Url& url, bool secure) {
    WINHTTP_PROXY_INFO none{WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr};
    if (!secure || IsLoopbackHost(url.host)) {
      WinHttpSetOption(h, WINHTTP_OPTION_PROXY, &none, sizeof none);
      return;
    }
    auto found = proxies_.find(url.host);
    if (found == proxies_.end()) found = proxies_.emplace(url.host, FindProxy(url)).first;
    if (found->second.proxy.empty()) return;  // the session's own: WinHTTP's configuration, usually none
    WINHTTP_PROXY_INFO info{WINHTTP_ACCESS_TYPE_NAMED_PROXY, found->second.proxy.data(),
                            found->second.bypass.empty() ? nullptr : found->second.bypass.data()};
    WinHttpSetOption(h, WINHTTP_OPTION_PROXY, &info, sizeof info);
  }

  struct Proxy {
    std::wstring proxy, bypass;
  };

  static Proxy FindProxy(const Url& url) {
    Proxy result;
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG settings{};
    if (!WinHttpGetIEProxyConfigForCurrentUser(&settings)) return result;
    if (settings.fAutoDetect || settings.lpszAutoConfigUrl != nullptr) {
      // The script is found through a session of its own, not asynchronous.
      const Handle session(WinHttpOpen(L"", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
      WINHTTP_AUTOPROXY_OPTIONS automatic{};
      automatic.dwFlags = (settings.fAutoDetect ? WINHTTP_AUTOPROXY_AUTO_DETECT : 0) |
                          (settings.lpszAutoConfigUrl != nullptr ? WINHTTP_AUTOPROXY_CONFIG_URL : 0);
      automatic.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
      automatic.lpszAutoConfigUrl = settings.lpszAutoConfigUrl;
      automatic.fAutoLogonIfChallenged = TRUE;
      WINHTTP_PROXY_INFO info{};
      if (session && WinHttpGetProxyForUrl(session.get(), Wide(url.Text()).c_str(), &automatic, &info)) {
        if (info.dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY && info.lpszProxy != nullptr) {
          result.proxy = info.lpszProxy;
          if (info.lpszProxyBypass != nullptr) result.bypass = info.lpszProxyBypass;
        }
        if (info.lpszProxy != nullptr) GlobalFree(info.lpszProxy);
        if (info.lpszProxyBypass != nullptr) GlobalFree(info.lpszProxyBypass);
      }
    }
    if (result.proxy.empty() && settings.lpszProxy != nullptr) {
      result.proxy = settings.lpszProxy;
      if (settings.lpszProxyBypass != nullptr) result.bypass = settings.lpszProxyBypass;
    }
    if (settings.lpszProxy != nullptr) GlobalFree(settings.lpszProxy);
    if (settings.lpszProxyBypass != nullptr) GlobalFree(settings.lpszProxyBypass);
    if (settings.lpszAutoConfigUrl != nullptr) GlobalFree(settings.lpszAutoConfigUrl);
    return result;
  }

  HttpClientOptions options_;
  Handle session_;
  std::map<std::string, Proxy> proxies_;
};

}  // namespace

std::unique_ptr<HttpTransport> MakePlatformTransport(const HttpClientOptions& options) {
  return std::make_unique<WinHttpTransport>(options);
}
