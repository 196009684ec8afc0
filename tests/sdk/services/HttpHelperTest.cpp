// The blocking browser-like client against a loopback server: what it sends, which cookies go
// to which host, how failures read, and its text helpers.
#include <httplib.h>

#include <gtest/gtest.h>

#include <thread>

#include "sdk/framework/TesmerSDK_ConfigData.h"
#include "sdk/services/TesmerSDKManager.h"
#include "sdk/services/TesmerSDK_HttpHelper.h"
#include "sdk/services/TesmerSDK_HttpTool.h"
#include "support/WorldFixture.h"

namespace {

// A loopback server that echoes what it was sent and sets cookies on request.
class EchoServer {
 public:
  // Registers the routes, then binds, then listens on a thread of its own, because the client
  // under test blocks its caller. The constructor returns only once the server is running, so a
  // case can send its first request at once.
  EchoServer() {
    // The optional /mini prefix lets one route serve both full addresses and those the tool builds
    // from the service address.
    server_.Get("(/mini)?/echo", [](const httplib::Request& request, httplib::Response& response) {
      response.set_content(describe(request), "text/plain");
    });
    server_.Post("(/mini)?/echo", [](const httplib::Request& request, httplib::Response& response) {
      response.set_content(describe(request) + "body=" + request.body + "\n", "text/plain");
    });
    server_.Get("/set", [](const httplib::Request&, httplib::Response& response) {
      // The Expires date contains a comma, which a reader that splits cookies at commas has to
      // cope with.
      response.set_header("Set-Cookie", "session=abc; Path=/; Expires=Wed, 21 Oct 2026 07:28:00 GMT");
      response.set_content("set", "text/plain");
    });
    server_.Get("/away", [this](const httplib::Request&, httplib::Response& response) {
      response.set_redirect("http://localhost:" + std::to_string(port_) + "/echo");
    });
    server_.Get("/gone", [](const httplib::Request&, httplib::Response& response) {
      response.status = 404;
      response.set_content("not here", "text/plain");
    });
    server_.Get("/gbk", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("\xd6\xd0\xce\xc4", "text/plain");  // "中文" in GBK
    });
    // The system picks a free port. Binding happens before the thread starts, so port_ is set
    // before at() or a route reads it.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  // Stopping makes the listening call return, and only then can the join finish. Destroying a
  // thread that is still joinable would end the program.
  ~EchoServer() {
    server_.stop();
    thread_.join();
  }
  std::string at(const std::string& host, const std::string& path) const {
    return "http://" + host + ":" + std::to_string(port_) + path;
  }

