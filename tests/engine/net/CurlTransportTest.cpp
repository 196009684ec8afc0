// The libcurl transport against real loopback sockets: servers that answer, and servers that
// misbehave on purpose.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackServer.h"
#include "TlsServer.h"
#include "engine/core/Node.h"
#include "support/HttpWorld.h"

namespace {

using testing::ContainsRegex;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

using Connection = LoopbackServer::Connection;

// The script owns copies of the status and body, because the server runs it after this function
// has returned.
LoopbackServer::Script answerWith(int status, std::string body) {
  return [status, body](Connection& connection) {
    // The request is read before answering: closing a socket with unread input can reset the
    // connection, and the client may then lose the answer.
    connection.readRequest();
    connection.send(httpAnswer(status, body));
  };
}

// Sends the bytes exactly as given, which allows broken or cut-off answers. When a script returns,
// its connection is closed, and the faults below that end early rely on this.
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
  // Added behind the headers that post has already set; assigning the list would drop the
  // Content-Type checked below.
  request.headers.insert(request.headers.end(), {{"channel", ""}, {"uuid", "A1b2"}});
  auto posted = fetch(request);
  // Started after the first fetch has finished, so the server's list holds the POST first and the
  // GET second.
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
  // libcurl takes "name:" with nothing behind it as an order to remove the header; an empty one
  // needs a form of its own, so this case is easy to lose.
  EXPECT_THAT(seen[0], HasSubstr("\r\nchannel:\r\n")) << "an empty header is sent, not dropped";
  EXPECT_THAT(seen[0], HasSubstr("\r\nuuid: A1b2\r\n"));
  // libcurl can add this header to a large body by itself and then hold the body back until the
  // server agrees or a wait runs out. These servers do not send that interim answer.
  EXPECT_THAT(seen[0], Not(HasSubstr("Expect")));
  // Nothing may follow the body or come between it and the blank line that ends the headers.
  EXPECT_THAT(seen[0], EndsWith("\r\n\r\n" + body));
  EXPECT_THAT(seen[1], StartsWith("GET /mini/login/login?dataVersion=0&gameVersion=1 HTTP/1.1\r\n"));
  EXPECT_EQ(http().pending(), 0u);
}

// The status decides how answer is used: with 0 it must occur in the error text, otherwise it must
// equal the body.
struct Fault {
  const char* name;
  LoopbackServer::Script script;
  int status;          // 0: the exchange fails
  const char* answer;  // the error, or the body of an error status
};

// Chunk sizes are hexadecimal, so "1000" announces 4096 bytes. No total is announced, so the
// client has to count what arrives: 256 chunks fill the cap of 1048576 bytes and the next one
// passes it. The loop ends when send fails because the client has hung up.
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
  // The texts follow from the bytes sent: 10 of 1000 announced leaves 990 remaining. A 404 or 503
  // is a complete exchange, so it keeps its status and body, while the cut-off, oversized and
  // silent ones report status 0.
  const std::vector<Fault> faults = {
      {"silent past the time-out",
       [](Connection& c) {
         // The connection is held open without a byte sent, so nothing but the client's time-out
         // can end the exchange.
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
         // Only 5000 bytes follow the announced 100000000, far below the cap. The size error must
         // therefore come from the announced length; a client that merely counted bytes would wait
         // here and report a time-out instead.
         c.readRequest();
         c.send("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n" + std::string(5000, 'z'));
         c.waitForClose();
       },
       0, "the answer is larger than 1048576 bytes"},
      {"answers without end", chunkedWithoutEnd, 0, "the answer is larger than 1048576 bytes"},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    // A new server for each fault, so that no connection or leftover state passes from one case to
    // the next.
    LoopbackServer server(fault.script);
    auto request = get(server.url("/mini/login/login"));
    request.timeoutSeconds = 0.5f;
    // 1 << 20 is the 1048576 named in the expected errors.
    request.maxResponseBytes = 1 << 20;
    auto outcome = fetch(request);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_GT(outcome.frames, 1);
    // An error status is not ok() either, although its error text stays empty; callers tell the
    // two kinds of failure apart by the status.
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
  // A closed loopback port refuses at once, so this half does not demand that several frames went
  // by.
  auto down = fetch(get("http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/"));
  EXPECT_EQ(down.calls, 1);
  EXPECT_THAT(down.response.error, HasSubstr("Couldn't connect to server"));

  FullListener full;
  auto request = get(full.url());
  // Far below the default of 30 seconds for the whole request, so the quick failure can only come
  // from the connect limit. The pattern below does not match "timed out", the wording expected for
  // the whole time-out.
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
  // The defaults are read from a new request, since the one above has had both changed.
  EXPECT_EQ(eng::HttpRequest().timeoutSeconds, 30);
  EXPECT_EQ(eng::HttpRequest().connectTimeoutSeconds, 10);
}

