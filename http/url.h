#pragma once

// Web addresses as the downloader needs them: taken apart, judged (which
// addresses the program may reach, and whether a redirect stays on the same
// site), resolved against a page's address, and form fields encoded.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct Url {
  std::string scheme;  // "https" or "http", lower case
  std::string host;    // lower case; an IPv6 address without its brackets
  std::uint16_t port = 0;  // the scheme's where none is written
  std::string target = "/";  // the path and query, never empty; no fragment

  std::string Text() const;  // scheme://host[:port]/target, the port only where not the scheme's
  std::string HostAndPort() const;  // host:port, an IPv6 host in brackets
};

// An absolute http or https address; nullopt for anything else (another
// scheme, user names and passwords, a port out of range, spaces or control
// characters).
std::optional<Url> ParseUrl(std::string_view text);

// Whether the host is this machine's loopback: localhost, 127.0.0.0/8 as
// four decimal numbers, or ::1. Nothing else, not even a name that ends in
// one of these.
bool IsLoopbackHost(std::string_view host);

// The address a link or a Location header points to, from the page at
// `base`; nullopt where it is not an http or https address.
std::optional<Url> ResolveReference(const Url& base, std::string_view reference);

// Same scheme, host and port.
bool SameSite(const Url& a, const Url& b);

using FormFields = std::vector<std::pair<std::string, std::string>>;

// application/x-www-form-urlencoded: name=value pairs joined by '&', each
// byte outside A-Z a-z 0-9 and -._* as %XX, a space as '+'.
std::string EncodeForm(const FormFields& fields);

// %XX sequences decoded (and '+' left as it is); nullopt where a '%' is not
// followed by two hexadecimal digits.
std::optional<std::string> PercentDecode(std::string_view text);
