// The libcurl transport against real loopback sockets: servers that answer, and servers that
// misbehave on purpose.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <thread>
#include <vector>

#include "LoopbackServer.h"
#include "engine/core/Node.h"
#include "support/HttpWorld.h"

namespace {

using testing::EndsWith;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

using Connection = LoopbackServer::Connection;

LoopbackServer::Script answerWith(int status, std::string body) {
  return [status, body](Connection& connection) {
    connection.readRequest();
    connection.send(httpAnswer(status, body));
  };
}

LoopbackServer::Script sendRaw(std::string bytes) {
  return [bytes](Connection& connection) {
    connection.readRequest();
    connection.send(bytes);
  };
}

const LoopbackServer::Script answerOk = answerWith(200, "answer");

class CurlTransportTest : public HttpWorldTest {};

TEST_F(CurlTransportTest, RequestsCarryTheirHeadersAndBodyAndTheAnswerArrivesOnceWhileTheFramesGoOn) {
  LoopbackServer server(answerOk);
  const std::string body = R"({"event":")" + std::string(2000, 'e') + R"("})";  // long enough for libcurl to
                                                                                // ask "Expect: 100-continue"
  auto request = post(server.url("/mini/events/customCheckpointRecord"), body);
  request.headers.insert(request.headers.end(), {{"channel", ""}, {"uuid", "A1b2"}});
  auto posted = fetch(request);
  auto fetched = fetch(get(server.url("/mini/login/login?dataVersion=0&gameVersion=1")));

  for (const auto& outcome : {posted, fetched}) {
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_GT(outcome.frames, 1) << "frames were stepped while the answer was on its way";
    EXPECT_TRUE(outcome.response.ok()) << outcome.response.error;
    EXPECT_EQ(outcome.response.status, 200);
    EXPECT_EQ(outcome.response.text(), "answer");
  }
  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_THAT(seen[0], StartsWith("POST /mini/events/customCheckpointRecord HTTP/1.1\r\n"));
  EXPECT_THAT(seen[0], HasSubstr("\r\nContent-Type: application/json\r\n"));
  EXPECT_THAT(seen[0], HasSubstr("\r\nchannel:\r\n")) << "an empty header is sent, not dropped";
  EXPECT_THAT(seen[0], HasSubstr("\r\nuuid: A1b2\r\n"));
  EXPECT_THAT(seen[0], Not(HasSubstr("Expect")));
  EXPECT_THAT(seen[0], EndsWith("\r\n\r\n" + body));
  EXPECT_THAT(seen[1], StartsWith("GET /mini/login/login?dataVersion=0&gameVersion=1 HTTP/1.1\r\n"));
  EXPECT_EQ(http().pending(), 0u);
}

struct Fault {
  const char* name;
  LoopbackServer::Script script;
  int status;          // 0: the exchange fails
  const char* answer;  // the error, or the body of an error status
};

void chunkedWithoutEnd(Connection& connection) {
  connection.readRequest();
  connection.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
  const std::string chunk = "1000\r\n" + std::string(0x1000, 'z') + "\r\n";
  while (connection.send(chunk)) {
  }
}

// Each fault ends in exactly one callback while the frames go on; a failed exchange hands on no
// status and no part of an answer.
TEST_F(CurlTransportTest, EveryMisbehavingServerEndsInOneCallbackWithoutStallingAFrame) {
  const std::vector<Fault> faults = {
      {"silent past the time-out",
       [](Connection& c) {
         c.readRequest();
         c.waitForClose();
       },
       0, "timed out"},
      {"answers 404", answerWith(404, "no such page"), 404, "no such page"},
      {"answers 503", answerWith(503, "busy"), 503, "busy"},
      {"closes before answering", [](Connection& c) { c.readRequest(); }, 0, "Empty reply from server"},
      {"closes mid-answer", sendRaw("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n0123456789"), 0,
       "transfer closed with 990 bytes remaining"},
      {"answers garbage", sendRaw("hello there\r\n\r\n"), 0, "HTTP/0.9"},
      {"announces an answer over the cap",
       [](Connection& c) {
         c.readRequest();
         c.send("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n" + std::string(5000, 'z'));
         c.waitForClose();
       },
       0, "the answer is larger than 1048576 bytes"},
      {"answers without end", chunkedWithoutEnd, 0, "the answer is larger than 1048576 bytes"},
      {"redirects without end", sendRaw(httpAnswer(302, "", "Location: /again\r\n")), 0,
       "Maximum (3) redirects followed"},
      {"redirects to a file", sendRaw(httpAnswer(302, "", "Location: file:///etc/passwd\r\n")), 0,
       "\"file\" not supported"},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    LoopbackServer server(fault.script);
    auto request = get(server.url("/mini/login/login"));
    request.timeoutSeconds = 0.5f;
    request.maxResponseBytes = 1 << 20;
    auto outcome = fetch(request);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_GT(outcome.frames, 1);
    EXPECT_FALSE(outcome.response.ok());
    EXPECT_EQ(outcome.response.status, fault.status);
    if (fault.status == 0) {
      EXPECT_THAT(outcome.response.error, HasSubstr(fault.answer));
      EXPECT_TRUE(outcome.response.body.empty());
    } else {
      EXPECT_EQ(outcome.response.error, "");
      EXPECT_EQ(outcome.response.text(), fault.answer);
    }
  }
}

TEST_F(CurlTransportTest, AServerThatIsDownOrTakesNoConnectionFailsOnceWithoutStallingAFrame) {
  auto down = fetch(get("http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/"));
  EXPECT_EQ(down.calls, 1);
  EXPECT_THAT(down.response.error, HasSubstr("Couldn't connect to server"));

  FullListener full;
  auto request = get(full.url());
  request.connectTimeoutSeconds = 0.3f;
  auto unanswered = fetch(request);
  EXPECT_EQ(unanswered.calls, 1);
  EXPECT_GT(unanswered.frames, 1);
  // libcurl words a connect time-out in more than one way ("Connection timeout after 300 ms",
  // "Failed to connect … after 304 ms: Timeout was reached"): both name the time-out.
  EXPECT_THAT(unanswered.response.error, ContainsRegex("[Tt]imeout")) << "the connect time-out";
}

// With the silent server above (0.5 s time-out, failed), this pins the unit: a time-out of
// 2 (seconds) outlasts an answer that takes 0.2 seconds.
TEST_F(CurlTransportTest, TimeOutsAreSecondsAndAnAnswerWithinThemArrives) {
  LoopbackServer server([](Connection& c) {
    c.readRequest();
    c.pause(std::chrono::milliseconds(200));
    c.send(httpAnswer(200, "late but in time"));
  });
  auto request = get(server.url());
  request.timeoutSeconds = 2;
  request.connectTimeoutSeconds = 1;
  EXPECT_EQ(fetch(request).response.text(), "late but in time");
  EXPECT_EQ(eng::HttpRequest().timeoutSeconds, 30);
  EXPECT_EQ(eng::HttpRequest().connectTimeoutSeconds, 10);
}

TEST_F(CurlTransportTest, RedirectsAreFollowedUpToTheLimit) {
  // "/hop/N" sends on to "/hop/N-1"; "/hop/0" answers.
  LoopbackServer server([](Connection& c) {
    std::string request = c.readRequest();
    int hops = std::stoi(request.substr(request.find("/hop/") + 5));
    c.send(hops == 0 ? httpAnswer(200, "arrived")
                     : httpAnswer(302, "", "Location: /hop/" + std::to_string(hops - 1) + "\r\n"));
  });
  EXPECT_EQ(fetch(get(server.url("/hop/3"))).response.text(), "arrived");
  EXPECT_THAT(fetch(get(server.url("/hop/4"))).response.error, HasSubstr("Maximum (3) redirects"));
  auto request = get(server.url("/hop/1"));
  request.maxRedirects = 0;
  EXPECT_EQ(fetch(request).response.status, 302) << "without redirects the redirect is the answer";
}

TEST_F(CurlTransportTest, ACancelledRequestAndOneWhoseOwnerIsDestroyedDropTheirConnectionsAndNeverCallBack) {
  LoopbackServer server([](Connection& c) {
    c.readRequest();
    c.waitForClose();
  });
  eng::Node* panel = world.createNode("panel");
  int calls = 0;
  auto cancelled = http().send(get(server.url("/a")), [&](const eng::HttpResponse&) { ++calls; });
  http().send(
      get(server.url("/b")), [&](const eng::HttpResponse&) { ++calls; }, panel);
  stepUntil([&] { return server.requests().size() == 2; });
  ASSERT_EQ(server.requests().size(), 2u);

  http().cancel(cancelled);
  panel->destroy();
  stepUntil([&] { return server.closedByPeer() == 2; });
  EXPECT_EQ(server.closedByPeer(), 2);
  stepFrames(3);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(http().pending(), 0u);
}

TEST_F(CurlTransportTest, TheLogNamesMethodPathAndOutcomeButNeverTheQueryHeadersOrBody) {
  LoopbackServer server(answerOk);
  const std::string device = "Zq81DeviceIdentifier0000000000Zq";
  auto check = post(server.url("/app/antiAddiction/authenticationCheck"),
                    R"({"idNum":"11010519491231002X","realName":"张三","uuid":")" + device + R"("})");
  check.headers.emplace_back("uuid", device);
  fetch(check);
  fetch(get("http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) +
            "/app/antiAddiction/authenticationQuery?uuid=" + device));

  EXPECT_TRUE(log.contains("HTTP POST /app/antiAddiction/authenticationCheck: 200"));
  EXPECT_TRUE(log.contains("HTTP GET /app/antiAddiction/authenticationQuery: failed: "));
  for (const auto& line : log.lines()) {
    for (const char* secret : {device.c_str(), "11010519491231002X", "张三", "uuid="}) {
      EXPECT_THAT(line.text, Not(HasSubstr(secret)));
    }
  }
}

TEST_F(CurlTransportTest, RequestsThatCannotBeSentSafelyAreRefusedWithoutConnecting) {
  LoopbackServer server(answerOk);
  struct Refusal {
    std::string method;
    std::pair<std::string, std::string> header;
    const char* error;
  };
  for (const auto& [method, header, error] : std::vector<Refusal>{
           {"GET", {"uuid", "x\r\nX-Injected: 1"}, "the header 'uuid' cannot be sent"},
           {"GET", {"channel", std::string("a\0b", 3)}, "the header 'channel' cannot be sent"},
           {"GET", {"device", std::string(eng::kMaxHeaderValueBytes + 1, 'd')}, "the header 'device' cannot be sent"},
           {"GET", {"bad name", "1"}, "the header 'bad name' cannot be sent"},
           {"GET", {"umid:x", "1"}, "the header 'umid:x' cannot be sent"},
           {"DELETE", {"uuid", "1"}, "unsupported HTTP method 'DELETE'"},
       }) {
    auto request = get(server.url());
    request.method = method;
    request.headers = {header};
    auto outcome = fetch(request);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.response.error, error);
  }
  EXPECT_EQ(server.connections(), 0);
}

