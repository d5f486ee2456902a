#pragma once

// The local imitation of the NTA's sites that with_nta_sites.py started
// for this test program, and its control: its modes set, its log of the
// requests it served and what its pages list today read back. The control
// speaks plain HTTP over a socket of its own, apart from the HttpClient
// under test.

#include <cstdint>
#include <string>
#include <vector>

struct TestSites {
  std::string corporate, invoice;  // http://127.0.0.1:PORT
  std::string self_signed;         // https, a certificate nobody trusts
  std::string trusted;             // https://localhost:PORT, a certificate of the test CA
  std::string ca;                  // the test CA's certificate (a Linux path)
  std::string proxy;               // http://127.0.0.1:PORT, a CONNECT proxy
};

// From the environment; empty where the program was not started through
// with_nta_sites.py.
const TestSites& Sites();

struct RawResponse {
  int status = 0;
  std::string body;
};

// A GET of `path` from the plain-http site at `site`, with or without a
// User-Agent, through a socket of its own.
RawResponse RawGet(const std::string& site, const std::string& path, bool user_agent = true);

// One line of the server's log.
struct ServedRequest {
  std::string kind;  // "request" or "proxy"
  double start = 0, end = 0;  // the server's clock, seconds
  std::string method, path, query, user_agent, cookie, referer, form;  // a proxy's: method and path (its target)
  int status = 0;
  std::uint64_t sent = 0;
};

// A file the pages list today.
struct ListedOnSite {
  std::string site, kind, date, number, name;  // kind: full or diff
  std::uint64_t size = 0;
  std::uint32_t crc32 = 0;
};

namespace site_control {
void Reset();                     // the default modes, the log emptied
void Set(const std::string& query);  // "today=20261112&cookie_required=0"
std::vector<ServedRequest> Log();
std::vector<ListedOnSite> Listing();
}  // namespace site_control
