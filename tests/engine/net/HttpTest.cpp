// The HTTP client's promises to its callers, over a transport that the test drives by hand.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/net/Http.h"
#include "support/WorldFixture.h"

namespace {

// Ends a transfer when the test says so.
class ManualTransport final : public eng::HttpTransport {
 public:
  struct Log {
    std::vector<std::string> started;
    std::vector<eng::HttpRequest> requests;
    std::vector<eng::HttpId> cancelled;
    std::map<eng::HttpId, eng::HttpResponse> ready;
  };
  explicit ManualTransport(Log& log) : log_(log) {}

  void start(eng::HttpId id, const eng::HttpRequest& request) override {
    log_.started.push_back(request.method + " " + request.url);
    log_.requests.push_back(request);
    ids_.push_back(id);
  }
  void cancel(eng::HttpId id) override { log_.cancelled.push_back(id); }
  void poll(std::vector<std::pair<eng::HttpId, eng::HttpResponse>>& finished) override {
    for (auto& [id, response] : log_.ready) finished.emplace_back(id, response);
    log_.ready.clear();
  }

  std::vector<eng::HttpId> ids_;

 private:
  Log& log_;
};

class HttpTest : public WorldTest {
 protected:
  void SetUp() override { http().setTransport(std::make_unique<ManualTransport>(transfers)); }
  eng::Http& http() { return world.service<eng::Http>(); }
  static eng::HttpRequest get(std::string url) {
    eng::HttpRequest request;
    request.url = std::move(url);
    return request;
  }
  static eng::HttpResponse answer(int status, const std::string& text) {
    eng::HttpResponse response;
    response.status = status;
    response.body.assign(text.begin(), text.end());
    return response;
  }

  ManualTransport::Log transfers;
  std::vector<std::string> heard;
};

TEST_F(HttpTest, EachCallbackRunsOnceInALaterFrameThanItsRequest) {
  auto id = http().send(get("http://127.0.0.1:1/a"), [&](const eng::HttpResponse& r) {
    heard.push_back(std::to_string(r.status) + " " + r.text());
  });
  EXPECT_EQ(transfers.started, std::vector<std::string>{"GET http://127.0.0.1:1/a"});
  transfers.ready[id] = answer(200, "hello");
  EXPECT_TRUE(heard.empty()) << "nothing is delivered inside send()";
  stepFrames(1);
  EXPECT_EQ(heard, std::vector<std::string>{"200 hello"});
  transfers.ready[id] = answer(200, "again");
  stepFrames(2);
  EXPECT_EQ(heard.size(), 1u) << "a request is answered once";
  EXPECT_EQ(http().pending(), 0u);
}

TEST_F(HttpTest, CancelledRequestsAndRequestsWhoseOwnerIsGoneNeverCallBack) {
  eng::Node* panel = world.createNode("panel");
  auto cancelled = http().send(get("http://x/1"), [&](const eng::HttpResponse&) { heard.push_back("cancelled"); });
  auto owned = http().send(
      get("http://x/2"), [&](const eng::HttpResponse&) { heard.push_back("owned"); }, panel);
  http().cancel(cancelled);
  panel->destroy();
  stepFrames(1);
  transfers.ready[cancelled] = answer(200, "");
  transfers.ready[owned] = answer(200, "");
  stepFrames(1);
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(transfers.cancelled, (std::vector<eng::HttpId>{cancelled, owned})) << "their transfers stop too";
  EXPECT_EQ(http().pending(), 0u);
}

TEST_F(HttpTest, WithoutATransportARequestFailsInTheNextFrame) {
  http().setTransport(nullptr);
  http().send(get("http://x/"), [&](const eng::HttpResponse& r) { heard.push_back(r.error); });
  EXPECT_TRUE(heard.empty());
  stepFrames(1);
  EXPECT_EQ(heard, std::vector<std::string>{"no HTTP transport"});
}

// A time-out of 0 or less would never end a request, a negative redirect limit would follow
// redirects without end.
TEST_F(HttpTest, UnusableTimeOutsAndRedirectLimitsAreReplacedWithAWarning) {
  auto request = get("http://x/a");
  request.timeoutSeconds = 0;
  request.connectTimeoutSeconds = std::numeric_limits<float>::quiet_NaN();
  request.maxRedirects = -1;
  http().send(request, nullptr);
  ASSERT_EQ(transfers.requests.size(), 1u);
  EXPECT_EQ(transfers.requests[0].timeoutSeconds, 30);
  EXPECT_EQ(transfers.requests[0].connectTimeoutSeconds, 10);
  EXPECT_EQ(transfers.requests[0].maxRedirects, 0);
  EXPECT_TRUE(log.contains("HTTP GET /a: the whole time-out must be a positive number of seconds; 30 s it is",
                           eng::LogLevel::Warning));
  EXPECT_TRUE(log.contains("HTTP GET /a: the connect time-out", eng::LogLevel::Warning));
  EXPECT_TRUE(log.contains("HTTP GET /a: a negative redirect limit follows no redirect", eng::LogLevel::Warning));
}

TEST_F(HttpTest, EachAnswerIsLoggedWithMethodPathAndOutcomeOnly) {
  auto answered = http().send(get("https://user:secret@host:8443/mini/login/login?dataVersion=0#top"), nullptr);
  auto failed = http().send(get("http://host?uuid=secret"), nullptr);
  transfers.ready[answered] = answer(404, "secret body");
  transfers.ready[failed].error = "Could not resolve host: host";
  stepFrames(1);
  EXPECT_TRUE(log.contains("HTTP GET /mini/login/login: 404"));
  EXPECT_TRUE(log.contains("HTTP GET /: failed: Could not resolve host: host"));
  for (const auto& line : log.lines()) EXPECT_EQ(line.text.find("secret"), std::string::npos) << line.text;
}

}  // namespace
