/*
 * Carries a request to its final response, following redirects within one site, and puts the body
 * in memory or in a file. Fetch and Download each make a receiver and pass it to Run, which checks
 * the address, then performs one request per hop through the platform's transport. The transport
 * pushes status, fields and body into the receiver, and Run copies them into the result after each
 * hop. A receiver's own failure is kept in the receiver, since the transport learns only that the
 * sink said no. Download must close its file before it can report success, because the last write
 * may fail there.
 */
#include "http/http_client.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "http/http_transport.h"

namespace {

// Changes ASCII letters only, whatever the locale. Add and Get both use it, which is what makes
// field names match in any case.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return lower;
}

bool IsRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The char8_t string tells the path that its bytes are UTF-8; on Windows a plain char string would
// be read in the system's code page.
std::filesystem::path PathOfUtf8(const std::string& utf8) {
  return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::FILE* OpenForWriting(const std::string& path) {
#ifdef _WIN32
  return _wfopen(PathOfUtf8(path).c_str(), L"wb");
#else
  return std::fopen(path.c_str(), "wbe");  // e: close on exec
#endif
}

}  // namespace

void HttpHeaders::Add(std::string name, std::string value) { fields_.emplace_back(Lower(name), std::move(value)); }

void HttpHeaders::AddLine(std::string_view line) {
  const auto trim = [](std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return std::string();
    return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
  };
  const std::size_t colon = line.find(':');
  if (colon != std::string_view::npos) Add(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
}

std::optional<std::string> HttpHeaders::Get(std::string_view name) const {
  const std::string lower = Lower(name);
  for (auto field = fields_.rbegin(); field != fields_.rend(); ++field) {
    if (field->first == lower) return field->second;
  }
  return std::nullopt;
}

std::optional<std::uint64_t> HttpHeaders::ContentLength() const {
  const std::optional<std::string> text = Get("content-length");
  // 19 digits at most: 9999999999999999999 still fits in 64 bits, while 20 digits may not. Without
  // a value, Run skips its length check.
  if (!text || text->empty() || text->size() > 19) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : *text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

HttpError CheckAddress(std::string_view text) {
  const std::optional<Url> url = ParseUrl(text);
  if (!url) return HttpError::kBadAddress;
  if (url->scheme == "http" && !IsLoopbackHost(url->host)) return HttpError::kPlainHttpRefused;
  return HttpError::kNone;
}

// Where a response's body goes: memory or a file. A redirect's body goes
// nowhere.
class HttpClient::Receiver : public TransportSink {
 public:
  bool Begin(int status, HttpHeaders headers) override {
    status_ = status;
    headers_ = std::move(headers);
    received_ = 0;
    // A redirect status without a Location counts as an ordinary response, and its body is kept.
    redirect_ = IsRedirect(status) && headers_.Get("location").has_value();
    // Start is skipped for a redirect, so Download opens its file only when a response to keep
    // arrives.
    return redirect_ || Start();
  }
  bool Write(const char* data, std::size_t size) override {
    // Counted before Take, so the progress reported there includes the current piece.
    received_ += size;
    return redirect_ || Take(data, size);
  }

  int status_ = 0;
  HttpHeaders headers_;
  std::uint64_t received_ = 0;
  bool redirect_ = false;
  // Run does not clear this between hops; it returns as soon as it is set.
  HttpError error_ = HttpError::kNone;  // the receiver's own failure
  std::string detail_;

 protected:
  // Runs after the status and fields are stored and before the first Take; false ends the
  // transfer.
  virtual bool Start() = 0;
  virtual bool Take(const char* data, std::size_t size) = 0;
};

namespace {

class MemoryReceiver : public HttpClient::Receiver {
 public:
  explicit MemoryReceiver(std::size_t limit) : limit_(limit) {}
  std::string body_;

 private:
  bool Start() override {
    body_.clear();
    return true;
  }
  bool Take(const char* data, std::size_t size) override {
    // Checked before appending, so body_ never exceeds the limit. With the default of 16777216
    // bytes a page of exactly that size passes, and one byte more gives kTooLarge.
    if (body_.size() + size > limit_) {
      error_ = HttpError::kTooLarge;
      return false;
    }
    body_.append(data, size);
    return true;
  }
  std::size_t limit_;
};

class FileReceiver : public HttpClient::Receiver {
 public:
  FileReceiver(const std::string& path, const HttpProgress& progress) : path_(path), progress_(progress) {}
  ~FileReceiver() override { Close(); }
  // Closes the file; false where the last bytes could not be written.
  bool Close() {
    if (file_ == nullptr) return true;
    // fclose writes out what is still buffered, so a full disk may show only here.
    const bool closed = std::fclose(file_) == 0;
    // Cleared whatever fclose returned, since the stream is gone either way and the destructor or
    // Remove may call Close again.
    file_ = nullptr;
    if (!closed && error_ == HttpError::kNone) Fail(errno);
    return closed;
  }
  void Remove() {
    // Closed first, since Windows does not delete a file that is open this way.
    Close();
    std::error_code ignored;
    std::filesystem::remove(PathOfUtf8(path_), ignored);
  }

 private:
  bool Start() override {
    Close();
    file_ = OpenForWriting(path_);
    if (file_ == nullptr) return Fail(errno);
    total_ = headers_.ContentLength();
    if (progress_) progress_(0, total_);
    return true;
  }
  bool Take(const char* data, std::size_t size) override {
    if (std::fwrite(data, 1, size, file_) != size) return Fail(errno);
    if (progress_) progress_(received_, total_);
    return true;
  }
  // Returns false so that Start and Take can pass it straight on as their own refusal.
  bool Fail(int error) {
    error_ = HttpError::kCannotWriteFile;
    detail_ = std::strerror(error);
    return false;
  }

  std::string path_;
  // A reference to the caller's function, which has to outlive the receiver; in Download it does.
  const HttpProgress& progress_;
  std::FILE* file_ = nullptr;
  std::optional<std::uint64_t> total_;
};

}  // namespace

// The transport is built from options_, not from the parameter, which has been moved from by then;
// this relies on options_ being declared first.
HttpClient::HttpClient(HttpClientOptions options)
    : options_(std::move(options)), transport_(MakePlatformTransport(options_)) {}

// Defined here because the unique_ptr needs the complete HttpTransport, which the header only
// declares.
HttpClient::~HttpClient() = default;

HttpResult HttpClient::Run(const HttpRequest& request, Receiver& receiver, std::stop_token stop) {
  HttpResult result;
  result.url = request.url;
  if ((result.error = CheckAddress(request.url)) != HttpError::kNone) return result;
  // Dereferenced without a test because CheckAddress has just parsed the same text.
  TransportRequest current{*ParseUrl(request.url), request.method,
                           request.method == HttpRequest::Method::kPostForm ? EncodeForm(request.form) : std::string(),
                           request.referer};
  for (int redirects = 0;; ++redirects) {
    // Cleared before each hop: a transfer that fails before Begin would otherwise show the
    // previous redirect's status and fields.
    receiver.status_ = 0;
    receiver.headers_ = HttpHeaders();
    receiver.received_ = 0;
    receiver.redirect_ = false;
    const TransportOutcome outcome = transport_->Perform(current, receiver, stop);
    result.url = current.url.Text();
    result.status = receiver.status_;
    result.headers = receiver.headers_;
    result.received = receiver.received_;
    // Comes before the outcome's error, because a sink that refuses looks like kStopped to the
    // transport; kTooLarge or kCannotWriteFile would be lost.
    if (receiver.error_ != HttpError::kNone) {
      result.error = receiver.error_;
      result.detail = receiver.detail_;
      return result;
    }
    if (outcome.error != HttpError::kNone) {
      // A stop may surface as some other failure, so the token has the last word.
      result.error = stop.stop_requested() ? HttpError::kStopped : outcome.error;
      result.detail = outcome.detail;
      return result;
    }
    if (!receiver.redirect_) break;
    const std::optional<Url> next = ResolveReference(current.url, *receiver.headers_.Get("location"));
    if (!next) {
      result.error = HttpError::kBadAddress;
      result.detail = *receiver.headers_.Get("location");
      return result;
    }
    if (!SameSite(*next, current.url)) {
      result.error = HttpError::kRedirectElsewhere;
      result.detail = next->Text();
      return result;
    }
    // With max_redirects at 5, five are followed; the sixth arrives with `redirects` at 5, and 6 >
    // 5 ends the run.
    if (redirects + 1 > options_.max_redirects) {
      result.error = HttpError::kTooManyRedirects;
      return result;
    }
    // 301, 302 and 303 continue as a GET, as browsers do; 307 and 308 repeat the request.
    if (receiver.status_ != 307 && receiver.status_ != 308) {
      current.method = HttpRequest::Method::kGet;
      current.body.clear();
    }
    current.url = *next;
  }
  // Catches a short body that the transport took for complete, such as "100 of 250 bytes"; without
  // an announced length there is nothing to compare.
  if (const std::optional<std::uint64_t> length = result.headers.ContentLength();
      length && *length != result.received) {
    result.error = HttpError::kCutShort;
    result.detail = std::to_string(result.received) + " of " + std::to_string(*length) + " bytes";
  }
  return result;
}

HttpResult HttpClient::Fetch(const HttpRequest& request, std::stop_token stop) {
  MemoryReceiver receiver(options_.max_page_bytes);
  HttpResult result = Run(request, receiver, stop);
  if (result.ok()) result.body = std::move(receiver.body_);
  return result;
}

HttpResult HttpClient::Download(const HttpRequest& request, const std::string& path, const HttpProgress& progress,
                                std::stop_token stop) {
  FileReceiver receiver(path, progress);
  HttpResult result = Run(request, receiver, stop);
  if (result.ok() && !receiver.Close()) {
    result.error = receiver.error_;
    result.detail = receiver.detail_;
  }
  // Covers a failed Close as well as a failed Run, so no partial file is left behind.
  if (!result.ok()) receiver.Remove();
  return result;
}