// The target of the request: "/hop/3" for "GET /hop/3 HTTP/1.1".
std::string targetOf(const std::string& request) {
  // For "GET /hop/3 HTTP/1.1" the first space is at 3, so start is 4; the next space is at 10,
  // which gives the 6 characters "/hop/3".
  size_t start = request.find(' ') + 1;
  return request.substr(start, request.find(' ', start) - start);
}

// The port of the loopback address the request was sent to.
std::string portOf(const std::string& request) {
  constexpr std::string_view kHost = "\r\nHost: 127.0.0.1:";
  size_t host = request.find(kHost) + kHost.size();
  return request.substr(host, request.find("\r\n", host) - host);
}

TEST_F(CurlTransportTest, RedirectsAreFollowedUpToTheLimitWithinTheWholeTimeOut) {
  // "/hop/N" sends on to "/hop/N-1" after `pause`; "/hop/0" answers.
  auto hops = [](std::chrono::milliseconds pause) {
    // pause is copied into the script, which outlives the call that made it.
    return [pause](Connection& c) {
      std::string request = c.readRequest();
      // Drops the five characters of "/hop/" and reads the rest as the number of redirects left.
      int left = std::stoi(targetOf(request).substr(5));
      c.pause(pause);
      c.send(left == 0 ? httpAnswer(200, "arrived")
                       : httpAnswer(302, "", "Location: /hop/" + std::to_string(left - 1) + "\r\n"));
    };
  };
  LoopbackServer server(hops(std::chrono::milliseconds(0)));
  EXPECT_EQ(fetch(get(server.url("/hop/3"))).response.text(), "arrived");
  // Four redirects are needed and three are allowed: /hop/4, /hop/3 and /hop/2 are followed, then
  // the 302 from /hop/1 is handed back together with an error.
  auto beyond = fetch(get(server.url("/hop/4"))).response;
  EXPECT_EQ(beyond.status, 302);
  EXPECT_EQ(beyond.error, "the redirect (302) is not followed: 3 were followed already");
  auto request = get(server.url("/hop/1"));
  // A limit of zero means that the caller wants to see the redirect itself, so it is reported
  // without an error, unlike a limit that has been used up.
  request.maxRedirects = 0;
  auto unfollowed = fetch(request).response;
  EXPECT_EQ(unfollowed.status, 302) << "without redirects the redirect is the answer";
  EXPECT_EQ(unfollowed.error, "");

  // Each hop is within the time-out; all of them together are not.
  LoopbackServer slow(hops(std::chrono::milliseconds(400)));
  // Four answers at 0.4 s each take 1.6 s, so the 1 s limit strikes during the third pause. If
  // each hop started the time afresh, the request would arrive.
  request = get(slow.url("/hop/3"));
  request.timeoutSeconds = 1;
  auto late = fetch(request).response;
  EXPECT_THAT(late.error, HasSubstr("timed out"));
  EXPECT_TRUE(late.body.empty());
}