// An HTTPS server on 127.0.0.1 with the self-signed test certificate.
class TlsServer {
 public:
  TlsServer() : server_(PONDRO_TEST_CERTS "/loopback.pem", PONDRO_TEST_CERTS "/loopback.key") {
    server_.Get("/hello", [](const httplib::Request&, httplib::Response& answer) {
      answer.set_content("secure hello", "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();  // stop() is lost on a server not yet running
  }
  ~TlsServer() {
    server_.stop();
    thread_.join();
  }
  std::string url(const char* host) const {
    return "https://" + std::string(host) + ":" + std::to_string(port_) + "/hello";
  }

 private:
  httplib::SSLServer server_;
  int port_ = 0;
  std::thread thread_;
};

TEST_F(CurlTransportTest, HttpsPeersAreVerifiedAndASelfSignedOneIsTrustedOnlyWhenConfigured) {
  TlsServer server;
  auto refused = fetch(get(server.url("127.0.0.1")));
  EXPECT_THAT(refused.response.error, HasSubstr("self-signed certificate"));
  EXPECT_EQ(refused.response.status, 0);

  useCurl({PONDRO_TEST_CERTS "/loopback.pem"});
  auto trusted = fetch(get(server.url("127.0.0.1")));
  EXPECT_TRUE(trusted.response.ok()) << trusted.response.error;
  EXPECT_EQ(trusted.response.text(), "secure hello");
  auto otherName = fetch(get(server.url("localhost")));
  EXPECT_THAT(otherName.response.error, HasSubstr("localhost")) << "the certificate names 127.0.0.1 alone";

  useCurl({"/no/such/certificates.pem"});
  EXPECT_TRUE(log.contains("cannot read the trusted certificates '/no/such/certificates.pem'", eng::LogLevel::Warning));
  EXPECT_THAT(fetch(get(server.url("127.0.0.1"))).response.error, HasSubstr("self-signed certificate"));
}

}  // namespace
