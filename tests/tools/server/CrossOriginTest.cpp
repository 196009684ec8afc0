// Which pages may call pondro-server from a browser, asked as a browser asks.
#include "tools/server/CrossOrigin.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "tools/server/RawHttp.h"
#include "tools/server/ServerProcess.h"

namespace {

// An empty list lets in pages of localhost and the loopback address, on a port or without one. A
// list that is given replaces this default instead of adding to it, so the last case refuses
// localhost.
TEST(CrossOriginTest, PagesOfThisMachineByDefaultOrExactlyTheOriginsGiven) {
  struct Case {
    std::string origin;
    std::vector<std::string> allowed;
    bool expected;
  };
  const std::vector<std::string> listed = {"http://game.test:8000"};
  // The refused hosts without a list show that the origin is taken whole: a longer name that
  // merely begins with localhost fails, and so does a port with a letter in it or a colon with no
  // digits after it. With a list, 8001 in place of 8000 is enough to be refused.
  const std::vector<Case> cases = {
      {"http://localhost:8000", {}, true},      {"http://127.0.0.1:43210", {}, true},
      {"http://localhost", {}, true},           {"http://localhost.attacker.test", {}, false},
      {"http://localhost:80x", {}, false},      {"http://localhost:", {}, false},
      {"https://example.test", {}, false},      {"null", {}, false},
      {"http://game.test:8000", listed, true},  {"http://game.test:8001", listed, false},
      {"http://localhost:8000", listed, false},
  };
  for (const Case& c : cases) EXPECT_EQ(crossOriginAllowed(c.origin, c.allowed), c.expected) << c.origin;
}

// pondro-server itself, allowing one page besides none of this machine's.
class CrossOriginServerTest : public testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<ServerProcess>(
        PONDRO_SERVER,
        std::vector<std::string>{"--port", "0", "--data", (dir.path() / "data").string(), "--cors-origin",
                                 "http://game.test:8000"});
    ASSERT_EQ(server->url().rfind("http://", 0), 0u) << server->errorOutput();
  }
  void TearDown() override { EXPECT_EQ(server->stop(), 0); }

  // The server's whole answer to a request from a page of `origin`, closed after it.
  std::string ask(const std::string& method, const std::string& origin) {
    // Connection: close matters because exchange() reads until the server hangs up; a connection
    // kept alive would hold it for its full 20 s.
    return rawhttp::exchange(rawhttp::portOf(server->url()),
                             method + " /mini/login/login?dataVersion=1&gameVersion=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                      "Origin: " + origin + "\r\nAccess-Control-Request-Method: POST\r\n"
                                      "Connection: close\r\n\r\n");
  }
  // The value of the answer's header `name` (any case), or none.
  static std::optional<std::string> header(const std::string& answer, std::string name) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char above 127 may have.
    auto lower = [](std::string text) {
      for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return text;
    };
    const std::string head = lower(answer.substr(0, answer.find("\r\n\r\n")));
    // The search covers the head only, and the leading line break ties the name to the start of a
    // line.
    const size_t at = head.find("\r\n" + lower(name) + ": ");
    if (at == std::string::npos) return std::nullopt;
    // Skips the line break, the name and the colon with its space: 2 + name + 2. With a 4-letter
    // name found at 15 the value starts at 23. Lowering keeps the length, so the offset also fits
    // `answer`, from which the value is cut with its case intact.
    const size_t start = at + name.size() + 4;
    return answer.substr(start, answer.find("\r\n", start) - start);
  }

  // Declared before `server` so that it is destroyed after it: the process goes before its data
  // folder does.
  TempDir dir;
  std::unique_ptr<ServerProcess> server;
};

TEST_F(CrossOriginServerTest, APreflightOfAnAllowedPageIsAnsweredAndItsAnswersNameIt) {
  const std::string preflight = ask("OPTIONS", "http://game.test:8000");
  EXPECT_EQ(rawhttp::statusOf(preflight), 204) << preflight;
  EXPECT_EQ(header(preflight, "Access-Control-Allow-Origin"), "http://game.test:8000");
  EXPECT_NE(header(preflight, "Access-Control-Allow-Headers").value_or("").find("uuid"), std::string::npos)
      << "the identification headers may be sent";
  const std::string answer = ask("GET", "http://game.test:8000");
  EXPECT_EQ(rawhttp::statusOf(answer), 200) << answer;
  EXPECT_NE(rawhttp::bodyOf(answer).find("\"code\":200"), std::string::npos) << answer;
  EXPECT_EQ(header(answer, "Access-Control-Allow-Origin"), "http://game.test:8000");
}

TEST_F(CrossOriginServerTest, AnotherPageGetsNoLeaveToReadTheAnswers) {
  const std::string preflight = ask("OPTIONS", "http://attacker.test");
  EXPECT_EQ(header(preflight, "Access-Control-Allow-Origin"), std::nullopt);
  EXPECT_EQ(header(preflight, "Access-Control-Allow-Headers"), std::nullopt);
  // This origin would pass without --cors-origin. The request is still answered with 200; only the
  // header that lets the browser hand the answer to the page is absent.
  const std::string answer = ask("GET", "http://localhost:8000");  // not in the list given
  EXPECT_EQ(rawhttp::statusOf(answer), 200);
  EXPECT_EQ(header(answer, "Access-Control-Allow-Origin"), std::nullopt);
}

}  // namespace