// A redirect may lead only where the request was meant to go: the same scheme, host and port.
// Anything else would hand the device's identifiers (and a POST's body) to another server.
TEST_F(CurlTransportTest, RedirectsAreFollowedOnlyByAGetAndOnlyWithinItsOrigin) {
  // Listens on a port of its own, which alone makes it another origin although the address is the
  // same.
  LoopbackServer elsewhere(answerOk);
  const std::string elsewhereUrl = elsewhere.url("/collect");
  LoopbackServer origin([elsewhereUrl](Connection& c) {
    std::string request = c.readRequest();
    // The port is taken from the request because origin is still being constructed when this
    // script is made and cannot be asked for it.
    const std::string port = portOf(request);
    // An empty location marks an answer, any other a redirect. A path outside the table makes at()
    // throw, so each case below needs its entry here.
    const std::map<std::string, std::pair<int, std::string>> routes = {
        {"/arrived", {200, ""}},
        {"/relative", {302, "/arrived"}},
        {"/absolute", {302, "http://127.0.0.1:" + port + "/arrived"}},
        {"/other-port", {302, elsewhereUrl}},
        {"/other-name", {302, "http://localhost:" + port + "/arrived"}},
        {"/https", {302, "https://127.0.0.1:" + port + "/arrived"}},
        {"/file", {302, "file:///etc/passwd"}},
        {"/post/307", {307, "/arrived"}},
        {"/post/308", {308, "/arrived"}},
        {"/post/303", {303, "/arrived"}},
    };
    const auto& [status, location] = routes.at(targetOf(request));
    c.send(location.empty() ? httpAnswer(status, "arrived") : httpAnswer(status, "", "Location: " + location + "\r\n"));
  });
  const std::string from = "it leads from http://127.0.0.1:" + std::to_string(origin.port()) + " to ";
  struct Case {
    const char* method;
    const char* path;
    int status;
    std::string error;  // empty: "arrived" is the answer
  };
  // An origin is compared as written: localhost reaches the same machine and port, yet counts as
  // another one. The expected text names the origin only, so rfind('/') cuts "/collect" off the
  // other server's address. The three POST cases are refused even though they stay within the
  // origin, 303 included, which would commonly be followed by a GET.
  for (const Case& c : std::vector<Case>{
           {"GET", "/relative", 200, ""},
           {"GET", "/absolute", 200, ""},
           {"GET", "/other-port", 302, from + elsewhereUrl.substr(0, elsewhereUrl.rfind('/')) + ", another origin"},
           {"GET", "/other-name", 302, from + "http://localhost:" + std::to_string(origin.port()) + ", another origin"},
           {"GET", "/https", 302, from + "https://127.0.0.1:" + std::to_string(origin.port()) + ", another origin"},
           {"GET", "/file", 302, from + "an address without a host"},
           {"POST", "/post/307", 307, "a POST is not sent again"},
           {"POST", "/post/308", 308, "a POST is not sent again"},
           {"POST", "/post/303", 303, "a POST is not sent again"},
       }) {
    SCOPED_TRACE(c.path);
    // One server takes the requests of all the cases, so the earlier ones are counted here and
    // removed from the list before it is checked.
    size_t seenBefore = origin.requests().size();
    // Converted to std::string because == on two C strings would compare their addresses.
    auto request = std::string(c.method) == "POST" ? post(origin.url(c.path), R"({"idNum":"11010519491231002X"})")
                                                   : get(origin.url(c.path));
    request.headers.emplace_back("uuid", "Zq81DeviceIdentifier0000000000Zq");
    auto outcome = fetch(request);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.response.status, c.status);
    auto seen = origin.requests();
    seen.erase(seen.begin(), seen.begin() + static_cast<std::ptrdiff_t>(seenBefore));
    if (c.error.empty()) {
      EXPECT_TRUE(outcome.response.ok()) << outcome.response.error;
      EXPECT_EQ(outcome.response.text(), "arrived");
      // The request for the first path and the one for /arrived; the second must repeat the
      // caller's own header, which a redirect within the origin keeps.
      ASSERT_EQ(seen.size(), 2u);
      EXPECT_THAT(seen[1], StartsWith("GET /arrived "));
      EXPECT_THAT(seen[1], HasSubstr("\r\nuuid: Zq81DeviceIdentifier0000000000Zq\r\n")) << "within the origin";
    } else {
      EXPECT_EQ(outcome.response.error, "the redirect (" + std::to_string(c.status) + ") is not followed: " + c.error);
      EXPECT_TRUE(outcome.response.body.empty());
      // The single request is the one that was answered with the redirect.
      EXPECT_EQ(seen.size(), 1u) << "nothing was sent on";
    }
  }
  // Checked once after all cases; a connection alone would already fail it, even without a
  // complete request.
  EXPECT_EQ(elsewhere.connections(), 0) << "no request, and so no header, reached the other origin";
}

// Both ways of giving up a request are tried side by side: an explicit cancel, and the destruction
// of the node passed as its owner.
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
  // Both requests must have reached the server first; cancelling one that had not been sent yet
  // would not show that its open connection is dropped.
  stepUntil([&] { return server.requests().size() == 2; });
  ASSERT_EQ(server.requests().size(), 2u);

  http().cancel(cancelled);
  panel->destroy();
  // The script waits for the client to hang up, so a count of 2 shows that both connections were
  // closed and not just forgotten.
  stepUntil([&] { return server.closedByPeer() == 2; });
  EXPECT_EQ(server.closedByPeer(), 2);
  // A few more frames give a late callback the chance to show itself before the calls are counted.
  stepFrames(3);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(http().pending(), 0u);
}

TEST_F(CurlTransportTest, TheLogNamesMethodPathAndOutcomeButNeverTheQueryHeadersOrBody) {
  LoopbackServer server(answerOk);
  const std::string device = "Zq81DeviceIdentifier0000000000Zq";
  // The private values travel in a body, a header and, further down, a query, so each way into the
  // log is covered.
  auto check = post(server.url("/app/antiAddiction/authenticationCheck"),
                    R"({"idNum":"11010519491231002X","realName":"张三","uuid":")" + device + R"("})");
  check.headers.emplace_back("uuid", device);
  fetch(check);
  // A refused connection takes the failure path, where an error text is logged as well and could
  // bring the whole address along.
  fetch(get("http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) +
            "/app/antiAddiction/authenticationQuery?uuid=" + device));

  // These two come first because an empty log would pass the search below without proving
  // anything.
  EXPECT_TRUE(log.contains("HTTP POST /app/antiAddiction/authenticationCheck: 200"));
  EXPECT_TRUE(log.contains("HTTP GET /app/antiAddiction/authenticationQuery: failed: "));
  for (const auto& line : log.lines()) {
    // Looking for "uuid=" also catches a query that was logged with its value shortened or masked.
    for (const char* secret : {device.c_str(), "11010519491231002X", "张三", "uuid="}) {
      EXPECT_THAT(line.text, Not(HasSubstr(secret)));
    }
  }
}

