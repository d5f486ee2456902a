#pragma once

// What each platform's back end does for HttpClient: one request, one
// response, no redirects followed, its header fields and body handed to a
// sink as they come. The client above it judges addresses, follows
// redirects and checks lengths, the same on every platform.

#include <cstddef>
#include <memory>
#include <stop_token>
#include <string>

#include "http/http_client.h"
#include "http/url.h"

struct TransportRequest {
  Url url;
  HttpRequest::Method method = HttpRequest::Method::kGet;
  std::string body;  // a POST's, already encoded
  std::string referer;
};

class TransportSink {
 public:
  virtual ~TransportSink() = default;
  // The final (not 1xx) response's status and fields, before its body; false
  // ends the transfer.
  virtual bool Begin(int status, HttpHeaders headers) = 0;
  // False ends the transfer.
  virtual bool Write(const char* data, std::size_t size) = 0;
};

struct TransportOutcome {
  HttpError error = HttpError::kNone;  // kStopped also where the sink ended it
  std::string detail;
};

class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  virtual TransportOutcome Perform(const TransportRequest& request, TransportSink& sink, std::stop_token stop) = 0;
};

// libcurl on Linux, WinHTTP on Windows.
std::unique_ptr<HttpTransport> MakePlatformTransport(const HttpClientOptions& options);
