// The HTTP client against the local servers: loopback http only, a form
// posted, cookies kept, redirects followed on the same site alone, a
// download streamed with progress, a file cut short, a stalled transfer
// and a slow steady one, a stop request, a refused connection, a
// certificate nobody trusts refused; on Linux also a trusted local HTTPS
// server, a name its certificate does not hold, and a proxy.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "http/http_client.h"
#include "test_sites.h"
#include "test_temporary_path.h"

namespace {

using namespace std::chrono_literals;

HttpClientOptions Options() {
  HttpClientOptions options;
  options.user_agent = "PelinorTest/1";
  options.connect_timeout = 20s;
  options.low_speed_time = 30s;
  return options;
}

HttpRequest Get(const std::string& url) {
  HttpRequest request;
  request.url = url;
  return request;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bytes /__test/bytes sends.
std::string Pattern(std::size_t count) {
  std::string bytes(count, '\0');
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
  return bytes;
}

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Sites().corporate.empty()) << "run through tests/sync/with_nta_sites.py";
    site_control::Reset();
    folder_ = TestTemporaryPath("pelinor-http");
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string File(const char* name) const { return (folder_ / name).string(); }

  std::filesystem::path folder_;
};

TEST_F(HttpClientTest, GetsOverLoopbackHttpNamingItself) {
  HttpClient client(Options());
  for (const std::string& host : {std::string("127.0.0.1"), std::string("localhost")}) {
    const std::string site = "http://" + host + Sites().corporate.substr(Sites().corporate.rfind(':'));
    const HttpResult result = client.Fetch(Get(site + "/__test/echo"));
    ASSERT_TRUE(result.ok()) << host << ": " << result.detail;
    EXPECT_EQ(result.status, 200);
    EXPECT_NE(result.body.find("method=GET\n"), std::string::npos) << result.body;
    EXPECT_NE(result.body.find("user-agent=PelinorTest/1\n"), std::string::npos) << result.body;
    EXPECT_EQ(result.received, result.body.size());
  }
}

TEST_F(HttpClientTest, PostsAFormEncoded) {
  HttpClient client(Options());
  HttpRequest request = Get(Sites().corporate + "/__test/echo");
  request.method = HttpRequest::Method::kPostForm;
  request.form = {{"token", "a b&c=d+e/f"}, {"event", "download"}, {"名前", "法人番号"}};
  request.referer = Sites().corporate + "/download/zenken/";
  const HttpResult result = client.Fetch(request);
  ASSERT_TRUE(result.ok()) << result.detail;
  EXPECT_NE(result.body.find("method=POST\n"), std::string::npos) << result.body;
  EXPECT_NE(result.body.find("content-type=application/x-www-form-urlencoded\n"), std::string::npos) << result.body;
  EXPECT_NE(result.body.find("referer=" + request.referer + "\n"), std::string::npos) << result.body;
  // The server's own reading of the body gives the fields back as sent.
  EXPECT_NE(result.body.find("field token=a b&c=d+e/f\n"), std::string::npos) << result.body;
  EXPECT_NE(result.body.find("field event=download\n"), std::string::npos) << result.body;
  EXPECT_NE(result.body.find("field 名前=法人番号\n"), std::string::npos) << result.body;
}

TEST_F(HttpClientTest, RefusesPlainHttpAndOtherSchemesBeyondLoopback) {
  HttpClient client(Options());
  const struct {
    const char* url;
    HttpError error;
  } cases[] = {
      {"http://www.houjin-bangou.nta.go.jp/download/zenken/", HttpError::kPlainHttpRefused},
      {"http://127.0.0.1.example.com/", HttpError::kPlainHttpRefused},
      {"http://localhost.localdomain/", HttpError::kPlainHttpRefused},
      {"http://10.0.0.1/", HttpError::kPlainHttpRefused},
      {"http://[::2]/", HttpError::kPlainHttpRefused},
      {"http://0127.0.0.1/", HttpError::kPlainHttpRefused},
      {"ftp://127.0.0.1/", HttpError::kBadAddress},
      {"file:///etc/passwd", HttpError::kBadAddress},
      {"https://user:secret@127.0.0.1/", HttpError::kBadAddress},
  };
  for (const auto& c : cases) {
    const HttpResult result = client.Fetch(Get(c.url));
    EXPECT_EQ(result.error, c.error) << c.url;
    EXPECT_EQ(result.status, 0) << c.url;
  }
}

