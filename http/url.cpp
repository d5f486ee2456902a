/*
 * Turns address text into a checked Url and back, resolves redirect targets against a base, and
 * encodes and decodes percent escapes. ParseUrl is the one place where a Url is built: scheme and
 * host come out in lower case, the port is filled in and the target starts with '/'.
 * ResolveReference puts relative references together as full text and sends them through ParseUrl
 * again, so they meet the same rules. SameSite and IsLoopbackHost rely on that form and compare
 * plain text.
 */
#include "http/url.h"

#include <cctype>

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerText(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = Lower(c);
  return lower;
}

std::uint16_t DefaultPort(std::string_view scheme) { return scheme == "https" ? 443 : 80; }

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
// Expects a character IsHex accepted. Digits sort before letters in ASCII, so 'F' becomes 'f' -
// 'a' + 10 = 15.
int HexValue(char c) { return c <= '9' ? c - '0' : Lower(c) - 'a' + 10; }

// The path and query as sent: no fragment, bytes past ASCII as %XX; false
// where it holds a space or a control character.
bool TargetOf(std::string_view rest, std::string& target) {
  rest = rest.substr(0, rest.find('#'));
  target.clear();
  if (rest.empty() || rest.front() == '?') target.push_back('/');
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : rest) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F) return false;
    // The byte 0xC3 becomes "%C3". A '%' already there is copied as it is, so escapes are not
    // encoded twice.
    if (byte >= 0x80) {
      target += '%';
      target += kHex[byte >> 4];
      target += kHex[byte & 15];
    } else {
      target += c;
    }
  }
  return true;
}

bool ValidHostName(std::string_view host) {
  if (host.empty()) return false;
  for (const char c : host) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.' && c != '_') return false;
  }
  return true;
}

bool ValidIpv6(std::string_view host) {
  // The shortest address, "::", has two characters.
  if (host.size() < 2) return false;
  for (const char c : host) {
    if (!IsHex(c) && c != ':' && c != '.') return false;
  }
  return true;
}

// RFC 3986's removal of "." and ".." segments from an absolute path.
std::string WithoutDotSegments(std::string_view path) {
  std::vector<std::string_view> kept;
  std::size_t start = 1;  // after the leading '/'
  bool ends_in_folder = false;
  // `<=` gives a path ending in '/' one last empty segment, which keeps its slash: "/a/" yields
  // "a" and "" and is put together as "/a/".
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view segment = path.substr(start, end - start);
    ends_in_folder = segment == "." || segment == "..";
    if (segment == "..") {
      // A ".." with nothing left to remove is dropped, so the path cannot climb above the root.
      if (!kept.empty()) kept.pop_back();
    } else if (segment != ".") {
      kept.push_back(segment);
    }
    start = end + 1;
  }
  std::string result;
  for (const std::string_view segment : kept) {
    result += '/';
    result += segment;
  }
  // "/a/b/.." leaves only "a" but names a folder, so it becomes "/a/"; "/a/.." leaves nothing and
  // becomes "/".
  if (result.empty() || ends_in_folder) result += "/";
  return result;
}

}  // namespace

std::string Url::HostAndPort() const {
  // A host is stored without brackets, and only an IPv6 address can contain a colon, so the colon
  // decides whether they are put back.
  const std::string shown = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  return shown + ":" + std::to_string(port);
}

std::string Url::Text() const {
  std::string text = scheme + "://" + (host.find(':') != std::string::npos ? "[" + host + "]" : host);
  if (port != DefaultPort(scheme)) {
    text += ':';
    text += std::to_string(port);
  }
  return text + target;
}

std::optional<Url> ParseUrl(std::string_view text) {
  const std::size_t colon = text.find("://");
  if (colon == std::string_view::npos) return std::nullopt;
  Url url;
  url.scheme = LowerText(text.substr(0, colon));
  if (url.scheme != "https" && url.scheme != "http") return std::nullopt;
  std::string_view rest = text.substr(colon + 3);
  const std::size_t authority_end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authority_end);
  rest = authority_end == std::string_view::npos ? std::string_view() : rest.substr(authority_end);
  // User names and passwords in an address are refused, not dropped.
  if (authority.find('@') != std::string_view::npos) return std::nullopt;
  std::string_view port;
  // The brackets separate an IPv6 address's colons from the port's: "[::1]:8080" gives the host
  // "::1" and the port text "8080".
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    url.host = LowerText(authority.substr(1, close - 1));
    if (!ValidIpv6(url.host)) return std::nullopt;
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty() && after.front() != ':') return std::nullopt;
    if (!after.empty()) port = after.substr(1);
    if (!after.empty() && port.empty()) return std::nullopt;
  } else {
    const std::size_t port_colon = authority.find(':');
    url.host = LowerText(authority.substr(0, port_colon));
    if (!ValidHostName(url.host)) return std::nullopt;
    if (port_colon != std::string_view::npos) {
      port = authority.substr(port_colon + 1);
      if (port.empty()) return std::nullopt;
    }
  }
  url.port = DefaultPort(url.scheme);
  if (!port.empty()) {
    // Five digits come to at most 99999, so the sum below cannot overflow; 0 and values above
    // 65535 are refused after it.
    if (port.size() > 5) return std::nullopt;
    unsigned value = 0;
    for (const char c : port) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535) return std::nullopt;
    url.port = static_cast<std::uint16_t>(value);
  }
  if (!TargetOf(rest, url.target)) return std::nullopt;
  const std::size_t query = url.target.find('?');
  // Only the part before '?' loses its dot segments: "/a/../b?x=/../y" becomes "/b?x=/../y".
  url.target = WithoutDotSegments(std::string_view(url.target).substr(0, query)) +
               (query == std::string::npos ? "" : url.target.substr(query));
  return url;
}

