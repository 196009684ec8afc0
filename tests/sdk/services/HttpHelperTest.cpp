// The blocking browser-like client against a loopback server: what it sends, which cookies go
// to which host, how failures read, and its text helpers.
#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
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
  // Registers the handlers, binds, and then listens on a thread of its own. It returns once the
  // server is running, so a test can send its first request at once.
  EchoServer() {
    // The optional "/mini" lets the same handler serve direct addresses and those that
    // TesmerSDK_HttpTool builds behind the service address.
    server_.Get("(/mini)?/echo", [](const httplib::Request& request, httplib::Response& response) {
      response.set_content(describe(request), "text/plain");
    });
    server_.Post("(/mini)?/echo", [](const httplib::Request& request, httplib::Response& response) {
      // The body is written between "body=" and a line end of the server's own, so a test can tell
      // whether the client trimmed what it posted.
      response.set_content(describe(request) + "body=" + request.body + "\n", "text/plain");
    });
    server_.Get("/set", [](const httplib::Request&, httplib::Response& response) {
      // The date holds a comma, which also separates cookies in a joined header. The client must
      // still read one cookie here, session=abc.
      response.set_header("Set-Cookie", "session=abc; Path=/; Expires=Wed, 21 Oct 2026 07:28:00 GMT");
      response.set_content("set", "text/plain");
    });
    server_.Get("/set-secure", [](const httplib::Request&, httplib::Response& response) {
      response.set_header("Set-Cookie", "token=s3cret; Secure; Path=/");
      response.set_content("set", "text/plain");
    });
    // "/redirect?status=307&to=/echo" answers 307 with "/echo" as the address to go on to.
    auto redirect = [](const httplib::Request& request, httplib::Response& response) {
      response.status = request.has_param("status") ? std::stoi(request.get_param_value("status")) : 302;
      response.set_header("Location", request.get_param_value("to"));
    };
    server_.Get("/redirect", redirect);
    // Registered for POST as well, so that a refused POST has really received a redirect and not a
    // 404.
    server_.Post("/redirect", redirect);
    server_.Get("/loop", [](const httplib::Request&, httplib::Response& response) {
      response.status = 302;
      response.set_header("Location", "/loop");
    });
    // Counted before the answer goes, so that a test that has its answer sees the count.
    server_.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
      ++requests_;
      // Unhandled passes the request on to the routes above. Any other result would end it here,
      // after it was counted.
      return httplib::Server::HandlerResponse::Unhandled;
    });
    server_.Get("/gone", [](const httplib::Request&, httplib::Response& response) {
      response.status = 404;
      response.set_content("not here", "text/plain");
    });
    server_.Get("/gbk", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("\xd6\xd0\xce\xc4", "text/plain");  // "中文" in GBK
    });
    // Binding happens before the thread starts, so `port_` is fixed before anyone reads it. The
    // system picks a free port, which lets two servers run side by side in one test.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  // stop() makes listen_after_bind() return and join() waits for that. Destroying a thread that is
  // still joinable would end the whole test program.
  ~EchoServer() {
    server_.stop();
    thread_.join();
  }
  std::string at(const std::string& host, const std::string& path) const {
    return "http://" + host + ":" + std::to_string(port_) + path;
  }
  int requests() const { return requests_; }

 private:
  // Writes the method and then one "name=value" line for each listed header that came, in this
  // fixed order. An absent header leaves no line, so a test can look for "Cookie=" to prove that
  // none was sent.
  static std::string describe(const httplib::Request& request) {
    std::string text = request.method + "\n";
    for (const char* name : {"User-Agent", "Accept", "Content-Type", "Referer", "Cookie", "token", "uuid", "channel"}) {
      if (request.has_header(name)) text += std::string(name) + "=" + request.get_header_value(name) + "\n";
    }
    return text;
  }

  httplib::Server server_;
  int port_ = 0;
  // Atomic, because the server's threads count while the test's thread reads.
  std::atomic<int> requests_{0};
  std::thread thread_;
};

// Matches any part of the text, so tests end the part with "\n" where the whole value matters:
// "token=two\n" would not match "token=two2".
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The client makes real blocking requests here, so no recording transport and no stepped frames
// are involved. GoogleTest builds the fixture anew for each test, which gives every test a server
// with a count of 0 and a client without cookies.
class HttpHelperTest : public WorldTest {
 protected:
  EchoServer server;
  TesmerSDK_HttpHelper http;
};