TEST_F(HttpClientTest, KeepsCookiesForItsLife) {
  HttpClient client(Options());
  ASSERT_TRUE(client.Fetch(Get(Sites().corporate + "/__test/cookie?set=session%3Dk7x")).ok());
  const HttpResult echoed = client.Fetch(Get(Sites().corporate + "/__test/echo"));
  EXPECT_NE(echoed.body.find("cookie=session=k7x\n"), std::string::npos) << echoed.body;
  HttpClient other(Options());
  const HttpResult fresh = other.Fetch(Get(Sites().corporate + "/__test/echo"));
  EXPECT_NE(fresh.body.find("cookie=\n"), std::string::npos) << fresh.body;
}

TEST_F(HttpClientTest, FollowsRedirectsOnTheSameSiteOnly) {
  HttpClient client(Options());
  const std::string site = Sites().corporate;
  const HttpResult followed = client.Fetch(Get(site + "/__test/redirect?to=/__test/echo%3Fx%3D1"));
  ASSERT_TRUE(followed.ok()) << followed.detail;
  EXPECT_EQ(followed.status, 200);
  EXPECT_NE(followed.body.find("path=/__test/echo?x=1\n"), std::string::npos) << followed.body;
  EXPECT_EQ(followed.url, site + "/__test/echo?x=1");

  // A POST answered with 303 goes on as a GET; with 307 it is sent again.
  HttpRequest post = Get(site + "/__test/redirect?status=303&to=/__test/echo");
  post.method = HttpRequest::Method::kPostForm;
  post.form = {{"a", "1"}};
  EXPECT_NE(client.Fetch(post).body.find("method=GET\n"), std::string::npos);
  post.url = site + "/__test/redirect?status=307&to=/__test/echo";
  const HttpResult repeated = client.Fetch(post);
  EXPECT_NE(repeated.body.find("method=POST\n"), std::string::npos) << repeated.body;
  EXPECT_NE(repeated.body.find("field a=1\n"), std::string::npos) << repeated.body;

  // Another host, another port, or away from https: not followed.
  const std::string port = site.substr(site.rfind(':'));
  for (const std::string& to : {"http://127.0.0.2" + port + "/__test/echo", Sites().invoice + "/__test/echo"}) {
    site_control::Reset();
    const HttpResult refused = client.Fetch(Get(site + "/__test/redirect?to=" + to));
    EXPECT_EQ(refused.error, HttpError::kRedirectElsewhere) << to;
    EXPECT_EQ(site_control::Log().size(), 1u) << to << ": only the redirect was asked for";
  }
  EXPECT_EQ(client.Fetch(Get(site + "/__test/loop")).error, HttpError::kTooManyRedirects);
}

TEST_F(HttpClientTest, DownloadsToAFileWithProgress) {
  HttpClient client(Options());
  std::vector<std::pair<std::uint64_t, std::uint64_t>> seen;
  const HttpResult result = client.Download(Get(Sites().corporate + "/__test/bytes?count=3000000"), File("out.bin"),
                                            [&](std::uint64_t received, std::optional<std::uint64_t> total) {
                                              seen.emplace_back(received, total.value_or(0));
                                            });
  ASSERT_TRUE(result.ok()) << result.detail;
  EXPECT_EQ(result.received, 3000000u);
  EXPECT_EQ(ReadFile(File("out.bin")), Pattern(3000000));
  ASSERT_GE(seen.size(), 2u);
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i].first, seen[i - 1].first);
  EXPECT_EQ(seen.back(), std::make_pair(std::uint64_t{3000000}, std::uint64_t{3000000}));

  // Without a length the body ends with the connection, whole.
  const HttpResult unannounced =
      client.Download(Get(Sites().corporate + "/__test/bytes?count=70000&length=0"), File("out2.bin"), nullptr);
  ASSERT_TRUE(unannounced.ok()) << unannounced.detail;
  EXPECT_EQ(ReadFile(File("out2.bin")), Pattern(70000));
}

TEST_F(HttpClientTest, AFileCutShortFailsAndIsRemoved) {
  HttpClient client(Options());
  const HttpResult result =
      client.Download(Get(Sites().corporate + "/__test/bytes?count=200000&cut=90000"), File("cut.bin"), nullptr);
  EXPECT_EQ(result.error, HttpError::kCutShort) << result.detail;
  EXPECT_FALSE(std::filesystem::exists(File("cut.bin")));
  const HttpResult page = client.Fetch(Get(Sites().corporate + "/__test/bytes?count=5000&cut=100"));
  EXPECT_EQ(page.error, HttpError::kCutShort) << page.detail;
}

