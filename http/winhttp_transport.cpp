// HttpClient's back end on Windows: WinHTTP, synchronous, one session for
// the client's life (which keeps its cookies). The server's certificate is
// checked by the system against its trust store; no check is ever turned
// off. Proxies are the user's settings (what Windows' Internet options
// say, a configuration script or automatic detection among them).

#include <windows.h>
#include <winhttp.h>

#include <map>
#include <mutex>

#include "http/http_transport.h"
#include "http/low_speed_watch.h"

namespace {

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

std::string Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

struct HandleCloser {
  void operator()(void* handle) const { WinHttpCloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// The request's handle, closed by whichever comes first: the end of the
// transfer, or a stop request on another thread (which is how WinHTTP
// abandons a call waiting for data).
class RequestHandle {
 public:
  explicit RequestHandle(HINTERNET handle) : handle_(handle) {}
  ~RequestHandle() { Close(); }
  void Close() {
    const std::lock_guard lock(mutex_);
    if (handle_ != nullptr) WinHttpCloseHandle(handle_);
    handle_ = nullptr;
  }
  HINTERNET get() const { return handle_; }

 private:
  std::mutex mutex_;
  HINTERNET handle_;
};

enum class Phase { kConnecting, kWaiting, kReading };

HttpError ErrorOf(DWORD code, Phase phase) {
  switch (code) {
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return HttpError::kCannotResolve;
    case ERROR_WINHTTP_CANNOT_CONNECT:
      return HttpError::kCannotConnect;
    case ERROR_WINHTTP_TIMEOUT:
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
      return phase == Phase::kReading ? HttpError::kCutShort : HttpError::kCannotConnect;
    case ERROR_WINHTTP_OPERATION_CANCELLED:
      return HttpError::kStopped;
    default:
      return HttpError::kOther;
  }
}

TransportOutcome Failure(Phase phase, const char* call) {
  const DWORD code = GetLastError();
  return {ErrorOf(code, phase), std::string(call) + " failed: error " + std::to_string(code)};
}

class WinHttpTransport : public HttpTransport {
 public:
  explicit WinHttpTransport(const HttpClientOptions& options) : options_(options) {
    session_.reset(WinHttpOpen(Wide(options.user_agent).c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                               WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session_) return;
    DWORD protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3;
    if (!WinHttpSetOption(session_.get(), WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof protocols)) {
      protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;  // a system that knows no TLS 1.3
      WinHttpSetOption(session_.get(), WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof protocols);
    }
  }

  TransportOutcome Perform(const TransportRequest& request, TransportSink& sink, std::stop_token stop) override {
    if (stop.stop_requested()) return {HttpError::kStopped, {}};
    if (!session_) return {HttpError::kOther, "WinHttpOpen failed: error " + std::to_string(GetLastError())};
    const bool secure = request.url.scheme == "https";
    const Handle connection(WinHttpConnect(session_.get(), Wide(request.url.host).c_str(), request.url.port, 0));
    if (!connection) return Failure(Phase::kConnecting, "WinHttpConnect");
    const wchar_t* verb = request.method == HttpRequest::Method::kPostForm ? L"POST" : L"GET";
    RequestHandle handle(WinHttpOpenRequest(connection.get(), verb, Wide(request.url.target).c_str(), nullptr,
                                            WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                            secure ? WINHTTP_FLAG_SECURE : 0));
    if (handle.get() == nullptr) return Failure(Phase::kConnecting, "WinHttpOpenRequest");
    const std::stop_callback on_stop(stop, [&handle] { handle.Close(); });
    HINTERNET h = handle.get();

    // The client follows redirects itself, on the same site only.
    DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER, no_redirects = WINHTTP_DISABLE_REDIRECTS;
    WinHttpSetOption(h, WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never);
    WinHttpSetOption(h, WINHTTP_OPTION_DISABLE_FEATURE, &no_redirects, sizeof no_redirects);
    SetProxy(h, request.url, secure);
    const int connect_ms = static_cast<int>(options_.connect_timeout.count() * 1000);
    const int silence_ms = static_cast<int>(options_.low_speed_time.count() * 1000);
    WinHttpSetTimeouts(h, connect_ms, connect_ms, silence_ms, silence_ms);

    std::wstring fields;
    if (request.method == HttpRequest::Method::kPostForm) fields += L"Content-Type: application/x-www-form-urlencoded\r\n";
    if (!request.referer.empty()) fields += L"Referer: " + Wide(request.referer) + L"\r\n";
    void* body = request.body.empty() ? WINHTTP_NO_REQUEST_DATA : const_cast<char*>(request.body.data());
    const auto length = static_cast<DWORD>(request.body.size());
    if (!WinHttpSendRequest(h, fields.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : fields.c_str(),
                            fields.empty() ? 0 : static_cast<DWORD>(-1L), body, length, length, 0)) {
      return Stopped(stop) ? TransportOutcome{HttpError::kStopped, {}} : Failure(Phase::kConnecting, "WinHttpSendRequest");
    }
    if (!WinHttpReceiveResponse(h, nullptr)) {
      return Stopped(stop) ? TransportOutcome{HttpError::kStopped, {}} : Failure(Phase::kWaiting, "WinHttpReceiveResponse");
    }
    DWORD status = 0, size = sizeof status;
    WinHttpQueryHeaders(h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX, &status,
                        &size, WINHTTP_NO_HEADER_INDEX);
    if (status == 407) return {HttpError::kProxy, "the proxy asks for credentials (407)"};
    if (!sink.Begin(static_cast<int>(status), HeadersOf(h))) return {HttpError::kStopped, {}};

    LowSpeedWatch watch(options_.low_speed_bytes_per_second, options_.low_speed_time, LowSpeedWatch::Clock::now());
    std::uint64_t received = 0;
    std::string buffer(256 * 1024, '\0');
    for (;;) {
      DWORD read = 0;
      if (!WinHttpReadData(h, buffer.data(), static_cast<DWORD>(buffer.size()), &read)) {
        return Stopped(stop) ? TransportOutcome{HttpError::kStopped, {}} : Failure(Phase::kReading, "WinHttpReadData");
      }
      if (read == 0) break;
      received += read;
      if (!sink.Write(buffer.data(), read)) return {HttpError::kStopped, {}};
      if (Stopped(stop)) return {HttpError::kStopped, {}};
      if (watch.Stalled(LowSpeedWatch::Clock::now(), received)) return {HttpError::kStalled, "below the low-speed limit"};
    }
    return {};
  }

 private:
  static bool Stopped(const std::stop_token& stop) { return stop.stop_requested(); }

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
      const std::string_view line = std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (const std::size_t colon = line.find(':'); colon != std::string_view::npos) {
        headers.Add(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
      }
      start = end;
    }
    return headers;
  }

  // https: the user's proxy for this address, as Windows' settings give it
  // (found once per host); http (this machine only): none.
  void SetProxy(HINTERNET h, const Url& url, bool secure) {
    WINHTTP_PROXY_INFO none{WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr};
    if (!secure) {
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

  Proxy FindProxy(const Url& url) {
    Proxy result;
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG settings{};
    if (!WinHttpGetIEProxyConfigForCurrentUser(&settings)) return result;
    if (settings.fAutoDetect || settings.lpszAutoConfigUrl != nullptr) {
      WINHTTP_AUTOPROXY_OPTIONS automatic{};
      automatic.dwFlags = (settings.fAutoDetect ? WINHTTP_AUTOPROXY_AUTO_DETECT : 0) |
                          (settings.lpszAutoConfigUrl != nullptr ? WINHTTP_AUTOPROXY_CONFIG_URL : 0);
      automatic.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
      automatic.lpszAutoConfigUrl = settings.lpszAutoConfigUrl;
      automatic.fAutoLogonIfChallenged = TRUE;
      WINHTTP_PROXY_INFO info{};
      if (WinHttpGetProxyForUrl(session_.get(), Wide(url.Text()).c_str(), &automatic, &info)) {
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