TEST_F(HttpHelperTest, SendsABrowsersHeadersAndTheAddressAsReferer) {
  http.AddHeader("token", "one");
  http.AddHeader("token", "two");
  std::string echoed = http.HttpGet(server.at("127.0.0.1", "/echo"));
  EXPECT_TRUE(contains(echoed, "GET\n"));
  EXPECT_TRUE(contains(echoed, "User-Agent=Mozilla/")) << echoed;
  // The agent is picked from the list, so the test accepts any entry and doesn't name one.
  EXPECT_NE(
      std::find(TesmerSDK_HttpHelper::_useragents.begin(), TesmerSDK_HttpHelper::_useragents.end(), http.userAgent()),
      TesmerSDK_HttpHelper::_useragents.end());
  EXPECT_TRUE(contains(echoed, "Accept=text/html, application/xhtml+xml, application/xml, */*\n"));
  EXPECT_TRUE(contains(echoed, "Content-Type=application/json\n"));
  // Without a referer argument the requested address itself is sent. The POST below passes one,
  // which takes its place.
  EXPECT_TRUE(contains(echoed, "Referer=" + server.at("127.0.0.1", "/echo") + "\n"));
  EXPECT_TRUE(contains(echoed, "token=two\n")) << "a header added again is replaced";

  std::string posted = http.HttpPost(server.at("127.0.0.1", "/echo"), "  {\"a\":\"1\"}\n", "https://pondro.test/");
  EXPECT_TRUE(contains(posted, "POST\n"));
  EXPECT_TRUE(contains(posted, "Referer=https://pondro.test/\n"));
  EXPECT_TRUE(contains(posted, "body={\"a\":\"1\"}\n")) << "trimmed";
}

// A cookie is the origin's that set it: scheme, host and port alike.
TEST_F(HttpHelperTest, CookiesGoOnlyToTheOriginThatSetThem) {
  using Cookies = std::vector<TesmerSDK_HttpHelper::Cookie>;
  // The same host on a second port, so that only the port differs from the origin that set the
  // cookie.
  EchoServer otherPort;
  EXPECT_EQ(http.HttpGet(server.at("127.0.0.1", "/set")), "set");
  EXPECT_EQ(http.cookiesFor(server.at("127.0.0.1", "/any")), (Cookies{{"session", "abc"}}));
  EXPECT_TRUE(contains(http.HttpGet(server.at("127.0.0.1", "/echo")), "Cookie=session=abc\n"));
  EXPECT_FALSE(contains(http.HttpGet(server.at("localhost", "/echo")), "Cookie=")) << "another host";
  EXPECT_FALSE(contains(http.HttpGet(otherPort.at("127.0.0.1", "/echo")), "Cookie=")) << "another port";
  EXPECT_EQ(http.cookiesFor("https" + server.at("127.0.0.1", "/").substr(4)), Cookies{}) << "another scheme";
  EXPECT_TRUE(contains(http.HttpGet(server.at("127.0.0.1", "/redirect?to=/echo")), "Cookie=session=abc\n"))
      << "a redirect within the origin carries them";

  // Whoever is on the way of plain http could read or replace it.
  EXPECT_EQ(http.HttpGet(server.at("127.0.0.1", "/set-secure")), "set");
  EXPECT_TRUE(log.contains("the Secure cookie 'token' came over plain http from http://127.0.0.1:"));
  // Checks the store itself, as well as the next request: the refused cookie is absent and the
  // earlier session cookie is untouched.
  EXPECT_EQ(http.cookiesFor(server.at("127.0.0.1", "/")), (Cookies{{"session", "abc"}})) << "not kept";
  EXPECT_FALSE(contains(http.HttpGet(server.at("127.0.0.1", "/echo")), "s3cret"));

  // Empties the cookie store, so the same address that got the session cookie before now gets
  // none.
  http.InitCookie();
  EXPECT_FALSE(contains(http.HttpGet(server.at("127.0.0.1", "/echo")), "Cookie="));
}