// A request on the connection the one before left open connects at once:
// its stall is a stall, however short the time given to connect.
TEST_F(HttpClientTest, AStallOnAKeptConnectionIsAStall) {
  HttpClientOptions options = Options();
  options.connect_timeout = 1s;
  options.low_speed_time = 3s;
  HttpClient client(options);
  ASSERT_EQ(client.Fetch(Get(Sites().corporate + "/__test/bytes?count=1000")).status, 200);
  const HttpResult stalled = client.Download(Get(Sites().corporate + "/__test/bytes?count=400000&stall_after=20000"),
                                             File("stalled.bin"), nullptr);
  EXPECT_EQ(stalled.error, HttpError::kStalled) << stalled.detail;
}

TEST_F(HttpClientTest, AStalledTransferFailsAndASlowSteadyOneDoesNot) {
  HttpClientOptions options = Options();
  options.low_speed_time = 2s;
  options.low_speed_bytes_per_second = 1024;
  HttpClient client(options);
  const auto began = std::chrono::steady_clock::now();
  const HttpResult stalled = client.Download(Get(Sites().corporate + "/__test/bytes?count=400000&stall_after=20000"),
                                             File("stalled.bin"), nullptr);
  EXPECT_EQ(stalled.error, HttpError::kStalled) << stalled.detail;
  EXPECT_GE(std::chrono::steady_clock::now() - began, 2s);
  EXPECT_FALSE(std::filesystem::exists(File("stalled.bin")));
  EXPECT_EQ(client.Fetch(Get(Sites().corporate + "/__test/silent")).error, HttpError::kStalled);

  // 16 KB a second for 5 seconds: longer than the low-speed time, never slower.
  site_control::Reset();
  const auto start = std::chrono::steady_clock::now();
  const HttpResult slow = client.Download(Get(Sites().corporate + "/__test/bytes?count=80000&rate=16000"),
                                          File("slow.bin"), nullptr);
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(slow.ok()) << slow.detail;
  EXPECT_EQ(ReadFile(File("slow.bin")), Pattern(80000));
  // It took longer than the low-speed time, by this clock and by the server's.
  EXPECT_GT(took, 3s);
  const std::vector<ServedRequest> log = site_control::Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_GT(log[0].end - log[0].start, 3.0);
}

TEST_F(HttpClientTest, AStopRequestEndsATransferAtOnce) {
  HttpClient client(Options());  // a low-speed time of 30 s
  std::stop_source stop;
  const auto began = std::chrono::steady_clock::now();
  std::jthread stopper;
  const HttpResult result = client.Download(
      Get(Sites().corporate + "/__test/bytes?count=400000&stall_after=20000"), File("stopped.bin"),
      [&](std::uint64_t received, std::optional<std::uint64_t>) {
        if (received >= 20000 && !stopper.joinable()) stopper = std::jthread([&] { stop.request_stop(); });
      },
      stop.get_token());
  EXPECT_EQ(result.error, HttpError::kStopped) << result.detail;
  EXPECT_LT(std::chrono::steady_clock::now() - began, 25s);
  EXPECT_FALSE(std::filesystem::exists(File("stopped.bin")));
  std::stop_source already;
  already.request_stop();
  EXPECT_EQ(client.Fetch(Get(Sites().corporate + "/__test/echo"), already.get_token()).error, HttpError::kStopped);
}

TEST_F(HttpClientTest, AClosedPortIsRefused) {
  // Port 1 (tcpmux): nothing listens there on a test machine.
  HttpClient client(Options());
  const HttpResult result = client.Fetch(Get("http://127.0.0.1:1/"));
  EXPECT_EQ(result.error, HttpError::kCannotConnect) << result.detail;
}

TEST_F(HttpClientTest, ACertificateNobodyTrustsIsRefused) {
  HttpClient client(Options());
  const HttpResult result = client.Fetch(Get(Sites().self_signed + "/__test/echo"));
  EXPECT_EQ(result.error, HttpError::kTls) << result.detail;
  EXPECT_EQ(result.status, 0);
  for (const ServedRequest& served : site_control::Log()) {
    EXPECT_NE(served.path, "/__test/echo") << "a request went over the connection";
  }
}

#ifndef _WIN32
// The test CA is trusted by this client alone (a Linux test's option).
HttpClientOptions Trusting() {
  HttpClientOptions options = Options();
  options.extra_trust_anchor_for_tests = Sites().ca;
  return options;
}

