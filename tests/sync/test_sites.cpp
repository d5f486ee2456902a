/*
 * Reads the sites' addresses from environment variables and speaks to the plain-http one through a
 * bare socket. Everything in site_control goes through Control, which issues a GET with RawGet and
 * records a test failure on a status other than 200. Log and Listing then cut the body into lines
 * and each line into tab-separated fields, picked by position.
 */
#ifdef _WIN32
#include <winsock2.h>  // before anything that may bring <windows.h>
#include <ws2tcpip.h>
#endif

#include "test_sites.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#ifdef _WIN32
using Socket = SOCKET;
// SOCKET is unsigned on Windows, so failure is recognised by comparing with this value and not by
// a sign test.
constexpr Socket kNoSocket = INVALID_SOCKET;
void CloseSocket(Socket s) { closesocket(s); }
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
using Socket = int;
constexpr Socket kNoSocket = -1;
void CloseSocket(Socket s) { close(s); }
#endif

namespace {

// An unset variable and an empty one look alike to callers; a null pointer must not reach
// std::string.
std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

int PortOf(const std::string& site) { return std::atoi(site.substr(site.rfind(':') + 1).c_str()); }

// Empty fields are kept so that positions stay fixed: "a\t\tb" gives "a", "", "b", and an empty
// line gives one empty field.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// EXPECT does not stop the caller, so after a failure the response is still returned and its body
// parsed.
RawResponse Control(const std::string& command) {
  RawResponse response = RawGet(Sites().corporate, "/__control/" + command);
  EXPECT_EQ(response.status, 200) << command << ": " << response.body;
  return response;
}

}  // namespace

// Filled on the first call; later changes to the environment go unseen. The values must follow the
// member order of TestSites.
const TestSites& Sites() {
  static const TestSites sites{Variable("PELINOR_TEST_CORPORATE_SITE"), Variable("PELINOR_TEST_INVOICE_SITE"),
                               Variable("PELINOR_TEST_SELF_SIGNED_SITE"), Variable("PELINOR_TEST_TRUSTED_SITE"),
                               Variable("PELINOR_TEST_CA"), Variable("PELINOR_TEST_PROXY")};
  return sites;
}

// A failed connection leaves status 0 and an empty body. HTTP/1.0 has the server close after its
// answer, so reading to the end yields the whole response without a length header.
RawResponse RawGet(const std::string& site, const std::string& path, bool user_agent) {
#ifdef _WIN32
  // Winsock must be started before the first socket call; the static runs this once and remembers
  // the result.
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  if (!started) return {};
#endif
  RawResponse response;
  const Socket s = socket(AF_INET, SOCK_STREAM, 0);
  if (s == kNoSocket) return response;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // Only the port comes from `site`; the host is fixed below.
  address.sin_port = htons(static_cast<unsigned short>(PortOf(site)));
  address.sin_addr.s_addr = htonl(0x7F000001);  // 127.0.0.1
  if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    CloseSocket(s);
    return response;
  }
  const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n" +
                              (user_agent ? "User-Agent: site-control\r\n" : "") + "\r\n";
  send(s, request.data(), static_cast<int>(request.size()), 0);
  std::string text;
  char buffer[65536];
  for (;;) {
    const int got = recv(s, buffer, sizeof buffer, 0);
    // Zero means the peer closed, a negative value an error; either way what has arrived is
    // parsed.
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  CloseSocket(s);
  // In "HTTP/1.0 200 OK" the number starts after the first space, and atoi stops at the next.
  const std::size_t space = text.find(' ');
  if (space != std::string::npos) response.status = std::atoi(text.c_str() + space + 1);
  const std::size_t body = text.find("\r\n\r\n");
  if (body != std::string::npos) response.body = text.substr(body + 4);
  return response;
}

namespace site_control {

void Reset() { Control("reset"); }

// The query is sent as given, so the caller does any encoding.
void Set(const std::string& query) { Control("set?" + query); }

std::vector<ServedRequest> Log() {
  std::vector<ServedRequest> log;
  for (const std::string& line : Lines(Control("log").body)) {
    const std::vector<std::string> f = Fields(line);
    ServedRequest served;
    served.kind = f[0];
    served.start = std::atof(f[1].c_str());
    // A proxy line has four fields, its method in the third; a request line has twelve, with the
    // end time there instead.
    if (served.kind == "proxy" && f.size() >= 4) {
      served.method = f[2];
      served.path = f[3];
    } else if (f.size() >= 12) {
      served.end = std::atof(f[2].c_str());
      served.method = f[3];
      served.path = f[4];
      served.query = f[5];
      served.user_agent = f[6];
      served.cookie = f[7];
      served.referer = f[8];
      served.form = f[9];
      served.status = std::atoi(f[10].c_str());
      served.sent = std::strtoull(f[11].c_str(), nullptr, 10);
    }
    log.push_back(served);
  }
  return log;
}

std::vector<ListedOnSite> Listing() {
  std::vector<ListedOnSite> listing;
  for (const std::string& line : Lines(Control("listing").body)) {
    const std::vector<std::string> f = Fields(line);
    // Shorter lines are skipped, as the fields up to f[6] are read below.
    if (f.size() < 7) continue;
    // The size is decimal, the CRC hexadecimal.
    listing.push_back({f[0], f[1], f[2], f[3], f[4], std::strtoull(f[5].c_str(), nullptr, 10),
                       static_cast<std::uint32_t>(std::strtoul(f[6].c_str(), nullptr, 16))});
  }
  return listing;
}

}  // namespace site_control