// Nothing of a request (its extra headers, such as the device's identifiers, its referer, its
// cookies, a POST's body) goes on to where a redirect leads, unless a GET stays within its origin.
TEST_F(HttpHelperTest, RedirectsAreFollowedOnlyByAGetAndOnlyWithinItsOrigin) {
  EchoServer elsewhere;
  http.AddHeader("uuid", "Zq81DeviceIdentifier0000000000Zq");
  EXPECT_EQ(http.HttpGet(server.at("127.0.0.1", "/set")), "set");
  // The target is a whole address here, while the cookie test uses the relative "/echo". Both stay
  // within the origin and are followed.
  std::string followed = http.HttpGet(server.at("127.0.0.1", "/redirect?to=" + server.at("127.0.0.1", "/echo")));
  EXPECT_TRUE(contains(followed, "GET\nUser-Agent=")) << followed;
  EXPECT_TRUE(contains(followed, "uuid=Zq81DeviceIdentifier0000000000Zq\n")) << "within the origin";

  // An empty path leaves scheme, host and port, which is the form in which the log names an
  // origin.
  const std::string origin = server.at("127.0.0.1", "");
  const std::string notFollowed = "the redirect (302) is not followed: ";
  struct Case {
    bool post;
    std::string path;
    std::string refusal;
  };
  // The GET cases leave the origin by port, host and scheme in turn, and the last one names no
  // host at all. The POST cases stay within the origin, so it is the method alone that stops them.
  for (const Case& c : std::vector<Case>{
           {false, "/redirect?to=" + elsewhere.at("127.0.0.1", "/echo"),
            notFollowed + "it leads from " + origin + " to " + elsewhere.at("127.0.0.1", "") + ", another origin"},
           {false, "/redirect?to=" + server.at("localhost", "/echo"),
            notFollowed + "it leads from " + origin + " to " + server.at("localhost", "") + ", another origin"},
           {false, "/redirect?to=https" + origin.substr(4) + "/echo",
            notFollowed + "it leads from " + origin + " to https" + origin.substr(4) + ", another origin"},
           {false, "/redirect?to=file:///etc/passwd",
            notFollowed + "it leads from " + origin + " to an address without a host"},
           {true, "/redirect?status=307&to=/echo", "the redirect (307) is not followed: a POST is not sent again"},
           {true, "/redirect?status=308&to=/echo", "the redirect (308) is not followed: a POST is not sent again"},
           {true, "/redirect?status=303&to=/echo", "the redirect (303) is not followed: a POST is not sent again"},
       }) {
    SCOPED_TRACE(c.path);
    // Exactly one more request may arrive. For the "localhost" case this count is the proof, since
    // that address leads back to the same server and a followed redirect would make it two.
    int before = server.requests();
    // Lines of an earlier case would otherwise satisfy, or break, the log checks of this one.
    log.clear();
    if (c.post) {
      EXPECT_EQ(http.HttpPost(server.at("127.0.0.1", c.path), R"({"idNum":"11010519491231002X"})"), "");
      EXPECT_TRUE(log.lines().empty()) << "a failed POST says nothing";
    } else {
      EXPECT_EQ(http.HttpGet(server.at("127.0.0.1", c.path)), "");
      EXPECT_TRUE(log.contains("HttpGet Error: " + c.refusal, eng::LogLevel::Warning));
    }
    EXPECT_EQ(server.requests(), before + 1) << "nothing was sent on";
  }
  // Covers the whole table at once: the case that leads to `elsewhere` would raise this count if
  // it were followed.
  EXPECT_EQ(elsewhere.requests(), 0) << "no request, and so no header or cookie, reached the other origin";

  log.clear();
  // "/loop" redirects to itself within its origin, so the origin rule would let it run on without
  // end. The limit of ten followed redirects is what stops it.
  EXPECT_EQ(http.HttpGet(server.at("127.0.0.1", "/loop")), "");
  EXPECT_TRUE(log.contains("HttpGet Error: " + notFollowed + "10 were followed already"));
}

TEST_F(HttpHelperTest, FailuresGiveEmptyResults) {
  EXPECT_EQ(http.HttpGet(server.at("127.0.0.1", "/gone")), "") << "not the body of a 404";
  EXPECT_TRUE(log.contains("HttpGet Error: the server answered 404", eng::LogLevel::Warning));
  log.clear();
  EXPECT_EQ(http.HttpPost(server.at("127.0.0.1", "/gone"), "x"), "");
  EXPECT_TRUE(log.lines().empty()) << "a failed POST says nothing";
  // HttpGetMine reports a failure as nullopt, which a caller can tell from an empty body. HttpGet
  // gives "" for both.
  EXPECT_EQ(http.HttpGetMine(server.at("127.0.0.1", "/gone")), std::nullopt);
  // No server is expected on port 1, so this is a failed connection, as opposed to an answer with
  // an error status.
  EXPECT_EQ(http.HttpGet("http://127.0.0.1:1/refused"), "");
  EXPECT_EQ(http.HttpGet("file:///etc/passwd"), "") << "only http and https";
}