 private:
  // Writes one "name=value" line for each listed header that is present. A missing header leaves
  // no line, so the cases can check for absence by looking for "Cookie=".
  static std::string describe(const httplib::Request& request) {
    std::string text = request.method + "\n";
    for (const char* name : {"User-Agent", "Accept", "Content-Type", "Referer", "Cookie", "token", "uuid", "channel"}) {
      if (request.has_header(name)) text += std::string(name) + "=" + request.get_header_value(name) + "\n";
    }
    return text;
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A fresh server and client for each case, so cookies, added headers and the encoding do not carry
// over.
class HttpHelperTest : public WorldTest {
 protected:
  EchoServer server;
  TesmerSDK_HttpHelper http;
};

TEST_F(HttpHelperTest, SendsABrowsersHeadersAndTheAddressAsReferer) {
  http.AddHeader("token", "one");
  http.AddHeader("token", "two");
  // No referer is passed here, so the client sends the requested address itself, as checked below.
  std::string echoed = http.HttpGet(server.at("127.0.0.1", "/echo"));
  EXPECT_TRUE(contains(echoed, "GET\n"));
  EXPECT_TRUE(contains(echoed, "User-Agent=Mozilla/")) << echoed;
  // The user agent must be one of the client's own list; which one is left open, so the case does
  // not depend on the choice.
  EXPECT_NE(
      std::find(TesmerSDK_HttpHelper::_useragents.begin(), TesmerSDK_HttpHelper::_useragents.end(), http.userAgent()),
      TesmerSDK_HttpHelper::_useragents.end());
  EXPECT_TRUE(contains(echoed, "Accept=text/html, application/xhtml+xml, application/xml, */*\n"));
  EXPECT_TRUE(contains(echoed, "Content-Type=application/json\n"));
  EXPECT_TRUE(contains(echoed, "Referer=" + server.at("127.0.0.1", "/echo") + "\n"));
  EXPECT_TRUE(contains(echoed, "token=two\n")) << "a header added again is replaced";

  // The third argument replaces the default referer. The spaces before the body and the line break
  // after it are gone on arrival.
  std::string posted = http.HttpPost(server.at("127.0.0.1", "/echo"), "  {\"a\":\"1\"}\n", "https://pondro.test/");
  EXPECT_TRUE(contains(posted, "POST\n"));
  EXPECT_TRUE(contains(posted, "Referer=https://pondro.test/\n"));
  EXPECT_TRUE(contains(posted, "body={\"a\":\"1\"}\n")) << "trimmed";
}

TEST_F(HttpHelperTest, CookiesGoOnlyToTheHostThatSetThemRedirectsIncluded) {
  EXPECT_EQ(http.HttpGet(server.at("127.0.0.1", "/set")), "set");
  EXPECT_EQ(http.cookiesFor("127.0.0.1"), (std::vector<TesmerSDK_HttpHelper::Cookie>{{"session", "abc"}}));
  EXPECT_TRUE(contains(http.HttpGet(server.at("127.0.0.1", "/echo")), "Cookie=session=abc\n"));
  // The server and port are the same, but the host name differs, so the cookie stays behind.
  EXPECT_FALSE(contains(http.HttpGet(server.at("localhost", "/echo")), "Cookie=")) << "another host";
  // The redirect is followed by the client itself, so the host has to be checked again for the
  // second request, not just for the address the caller gave.
  std::string redirected = http.HttpGet(server.at("127.0.0.1", "/away"));
  EXPECT_TRUE(contains(redirected, "GET\n")) << "followed";
  EXPECT_FALSE(contains(redirected, "Cookie=")) << "not carried to the host redirected to";

  // Empties the cookie store: the same address that received the cookie above no longer does.
  http.InitCookie();
  EXPECT_FALSE(contains(http.HttpGet(server.at("127.0.0.1", "/echo")), "Cookie="));
}

TEST_F(HttpHelperTest, FailuresGiveEmptyResults) {
  EXPECT_EQ(http.HttpGet(server.at("127.0.0.1", "/gone")), "") << "not the body of a 404";
  EXPECT_TRUE(log.contains("HttpGet Error: the server answered 404", eng::LogLevel::Warning));
  // Clears the warning of the failed GET, so that the empty log below speaks for the POST alone.
  log.clear();
  EXPECT_EQ(http.HttpPost(server.at("127.0.0.1", "/gone"), "x"), "");
  EXPECT_TRUE(log.lines().empty()) << "a failed POST says nothing";
  // The byte version returns an empty optional on failure, which keeps a failed request apart from
  // an empty body.
  EXPECT_EQ(http.HttpGetMine(server.at("127.0.0.1", "/gone")), std::nullopt);
  // Nothing is expected to listen on port 1, so this covers a failed connection, where the 404
  // above covers a bad status.
  EXPECT_EQ(http.HttpGet("http://127.0.0.1:1/refused"), "");
  EXPECT_EQ(http.HttpGet("file:///etc/passwd"), "") << "only http and https";
}

TEST_F(HttpHelperTest, BytesComeAsTheyAreAndTextsInTheChosenEncoding) {
  auto bytes = http.HttpGetMine(server.at("127.0.0.1", "/set"));
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "set");
  // Unlike cookiesFor, this gives the header as it was received, attributes included.
  EXPECT_EQ(http.cookiesString(), "session=abc; Path=/; Expires=Wed, 21 Oct 2026 07:28:00 GMT");
  // The bytes d6 d0 are not valid UTF-8: d6 opens a two-byte character, but d0 cannot continue it.
  // The text is given up as a whole; the same bytes read well once GBK is set.
  EXPECT_EQ(http.HttpGet(server.at("127.0.0.1", "/gbk")), "") << "not UTF-8: unreadable";
  http.SetEncoding("GBK");
  EXPECT_EQ(http.HttpGet(server.at("127.0.0.1", "/gbk")), "中文");
  // An unknown name changes nothing but the log, and the last good encoding stays in force.
  http.SetEncoding("no-such-encoding");
  EXPECT_TRUE(log.contains("the encoding 'no-such-encoding' is unknown; it stays GBK"));
}

TEST(HttpHelperText, UrlEncodeWritesEveryByteAsTwoLowerCaseDigits) {
  TesmerSDK_HttpHelper http;
  // Plain letters are encoded too, unlike in usual URL encoding: "a" is byte 61, the space 20 and
  // the line break 0a.
  EXPECT_EQ(http.UrlEncode("a b\n"), "%61%20%62%0a");
  EXPECT_EQ(http.UrlEncode("中"), "%e4%b8%ad");
  http.SetEncoding("GBK");
  // The chosen encoding comes before the escaping, so the same character gives three bytes in
  // UTF-8 and two in GBK.
  EXPECT_EQ(http.UrlEncode("中"), "%d6%d0");
}

TEST(HttpHelperText, ConvertCookieStringKeepsTheNameValuePairsOnly) {
  using Cookies = std::vector<TesmerSDK_HttpHelper::Cookie>;
  // The comma inside the Expires date must not start a new cookie, and the attributes Path and
  // Expires are not cookies.
  EXPECT_EQ(TesmerSDK_HttpHelper::ConvertCookieString("id=7; Path=/; Expires=Wed, 21 Oct 2026 07:28:00 GMT"),
            (Cookies{{"id", "7"}}));
  // Names and values are trimmed, the empty part between the semicolons is skipped, and the comma
  // separates b from c. The domain, the bare HttpOnly and "d=e=f" with its second equals sign are
  // left out.
  EXPECT_EQ(TesmerSDK_HttpHelper::ConvertCookieString(" a = 1 ;; b=2, c=3; domain=x.test; HttpOnly; d=e=f"),
            (Cookies{{"a", "1"}, {"b", "2"}, {"c", "3"}}));
  EXPECT_TRUE(TesmerSDK_HttpHelper::ConvertCookieString("").empty());
}

TEST_F(HttpHelperTest, TheToolAddsTheIdentificationHeadersAndTheServiceAddress) {
  TesmerSDKManager::GetInstance()->platformString = "base";
  TesmerSDKManager::GetInstance()->openid_uuid = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
  TesmerSDK_HttpTool& tool = *TesmerSDK_HttpTool::GetInstance();
  // The flag marks the address as complete, so it is used as given and no service address is put
  // before it.
  std::string echoed = tool.httpGet(server.at("127.0.0.1", "/echo"), true);
  EXPECT_TRUE(contains(echoed, "channel=base\n"));
  EXPECT_TRUE(contains(echoed, "uuid=ABCDEFGHIJKLMNOPQRSTUVWXYZ012345\n"));
  // From here on a bare path is enough: "/echo" is appended to the service address plus /mini,
  // which the server's optional prefix accepts.
  TesmerSDK_ConfigData::SetServiceUrl(server.at("127.0.0.1", ""));
  EXPECT_EQ(TesmerSDK_HttpTool::getUrl(), server.at("127.0.0.1", "/mini"));
  EXPECT_TRUE(contains(tool.httpGet("/echo"), "channel=base\n")) << "behind /mini";
  EXPECT_TRUE(contains(tool.httpPost("/echo", "x"), "body=x\n"));
}

}  // namespace
