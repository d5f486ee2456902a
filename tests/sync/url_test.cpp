// Addresses as the downloader judges them: taken apart, which hosts are
// this machine's loopback, links resolved against their page, forms
// encoded; the proxy the environment names; the low-speed watch.
#include <gtest/gtest.h>

#include <map>

#include "http/http_client.h"
#include "http/low_speed_watch.h"
#include "http/proxy_settings.h"
#include "http/url.h"

namespace {

// Each row pairs an address with the parts ParseUrl must yield: scheme and host in lower case, 443
// where https names no port, a target that starts with "/" even when only a query was given, and
// no fragment. In "/a/./b/../c" the "." vanishes and ".." takes "b" with it, leaving "/a/c".
// Characters outside ASCII become their percent-encoded UTF-8 bytes.
TEST(Url, TakesAddressesApart) {
  const struct {
    const char* text;
    const char* scheme;
    const char* host;
    int port;
    const char* target;
  } cases[] = {
      {"https://www.houjin-bangou.nta.go.jp", "https", "www.houjin-bangou.nta.go.jp", 443, "/"},
      {"HTTPS://WWW.Invoice-Kohyo.NTA.go.jp/download/zenken", "https", "www.invoice-kohyo.nta.go.jp", 443, "/download/zenken"},
      {"http://127.0.0.1:8080/download/sabun/index.html?x=1#top", "http", "127.0.0.1", 8080, "/download/sabun/index.html?x=1"},
      {"http://[::1]:9/a", "http", "::1", 9, "/a"},
      {"https://example.org?q", "https", "example.org", 443, "/?q"},
      {"https://example.org/a/./b/../c", "https", "example.org", 443, "/a/c"},
      {"https://example.org/ファイル", "https", "example.org", 443, "/%E3%83%95%E3%82%A1%E3%82%A4%E3%83%AB"},
  };
  for (const auto& c : cases) {
    const std::optional<Url> url = ParseUrl(c.text);
    // ASSERT, because the lines below dereference the optional.
    ASSERT_TRUE(url) << c.text;
    EXPECT_EQ(url->scheme, c.scheme) << c.text;
    EXPECT_EQ(url->host, c.host) << c.text;
    EXPECT_EQ(url->port, c.port) << c.text;
    EXPECT_EQ(url->target, c.target) << c.text;
  }
  // The host is held without brackets, so Text() has to put them back around an IPv6 address; it
  // also leaves out a port that is the scheme's default.
  EXPECT_EQ(ParseUrl("http://[::1]:9/a")->Text(), "http://[::1]:9/a");
  EXPECT_EQ(ParseUrl("https://example.org:443/x")->Text(), "https://example.org/x");
  // Ports 0 and 65536 lie just outside the accepted range, and a colon with no digits is refused
  // too. A percent escape in the host is refused, not decoded, though %61 is merely "a".
  for (const char* bad : {"ftp://example.org/", "example.org", "https://", "https://user@example.org/",
                          "https://example.org:0/", "https://example.org:65536/", "https://exa mple.org/",
                          "https://example.org/a b", "https://[::1/", "https://example.org:/", "javascript:alert(1)",
                          "https://ex%61mple.org/"}) {
    EXPECT_FALSE(ParseUrl(bad)) << bad;
  }
}

TEST(Url, KnowsThisMachinesLoopbackAndNothingElse) {
  for (const char* host : {"localhost", "127.0.0.1", "127.255.255.254", "127.1.2.3", "::1", "0:0:0:0:0:0:0:1"}) {
    EXPECT_TRUE(IsLoopbackHost(host)) << host;
  }
  // Near misses: names that merely begin like a loopback host, too few or too many parts, and a
  // part above 255. Leading zeros are refused because some parsers read them as octal.
  for (const char* host : {"localhost.example.com", "127.0.0.1.nip.io", "128.0.0.1", "127.0.0", "127.0.0.1.1",
                           "0127.0.0.1", "127.00.0.1", "127.0.0.256", "::2", "0.0.0.0", "10.0.0.1", "", "127.0.0.-1"}) {
    EXPECT_FALSE(IsLoopbackHost(host)) << host;
  }
  // https passes for a public host, while plain http passes only for loopback. Another scheme is a
  // bad address even on loopback.
  EXPECT_EQ(CheckAddress("https://www.houjin-bangou.nta.go.jp"), HttpError::kNone);
  EXPECT_EQ(CheckAddress("http://127.0.0.1:8000/"), HttpError::kNone);
  EXPECT_EQ(CheckAddress("http://[::1]:8000/"), HttpError::kNone);
  EXPECT_EQ(CheckAddress("http://www.houjin-bangou.nta.go.jp"), HttpError::kPlainHttpRefused);
  EXPECT_EQ(CheckAddress("gopher://127.0.0.1/"), HttpError::kBadAddress);
}

TEST(Url, ResolvesLinksAgainstTheirPage) {
  const Url page = *ParseUrl("https://site.example/download/zenken/index.html?a=1");
  // The page's last segment is dropped before a relative path is joined: "../sabun/index.html"
  // starts from /download/zenken/, climbs to /download/ and ends at /download/sabun/index.html. An
  // empty reference or a bare fragment keeps the page's query, "?b=2" replaces it, and "//" keeps
  // only the scheme.
  const std::map<std::string, std::string> cases = {
      {"index.html", "https://site.example/download/zenken/index.html"},
      {"/download/sabun/", "https://site.example/download/sabun/"},
      {"../sabun/index.html", "https://site.example/download/sabun/index.html"},
      {"", "https://site.example/download/zenken/index.html?a=1"},
      {"?b=2", "https://site.example/download/zenken/index.html?b=2"},
      {"//other.example/x", "https://other.example/x"},
      {"http://127.0.0.1:9/y", "http://127.0.0.1:9/y"},
      {"#part", "https://site.example/download/zenken/index.html?a=1"},
  };
  for (const auto& [reference, expected] : cases) {
    const std::optional<Url> resolved = ResolveReference(page, reference);
    ASSERT_TRUE(resolved) << reference;
    EXPECT_EQ(resolved->Text(), expected) << reference;
  }
  // A reference with a scheme of its own must not be mistaken for a relative path.
  EXPECT_FALSE(ResolveReference(page, "javascript:doDownload(1)"));
  EXPECT_FALSE(ResolveReference(page, "mailto:a@b"));
  EXPECT_TRUE(SameSite(*ResolveReference(page, "/x"), page));
  // A different host, scheme or port is each enough to make another site.
  EXPECT_FALSE(SameSite(*ResolveReference(page, "//other.example/"), page));
  EXPECT_FALSE(SameSite(*ParseUrl("http://site.example/"), *ParseUrl("https://site.example/")));
  EXPECT_FALSE(SameSite(*ParseUrl("https://site.example:8443/"), page));
}

TEST(Url, EncodesFormsAndDecodesPercents) {
  EXPECT_EQ(EncodeForm({{"jp.go.nta.token", "a1-b2_c3.d4*"}, {"event", "download"}, {"selDlFileNo", "28341"}}),
            "jp.go.nta.token=a1-b2_c3.d4*&event=download&selDlFileNo=28341");
  // A space becomes "+", so a literal "+" has to be escaped as %2B. The tilde is escaped as well,
  // while "*", "-", "." and "_" passed unchanged above.
  EXPECT_EQ(EncodeForm({{"a b", "c&d=e+f/g~"}}), "a+b=c%26d%3De%2Bf%2Fg%7E");
  EXPECT_EQ(EncodeForm({{"名", "法"}}), "%E5%90%8D=%E6%B3%95");
  EXPECT_EQ(EncodeForm({}), "");
  EXPECT_EQ(PercentDecode("00_zenkoku_all_20261030.zip"), "00_zenkoku_all_20261030.zip");
  // "+" stays "+" here, so PercentDecode does not undo the form encoding of spaces. A cut-off or
  // non-hex escape gives no result at all.
  EXPECT_EQ(PercentDecode("%E6%B3%95%41+b"), "法A+b");
  EXPECT_FALSE(PercentDecode("a%4"));
  EXPECT_FALSE(PercentDecode("a%zz"));
}

TEST(ProxySettings, ComeFromTheEnvironmentUpperCaseFirst) {
  // Stands in for the environment with a map, so the test does not depend on the machine's real
  // variables. The inner lambda owns a copy of the map, which keeps the returned pointers valid
  // while ProxyFrom runs.
  const auto from = [](std::map<std::string, std::string> variables) {
    return ProxyFrom([variables](const char* name) -> const char* {
      const auto found = variables.find(name);
      return found == variables.end() ? nullptr : found->second.c_str();
    });
  };
  EXPECT_EQ(from({}).proxy, "");
  EXPECT_EQ(from({{"https_proxy", "http://p:3128"}}).proxy, "http://p:3128");
  const ProxySettings both = from({{"HTTPS_PROXY", "http://upper:1"}, {"https_proxy", "http://lower:2"},
                                   {"no_proxy", ".example.jp,10.0.0.0/8"}});
  EXPECT_EQ(both.proxy, "http://upper:1");
  EXPECT_EQ(both.no_proxy, ".example.jp,10.0.0.0/8");
  // An empty upper-case variable counts as unset and lets the lower-case one through; HTTP_PROXY
  // and ALL_PROXY are not consulted.
  EXPECT_EQ(from({{"HTTPS_PROXY", ""}, {"https_proxy", "http://lower:2"}}).proxy, "http://lower:2");
  EXPECT_EQ(from({{"HTTP_PROXY", "http://plain:1"}, {"ALL_PROXY", "http://all:1"}}).proxy, "");
}

// Times and running byte totals are passed in, so no test has to sleep. The limit is 1,000 bytes a
// second over periods of ten seconds, that is 10,000 bytes a period.
TEST(LowSpeedWatch, FailsAStallNotASlowSteadyTransfer) {
  using namespace std::chrono_literals;
  const auto start = LowSpeedWatch::Clock::time_point{};
  LowSpeedWatch steady(1000, 10s, start);
  // 1,500 bytes a second makes 15,000 a period, above the limit however long the transfer lasts.
  for (int second = 1; second <= 100; ++second) {
    EXPECT_FALSE(steady.Stalled(start + std::chrono::seconds(second), 1500ull * second)) << second;
  }
  // The average over all twenty seconds is 5,250 bytes a second, well above the limit, so the
  // stall shows only if each period is judged on its own bytes. At fifteen seconds the second
  // period is still open and nothing is reported yet.
  LowSpeedWatch stalled(1000, 10s, start);
  EXPECT_FALSE(stalled.Stalled(start + 5s, 100000));
  EXPECT_FALSE(stalled.Stalled(start + 10s, 100000));  // a fast first period
  EXPECT_FALSE(stalled.Stalled(start + 15s, 100000));
  EXPECT_TRUE(stalled.Stalled(start + 20s, 105000));   // 5,000 bytes in the next ten seconds
  // One byte short of 10,000 is enough to fail, and the first period gets no grace.
  LowSpeedWatch trickle(1000, 10s, start);
  EXPECT_TRUE(trickle.Stalled(start + 10s, 9999));
}

}  // namespace