TEST_F(HttpHelperTest, BytesComeAsTheyAreAndTextsInTheChosenEncoding) {
  auto bytes = http.HttpGetMine(server.at("127.0.0.1", "/set"));
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "set");
  // cookiesString() keeps the header as it came, attributes included, whereas cookiesFor() gives
  // the parsed name and value.
  EXPECT_EQ(http.cookiesString(), "session=abc; Path=/; Expires=Wed, 21 Oct 2026 07:28:00 GMT");
  // In UTF-8 the byte d6 opens a two-byte character, but the d0 after it is no continuation byte,
  // so the body can't be decoded and the result is empty.
  EXPECT_EQ(http.HttpGet(server.at("127.0.0.1", "/gbk")), "") << "not UTF-8: unreadable";
  http.SetEncoding("GBK");
  EXPECT_EQ(http.HttpGet(server.at("127.0.0.1", "/gbk")), "中文");
  // An unknown name leaves the last good encoding in force, here GBK and not the initial UTF-8.
  http.SetEncoding("no-such-encoding");
  EXPECT_TRUE(log.contains("the encoding 'no-such-encoding' is unknown; it stays GBK"));
}

TEST(HttpHelperText, UrlEncodeWritesEveryByteAsTwoLowerCaseDigits) {
  TesmerSDK_HttpHelper http;
  // Letters are escaped too, unlike in usual URL encoding: 'a' becomes %61, the space %20 and the
  // line end %0a.
  EXPECT_EQ(http.UrlEncode("a b\n"), "%61%20%62%0a");
  EXPECT_EQ(http.UrlEncode("中"), "%e4%b8%ad");
  http.SetEncoding("GBK");
  // The text is converted to the chosen encoding first, so the same character gives two bytes in
  // GBK and three in UTF-8.
  EXPECT_EQ(http.UrlEncode("中"), "%d6%d0");
}

TEST(HttpHelperText, ConvertCookieStringKeepsTheNameValuePairsOnly) {
  using Cookies = std::vector<TesmerSDK_HttpHelper::Cookie>;
  EXPECT_EQ(TesmerSDK_HttpHelper::ConvertCookieString("id=7; Path=/; Expires=Wed, 21 Oct 2026 07:28:00 GMT"),
            (Cookies{{"id", "7"}}));
  // Blanks around name and value are trimmed, the empty piece between ";;" is skipped, and a comma
  // separates cookies as a semicolon does. Attributes are dropped whatever their case, and "d=e=f"
  // is dropped because it has two equals signs.
  EXPECT_EQ(TesmerSDK_HttpHelper::ConvertCookieString(" a = 1 ;; b=2, c=3; domain=x.test; HttpOnly; d=e=f"),
            (Cookies{{"a", "1"}, {"b", "2"}, {"c", "3"}}));
  EXPECT_TRUE(TesmerSDK_HttpHelper::ConvertCookieString("").empty());
}

TEST_F(HttpHelperTest, TheToolAddsTheIdentificationHeadersAndTheServiceAddress) {
  TesmerSDKManager::GetInstance()->platformString = "base";
  TesmerSDKManager::GetInstance()->openid_uuid = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
  TesmerSDK_HttpTool& tool = *TesmerSDK_HttpTool::GetInstance();
  // With `true` the address is taken as it stands, so this works before a service address is set.
  // The calls below give a path alone, which is put behind getUrl().
  std::string echoed = tool.httpGet(server.at("127.0.0.1", "/echo"), true);
  EXPECT_TRUE(contains(echoed, "channel=base\n"));
  EXPECT_TRUE(contains(echoed, "uuid=ABCDEFGHIJKLMNOPQRSTUVWXYZ012345\n"));
  TesmerSDK_ConfigData::SetServiceUrl(server.at("127.0.0.1", ""));
  EXPECT_EQ(TesmerSDK_HttpTool::getUrl(), server.at("127.0.0.1", "/mini"));
  EXPECT_TRUE(contains(tool.httpGet("/echo"), "channel=base\n")) << "behind /mini";
  EXPECT_TRUE(contains(tool.httpPost("/echo", "x"), "body=x\n"));
}

}  // namespace