// Expects the host as ParseUrl leaves it, in lower case and without brackets. No name is looked
// up; the text alone decides.
bool IsLoopbackHost(std::string_view host) {
  if (host == "localhost" || host == "::1" || host == "0:0:0:0:0:0:0:1") return true;
  // 127.a.b.c, each part a decimal number below 256 written without a
  // leading zero (which some resolvers read as octal).
  int parts = 0;
  std::size_t start = 0;
  // `<=` makes a trailing dot yield an empty part, so "127.0.0.1." is refused.
  while (start <= host.size()) {
    std::size_t end = host.find('.', start);
    if (end == std::string_view::npos) end = host.size();
    const std::string_view part = host.substr(start, end - start);
    if (part.empty() || part.size() > 3 || (part.size() > 1 && part.front() == '0')) return false;
    int value = 0;
    for (const char c : part) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    if (value > 255 || (parts == 0 && value != 127)) return false;
    ++parts;
    start = end + 1;
  }
  // Short forms such as "127.1" have fewer than four parts and are refused.
  return parts == 4;
}

std::optional<Url> ResolveReference(const Url& base, std::string_view reference) {
  reference = reference.substr(0, reference.find('#'));
  const std::size_t scheme_end = reference.find(':');
  const std::size_t first_delimiter = reference.find_first_of("/?");
  // A colon marks a scheme only when it comes before any '/' or '?': "/x?t=1:2" stays relative,
  // while "mailto:x" goes to ParseUrl and is refused. Where no delimiter is found, npos is larger
  // than any position, so the comparison still holds.
  if (scheme_end != std::string_view::npos && scheme_end < first_delimiter && scheme_end > 0) {
    return ParseUrl(reference);  // absolute: http(s) or refused
  }
  const std::string authority = base.scheme + "://" + (base.host.find(':') != std::string::npos ? "[" + base.host + "]" : base.host) +
                                ":" + std::to_string(base.port);
  if (reference.starts_with("//")) return ParseUrl(base.scheme + ":" + std::string(reference));
  if (reference.starts_with("/")) return ParseUrl(authority + std::string(reference));
  const std::string base_path = base.target.substr(0, base.target.find('?'));
  if (reference.empty()) return ParseUrl(authority + base.target);
  if (reference.front() == '?') return ParseUrl(authority + base_path + std::string(reference));
  // Replaces what follows the base path's last '/': from "/a/b?q", "c" gives "/a/c", and "../d"
  // gives "/a/../d", which ParseUrl reduces to "/d".
  return ParseUrl(authority + base_path.substr(0, base_path.rfind('/') + 1) + std::string(reference));
}

bool SameSite(const Url& a, const Url& b) { return a.scheme == b.scheme && a.host == b.host && a.port == b.port; }

// '&', '=' and '+' inside a name or value are escaped, so the separators stay unambiguous: the
// pair "a b" and "1&2" becomes "a+b=1%262".
std::string EncodeForm(const FormFields& fields) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto encode = [](std::string_view text, std::string& out) {
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '*') {
        out += c;
      } else if (c == ' ') {
        out += '+';
      } else {
        out += '%';
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
      }
    }
  };
  std::string body;
  for (const auto& [name, value] : fields) {
    // Empty only before the first field, since even a field with an empty name and value adds '='.
    if (!body.empty()) body += '&';
    encode(name, body);
    body += '=';
    encode(value, body);
  }
  return body;
}

// Undoes %XX only; a '+' stays a '+', so this is not the reverse of EncodeForm.
std::optional<std::string> PercentDecode(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded += text[i];
      continue;
    }
    // A '%' needs two hex digits after it: "%41" gives 4 * 16 + 1 = 65, 'A', while "%4" or "%zz"
    // makes the whole text fail.
    if (i + 2 >= text.size() || !IsHex(text[i + 1]) || !IsHex(text[i + 2])) return std::nullopt;
    decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
    i += 2;
  }
  return decoded;
}