TEST_F(CurlTransportTest, RequestsThatCannotBeSentSafelyAreRefusedWithoutConnecting) {
  LoopbackServer server(answerOk);
  // The header is held in std::string so that a value can contain a zero byte; the length 3 given
  // below keeps "a\0b" whole, where a C string would end after "a".
  struct Refusal {
    std::string method;
    std::pair<std::string, std::string> header;
    const char* error;
  };
  // A line break in a value would start a header of its own, and a colon or a space in a name
  // would change where the name ends. The long value is one byte over the limit. The last case has
  // a valid header, so only its method can be the cause.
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
    // Replaces the whole list, so the header under test is the only one that can be refused.
    request.headers = {header};
    auto outcome = fetch(request);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.response.error, error);
  }
  // The errors must come from checks made before connecting; a refusal that only dropped the
  // answer would leave a connection here.
  EXPECT_EQ(server.connections(), 0);
}

TEST_F(CurlTransportTest, HttpsPeersAreVerifiedAndASelfSignedOneIsTrustedOnlyWhenConfigured) {
  TlsServer server;
  auto refused = fetch(get(server.url("127.0.0.1")));
  EXPECT_THAT(refused.response.error, HasSubstr("self-signed certificate"));
  // The handshake fails before any HTTP is exchanged, so there is no status to report.
  EXPECT_EQ(refused.response.status, 0);

  // Sets up the transport again with the certificate file of the test server; the macro and the
  // file name join into one literal.
  useCurl({PONDRO_TEST_CERTS "/loopback.pem"});
  auto trusted = fetch(get(server.url("127.0.0.1")));
  EXPECT_TRUE(trusted.response.ok()) << trusted.response.error;
  EXPECT_EQ(trusted.response.text(), "secure hello");
  // The certificate is now accepted as such, so this failure shows that the host name is checked
  // separately.
  auto otherName = fetch(get(server.url("localhost")));
  EXPECT_THAT(otherName.response.error, HasSubstr("localhost")) << "the certificate names 127.0.0.1 alone";

  // An unreadable file leads to a warning, not to verification being turned off: the self-signed
  // server is refused just as it was at the start.
  useCurl({"/no/such/certificates.pem"});
  EXPECT_TRUE(log.contains("cannot read the trusted certificates '/no/such/certificates.pem'", eng::LogLevel::Warning));
  EXPECT_THAT(fetch(get(server.url("127.0.0.1"))).response.error, HasSubstr("self-signed certificate"));
}

// Once a server has been reached over https, nothing of the request goes on in plain http, not
// even to the same host and port.
TEST_F(CurlTransportTest, AnHttpsRedirectStaysOnHttps) {
  TlsServer server;
  LoopbackServer plain(answerOk);
  useCurl({PONDRO_TEST_CERTS "/loopback.pem"});
  // A redirect without a scheme stays on the https origin and is followed. It shows that the
  // refusals below are not caused by redirects from this server failing in general.
  auto onward = fetch(get(server.origin() + "/redirect?to=/hello"));
  EXPECT_EQ(onward.response.text(), "secure hello") << onward.response.error;

  // The text after the last colon is the port, so this address differs from the server's own in
  // nothing but the scheme.
  const std::string samePort = "http://127.0.0.1:" + server.origin().substr(server.origin().rfind(':') + 1);
  for (const std::string& to : {plain.url("/collect"), samePort + "/hello"}) {
    auto request = get(server.origin() + "/redirect?to=" + to);
    request.headers.emplace_back("uuid", "Zq81DeviceIdentifier0000000000Zq");
    auto downgraded = fetch(request).response;
    EXPECT_EQ(downgraded.status, 302);
    // The path is cut off at the last slash, because the message names origins and not full
    // addresses.
    EXPECT_EQ(downgraded.error, "the redirect (302) is not followed: it leads from " + server.origin() + " to " +
                                    to.substr(0, to.rfind('/')) + ", another origin");
  }
  // This counts only the separate plain server. For the address that shares the TLS port, the
  // evidence is the refusal text above.
  EXPECT_EQ(plain.connections(), 0);
}

}  // namespace