// libcurl is loaded when the first request is made; where it cannot be,
// each request fails in words naming it, and nothing is sent or written.
TEST_F(HttpClientTest, ALibcurlThatCannotBeLoadedFailsEachRequestInWords) {
  HttpClientOptions options = Options();
  options.curl_library_for_tests = "libcurl-absent.so.4";
  HttpClient client(options);
  const std::string prefix = "libcurl (libcurl-absent.so.4) cannot be loaded: libcurl-absent.so.4: ";
  const HttpResult fetched = client.Fetch(Get(Sites().corporate + "/__test/echo"));
  EXPECT_EQ(fetched.error, HttpError::kOther);
  EXPECT_TRUE(fetched.detail.starts_with(prefix)) << fetched.detail;
  const HttpResult downloaded = client.Download(Get(Sites().corporate + "/__test/bytes?count=1000"), File("out"), {});
  EXPECT_EQ(downloaded.error, HttpError::kOther);
  EXPECT_TRUE(downloaded.detail.starts_with(prefix)) << downloaded.detail;
  EXPECT_FALSE(std::filesystem::exists(File("out")));
  EXPECT_TRUE(site_control::Log().empty()) << "a request reached the server";
  // The system's libcurl is still there for the next client.
  EXPECT_TRUE(HttpClient(Options()).Fetch(Get(Sites().corporate + "/__test/echo")).ok());
}

TEST_F(HttpClientTest, ATrustedServerIsReachedAndItsNameIsChecked) {
  HttpClient client(Trusting());
  const HttpResult result = client.Fetch(Get(Sites().trusted + "/__test/echo"));
  ASSERT_TRUE(result.ok()) << result.detail;
  EXPECT_NE(result.body.find("user-agent=PelinorTest/1\n"), std::string::npos);
  // The same server by its address, which its certificate does not name.
  const std::string port = Sites().trusted.substr(Sites().trusted.rfind(':'));
  EXPECT_EQ(client.Fetch(Get("https://127.0.0.1" + port + "/__test/echo")).error, HttpError::kTls);
  // From https to http on the same host: not followed.
  EXPECT_EQ(client.Fetch(Get(Sites().trusted + "/__test/redirect?to=http://localhost" + port + "/")).error,
            HttpError::kRedirectElsewhere);
}

// Sets the environment's proxy variables for one test.
class ProxyEnvironment {
 public:
  ProxyEnvironment(const std::string& proxy, const std::string& no_proxy) {
    setenv("HTTPS_PROXY", proxy.c_str(), 1);
    setenv("NO_PROXY", no_proxy.c_str(), 1);
  }
  ~ProxyEnvironment() {
    unsetenv("HTTPS_PROXY");
    unsetenv("NO_PROXY");
  }
};

std::vector<ServedRequest> ProxyLog() {
  std::vector<ServedRequest> tunnels;
  for (const ServedRequest& served : site_control::Log()) {
    if (served.kind == "proxy") tunnels.push_back(served);
  }
  return tunnels;
}

TEST_F(HttpClientTest, HttpsGoesThroughTheProxyTheEnvironmentNames) {
  const std::string port = Sites().trusted.substr(Sites().trusted.rfind(':') + 1);
  {
    ProxyEnvironment environment(Sites().proxy, "");
    HttpClient client(Trusting());
    const HttpResult result = client.Fetch(Get(Sites().trusted + "/__test/echo"));
    ASSERT_TRUE(result.ok()) << result.detail;
    const std::vector<ServedRequest> tunnels = ProxyLog();
    ASSERT_EQ(tunnels.size(), 1u);
    EXPECT_EQ(tunnels[0].method, "CONNECT");
    EXPECT_EQ(tunnels[0].path, "localhost:" + port);
    // Through the proxy too, a certificate nobody trusts is refused.
    EXPECT_EQ(client.Fetch(Get(Sites().self_signed + "/__test/echo")).error, HttpError::kTls);
    EXPECT_EQ(ProxyLog().size(), 2u);
    // Plain http goes only to this machine, never through a proxy.
    site_control::Reset();
    ASSERT_TRUE(client.Fetch(Get(Sites().corporate + "/__test/echo")).ok());
    EXPECT_TRUE(ProxyLog().empty());
  }
  {
    site_control::Reset();
    ProxyEnvironment environment(Sites().proxy, "localhost");
    HttpClient client(Trusting());
    ASSERT_TRUE(client.Fetch(Get(Sites().trusted + "/__test/echo")).ok());
    EXPECT_TRUE(ProxyLog().empty()) << "NO_PROXY names the host";
  }
  {
    site_control::Set("proxy_refuse=1");
    ProxyEnvironment environment(Sites().proxy, "");
    HttpClient client(Trusting());
    const HttpResult refused = client.Fetch(Get(Sites().trusted + "/__test/echo"));
    EXPECT_EQ(refused.error, HttpError::kProxy) << refused.detail;
  }
}
#endif

}  // namespace
