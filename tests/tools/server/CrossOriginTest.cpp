// Which pages may call pondro-server from a browser, asked as a browser asks.
#include "tools/server/CrossOrigin.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(CrossOriginTest, PagesOfThisMachineByDefaultOrExactlyTheOriginsGiven) {
  struct Case {
    std::string origin;
    std::vector<std::string> allowed;
    bool expected;
  };
  const std::vector<std::string> listed = {"http://game.test:8000"};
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

class CrossOriginServerTest : public testing::Test {
 protected:
  void SetUp() override {
    server.Get("/mini/login/login", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("{}", "application/json");
    });
    allowCrossOrigin(server, {"http://game.test:8000"});
    port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    listening = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
  }
  void TearDown() override {
    server.stop();
    listening.join();
  }

  httplib::Result ask(const std::string& method, const std::string& origin) {
    httplib::Client client("127.0.0.1", port);
    httplib::Headers headers = {{"Origin", origin}, {"Access-Control-Request-Method", "POST"}};
    return method == "OPTIONS" ? client.Options("/mini/login/login", headers)
                               : client.Get("/mini/login/login", headers);
  }

  httplib::Server server;
  int port = 0;
  std::thread listening;
};

TEST_F(CrossOriginServerTest, APreflightOfAnAllowedPageIsAnsweredAndItsAnswersNameIt) {
  auto preflight = ask("OPTIONS", "http://game.test:8000");
  ASSERT_TRUE(preflight);
  EXPECT_EQ(preflight->status, 204);
  EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), "http://game.test:8000");
  EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Headers").find("uuid"), std::string::npos)
      << "the identification headers may be sent";
  auto answer = ask("GET", "http://game.test:8000");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(answer->body, "{}");
  EXPECT_EQ(answer->get_header_value("Access-Control-Allow-Origin"), "http://game.test:8000");
}

TEST_F(CrossOriginServerTest, AnotherPageGetsNoLeaveToReadTheAnswers) {
  auto preflight = ask("OPTIONS", "http://attacker.test");
  ASSERT_TRUE(preflight);
  EXPECT_FALSE(preflight->has_header("Access-Control-Allow-Origin"));
  EXPECT_FALSE(preflight->has_header("Access-Control-Allow-Headers"));
  auto answer = ask("GET", "http://localhost:8000");  // not in the list given
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->has_header("Access-Control-Allow-Origin"));
}

}  // namespace
