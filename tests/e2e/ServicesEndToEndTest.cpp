// The SDK's platform services against pondro-server over the real transport: the start-up's
// login, the records the switches let out, which platform object takes which route, servers
// that fail, and the real-name check. What arrived is read back from the server's test
// endpoint; the server's routes take one method each (the login and the query GET, the records
// and the check POST), so what it stored came with that method.
#include <httplib.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/Autoplay.h"
#include "app/PlayerProcess.h"
#include "board/CaseName.h"
#include "engine/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneTemplates.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "game/GameTypes.h"
#include "sdk/framework/TesmerSDKTimer.h"
#include "sdk/framework/TesmerSDK_ConfigData.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "sdk/framework/TesmerSDK_Types.h"
#include "sdk/services/TesmerSDKBase.h"
#include "sdk/services/TesmerSDKForAndroid.h"
#include "sdk/services/TesmerSDKManager.h"
#include "sdk/services/TesmerSDK_CommonInit.h"
#include "sdk/services/TesmerSDK_Endpoints.h"
#include "sdk/services/TesmerSDK_WebRequest.h"
#include "support/HttpWorld.h"
#include "support/TempDir.h"
#include "tools/devhost/DevHost.h"
#include "tools/server/ServerProcess.h"

namespace {

using nlohmann::ordered_json;
using testing::StartsWith;
using testing::UnorderedElementsAre;

// In milliseconds, whereas records carry whole seconds: kNoon plus the 5400 ms that the first test
// adds is 1767268805.4 s, and the custom event sent then says 1767268805.
constexpr int64_t kNoon = 1767268800000;  // 2026-01-01 12:00:00 UTC
// Compared as plain text, so the order of the members counts as well as their empty values.
constexpr const char* kDeviceHeader =
    R"({"sdkVersion":"","platformVersion":"","androidVersion":"","model":"","networkType":""})";
// The isbn that the plain base holds until an answer replaces it. The failure tests compare
// against it too, line breaks included.
constexpr const char* kTestPublicationNumber = "版号测试版号测试\n版号测试版号测试\n版号测试版号测试";

// The switches that the start-up and the online configuration set.
struct Switches {
  // Comes from gameConfig.serverVersoin: in the cases below -1 gives true, and an absent one, read
  // as 0, gives false.
  bool isAudit;
  bool isOpenVedio;
  // Comes from AgeAppropriate, which stands beside gameConfig in the answer and not inside it. An
  // absent one gives 0, not the start-up's 1.
  int32_t ageCode;
  // Gates both level records and custom events; Leveltrack is a second gate that holds back level
  // records alone.
  bool haveTrack;
  bool Leveltrack;
  std::string isbn;
  // Works the other way round from the tracking switches: true suppresses the advert records,
  // false lets them out.
  bool ad_track_log;

  // Being defaulted, this takes in a newly added member by itself. PrintTo() and now() list the
  // members by hand and have to be extended with it.
  friend bool operator==(const Switches&, const Switches&) = default;
  // GoogleTest finds this by argument lookup and uses it when a comparison fails, so the message
  // names the switches.
  friend void PrintTo(const Switches& s, std::ostream* os) {
    *os << "{isAudit " << s.isAudit << ", isOpenVedio " << s.isOpenVedio << ", age code " << s.ageCode << ", haveTrack "
        << s.haveTrack << ", Leveltrack " << s.Leveltrack << ", isbn '" << s.isbn << "', ad_track_log "
        << s.ad_track_log << "}";
  }

  // Gathers the switches from the three places that hold them: the global values, the
  // configuration data and the current platform object. The values are matched to members by
  // position, so two bools swapped here or in the struct would still compile and compare the wrong
  // switches.
  static Switches now() {
    TesmerSDKBase& sdk = TesmerSDKManager::GetInstance()->sdk();
    return {TesmerSDK_GlobalValue::isAudit,
            TesmerSDK_GlobalValue::isOpenVedio,
            TesmerSDK_ConfigData::tesmer_AgeAppropriate,
            sdk.haveTrack,
            sdk.Leveltrack,
            sdk.isbn,
            sdk.ad_track_log};
  }
};

// Where the plain base stands after the start-up without a host: the host's defaults, the
// base's own publication number and rating, tracking off, advert records suppressed.
const Switches kStartUp = {true, true, 1, false, true, kTestPublicationNumber, true};

// Joins the SDK, running inside the test, with a pondro-server in a process of its own. A test
// usually calls startServer(), then startSdk() with its address, then settle(), and reads back
// what arrived with received() or bodies(). The server's exit status and error output are checked
// as it stops, so a test that makes the server complain has to set expectedServerLines first.
class ServicesEndToEnd : public HttpWorldTest {
 protected:
  void SetUp() override {
    HttpWorldTest::SetUp();
    eng::registerEngineTypes();
  }
  // Some tests set the clock to a fixed time, so the system clock is put back here. The server
  // stops before the base class is torn down, because stopServer() still works on the client's
  // transport.
  void TearDown() override {
    eng::Clock::useSystem();
    stopServer();
    HttpWorldTest::TearDown();
  }

  // pondro-server on a free loopback port, answering the login with `login` (none: its own
  // configuration).
  void startServer(const std::optional<std::string>& login = std::nullopt) {
    // Port 0 lets the system pick a free port, so runs side by side do not collide. The address is
    // therefore known only from server->url().
    std::vector<std::string> args = {"--port", "0", "--data", (dir.path() / "server").string(), "--test-endpoints"};
    if (login) args.insert(args.end(), {"--config", dir.write("login.json", *login).string()});
    server = std::make_unique<ServerProcess>(PONDRO_SERVER, args);
    ASSERT_THAT(server->url(), StartsWith("http://")) << server->errorOutput();
  }
  void stopServer() {
    // Makes a second call harmless: the Down case stops its server in the middle of the test and
    // TearDown() comes here again. Tests that start no server pass through as well.
    if (!server) return;
    useCurl({});  // the server would wait for the connections the client keeps
    EXPECT_EQ(server->stop(), 0);
    // An exact comparison, so with the default empty text a single unexpected line on the server's
    // standard error fails the test.
    EXPECT_EQ(server->errorOutput(), expectedServerLines);
    server.reset();
  }

  // The SDK's start-up as the game runs it, with the services and the content host at `address`.
  static void startSdk(const std::string& address) {
    // Both addresses have to be set before Init(), which decides there whether to ask for the
    // online configuration. Without a service address it logs that it does not ask.
    ASSERT_TRUE(TesmerSDK_ConfigData::SetServiceUrl(address));
    ASSERT_TRUE(TesmerSDK_ConfigData::SetContentUrl(address));
    TesmerSDK_CommonInit::Init("G1_Pondro", {});
  }
  static TesmerSDKManager& sdk() { return *TesmerSDKManager::GetInstance(); }

  // Steps until every request sent has been answered and its callback has run.
  void settle() {
    // Tests settle before they check that something was not sent, too: an empty list from the
    // server proves nothing while a request may still be on its way.
    stepUntil([this] { return http().pending() == 0; });
    stepFrames(2);  // and the tasks that sent them have taken their answers
  }

  // What the server keeps of `kind` ("login", "level", "custom", "ad"), oldest first.
  ordered_json received(const std::string& kind) {
    auto answer = fetch(get(server->url() + "/_test/records?kind=" + kind)).response;
    EXPECT_TRUE(answer.ok()) << answer.error;
    // With exceptions turned off, text that is not JSON gives a discarded value instead of
    // throwing, so the test goes on to fail in its own checks.
    return ordered_json::parse(answer.text(), nullptr, false);
  }
  // The bodies as compact text. ordered_json keeps the members in the order in which they came, so
  // the literals compared with these also pin the member order.
  std::vector<std::string> bodies(const std::string& kind) {
    std::vector<std::string> texts;
    for (const auto& record : received(kind)) texts.push_back(record["body"].dump());
    return texts;
  }

  // The "<absent>" default keeps a header that was not sent apart from one sent empty. The uuid
  // has to be the SDK's own and 32 characters long, so an empty one on both sides does not pass.
  static void expectIdentified(const ordered_json& headers, const std::string& platform, const std::string& channel) {
    EXPECT_EQ(headers.value("channel", "<absent>"), channel);
    EXPECT_EQ(headers.value("platform", "<absent>"), platform);
    EXPECT_EQ(headers.value("umid", "<absent>"), TesmerSDK_ConfigData::getOnlineDataId);
    EXPECT_EQ(headers.value("uuid", "<absent>"), sdk().openid_uuid);
    EXPECT_EQ(sdk().openid_uuid.size(), 32u);
    EXPECT_EQ(headers.value("device", "<absent>"), kDeviceHeader);
    EXPECT_EQ(headers.value("Content-Type", "<absent>"), "application/json") << "on a GET too";
  }

  // Declared before the server so that it is destroyed after it: the server's data folder lies
  // inside.
  TempDir dir;
  std::unique_ptr<ServerProcess> server;
  std::string expectedServerLines;  // what the server says on its standard error, none unless a test expects it
};

TEST_F(ServicesEndToEnd, WithoutAHostThePlainBaseLogsInOnceAndSendsTheRecordsAsTheServerSwitchesThemOn) {
  startServer();
  // Set before the start-up and moved on only by advance(), so that the times in the records are
  // exact numbers.
  eng::Clock::set(kNoon);
  startSdk(server->url());
  // typeid of a reference gives the object's dynamic type, so a class derived from the base would
  // fail here.
  EXPECT_EQ(typeid(sdk().sdk()), typeid(TesmerSDKBase));
  EXPECT_EQ(Switches::now(), kStartUp) << "nothing waits for the answer";
  // This record is dropped, not kept for later: the level list is still empty after the answer has
  // turned tracking on.
  sdk().DotGameStart("level", 2);  // tracking is off until the answer comes
  settle();
  // A second start-up must not log in again; the count of one login below covers both calls.
  TesmerSDK_CommonInit::Init("G1_Pondro", {});
  settle();

  ordered_json logins = received("login");
  ASSERT_EQ(logins.size(), 1u) << "asked for once";
  EXPECT_EQ(logins[0]["path"], "/mini/login/login?dataVersion=0&gameVersion=1");
  expectIdentified(logins[0]["headers"], "1", "base");
  EXPECT_TRUE(received("level").empty());

  sdk().DotGameStart("level", 3);
  // The finish record carries the time since the start in whole seconds, so 5400 ms becomes "5",
  // while the start record says "0".
  eng::Clock::advance(5400);
  sdk().DotGameFinish("level", 3);
  sdk().CustomEventDot("loading_page_enter");
  sdk().sdk().adTrackPust(1, 2);  // suppressed under the server's own configuration
  settle();
  // Records in flight together may arrive in either order.
  EXPECT_THAT(bodies("level"),
              UnorderedElementsAre(R"({"gameVersion":"1","level":"3","model":"level","time":"0","type":"0"})",
                                   R"({"gameVersion":"1","level":"3","model":"level","time":"5","type":"1"})"));
  EXPECT_THAT(bodies("custom"), UnorderedElementsAre(R"({"event":"loading_page_enter","gameVersion":"-1",)"
                                                     R"("time":"1767268805","type":"-1"})"));
  EXPECT_TRUE(received("ad").empty());
  ordered_json custom = received("custom");
  ASSERT_EQ(custom.size(), 1u);
  EXPECT_EQ(custom[0]["path"], "/mini/events/customCheckpointRecord");
  expectIdentified(custom[0]["headers"], "1", "base");
}

// ---------------------------------------------------------------- the online configuration

struct ConfigCase {
  const char* name;
  std::optional<std::string> login;  // none: the server's own answer
  Switches expected;
};

class OnlineConfiguration : public ServicesEndToEnd, public testing::WithParamInterface<ConfigCase> {};

TEST_P(OnlineConfiguration, SetsTheSwitchesThatLetTheRecordsOut) {
  startServer(GetParam().login);
  startSdk(server->url());
  settle();
  const Switches& expected = GetParam().expected;
  EXPECT_EQ(Switches::now(), expected);

  // One record of each kind is tried against the switches just set. A level record needs haveTrack
  // and Leveltrack, a custom event needs haveTrack, and an advert record needs ad_track_log to be
  // false. The server's own answer thus gives 1 level, 1 custom and 0 advert records; the answer
  // with every member absent gives 0, 0 and 1.
  sdk().DotGameStart("level", 1);
  sdk().CustomEventDot("home_enter");
  sdk().sdk().adTrackPust(1, 2);
  settle();
  EXPECT_EQ(received("level").size(), expected.haveTrack && expected.Leveltrack ? 1u : 0u);
  EXPECT_EQ(received("custom").size(), expected.haveTrack ? 1u : 0u);
  if (expected.ad_track_log) {
    EXPECT_TRUE(received("ad").empty());
  } else {
    EXPECT_THAT(bodies("ad"),
                UnorderedElementsAre(R"({"action":"1","clickLocation":"","location":"","advertId":"","type":"2"})"));
  }
}

// The last two cases are answers refused as a whole. A code of "200" in quotes is not the number
// 200, and without gameConfig even the AgeAppropriate of 2 beside it is not applied, so the age
// code stays at the start-up's 1.
INSTANTIATE_TEST_SUITE_P(
    Answers, OnlineConfiguration,
    testing::Values(
        ConfigCase{"TheServersOwn",
                   std::nullopt,
                   {false, true, 1, true, true,
                    "著作权人：Pondro 工作室~出版单位：本地参考服务器~审批文号与出版物号：本地测试，无", true}},
        ConfigCase{"AuditWithVideosAndTrackingOffAndAdvertRecordsOn",
                   R"({"code":200,"data":{"gameConfig":{"serverVersoin":-1,"isOpenVideo":"0","trackNum":"5",)"
                   R"("isbn":"一~二","ad_track_log":false},"AgeAppropriate":2}})",
                   {true, false, 2, false, false, "一~二", false}},
        // Absent members read as 0, false or no text, and are applied as such.
        ConfigCase{"EveryMemberAbsent",
                   R"({"code":200,"data":{"gameConfig":{}}})",
                   {false, false, 0, false, false, "", false}},
        ConfigCase{"ACodeInQuotes", R"({"code":"200","data":{"gameConfig":{"serverVersoin":-1,"trackNum":"100"}}})",
                   kStartUp},
        ConfigCase{"NoGameConfig", R"({"code":200,"data":{"AgeAppropriate":2}})", kStartUp}),
    CaseName{});

// ---------------------------------------------------------------- routes

TEST_F(ServicesEndToEnd, WithTheDevelopmentHostTheAndroidObjectTracksThroughTheHostAndNothingOverHttp) {
  startServer();
  // The host has to be there before the start-up, which settles on the platform object: with this
  // host it is the Android one, without a host the plain base.
  devhost::install(world, devhost::DevHostSettings::load(PONDRO_DEVHOST_FILE));
  startSdk(server->url());
  settle();
  ASSERT_NE(dynamic_cast<TesmerSDKForAndroid*>(&sdk().sdk()), nullptr);
  ordered_json logins = received("login");
  ASSERT_EQ(logins.size(), 1u);
  expectIdentified(logins[0]["headers"], "2", "devhost");

  // The server's own configuration turns tracking on, so the empty lists at the end show that the
  // records took the host's route and not that a switch held them back.
  sdk().DotGameStart("level", 3);
  sdk().DotGameFinish("level", 3);
  sdk().CustomEventDot("loading_page_enter");
  settle();
  EXPECT_TRUE(log.contains("devhost: level 3 start"));
  EXPECT_TRUE(log.contains("devhost: level 3 finish"));
  EXPECT_TRUE(log.contains("devhost: event loading_page_enter"));
  EXPECT_TRUE(received("level").empty());
  EXPECT_TRUE(received("custom").empty());
}

// Hands every transfer to libcurl, counting them.
class CountingCurl final : public eng::HttpTransport {
 public:
  // The count belongs to the test and is held by reference, because the transport itself is handed
  // over to http().
  explicit CountingCurl(int& started) : started_(started) {}
  void start(eng::HttpId id, const eng::HttpRequest& request) override {
    // Counted before the transfer is passed on, so one that then fails to connect counts as well.
    ++started_;
    curl_.start(id, request);
  }
  void cancel(eng::HttpId id) override { curl_.cancel(id); }
  void poll(std::vector<std::pair<eng::HttpId, eng::HttpResponse>>& finished) override { curl_.poll(finished); }

 private:
  int& started_;
  eng::CurlTransport curl_;
};

TEST_F(ServicesEndToEnd, WithNeitherAServiceAddressNorAHostNothingGoesOnTheNetwork) {
  int started = 0;
  http().setTransport(std::make_unique<CountingCurl>(started));
  // Init() is called directly because startSdk() would set the addresses that this test needs to
  // be unset.
  TesmerSDK_CommonInit::Init("G1_Pondro", {});
  TesmerSDKBase& base = sdk().sdk();
  base.haveTrack = true;  // even with every record let out
  base.ad_track_log = false;
  sdk().DotGameStart("level", 1);
  sdk().DotGameFinish("level", 1);
  sdk().CustomEventDot("loading_page_enter");
  base.adTrackPust(1, 2);
  TesmerSDK_Endpoints::QueryAuthentication(sdk().openid_uuid, nullptr);
  TesmerSDK_WebRequest::GetInstance()->Get(TesmerSDK_Endpoints::PrivacyPolicyUrl(TesmerSDK_ConfigData::companyName),
                                           nullptr, true);
  // Gives a request that was queued but not yet started the frames to reach the transport, where
  // it would be counted.
  stepFrames(5);
  EXPECT_EQ(started, 0);
  EXPECT_EQ(http().pending(), 0u);
  EXPECT_TRUE(log.contains("the online configuration is not asked for"));
}

// ---------------------------------------------------------------- servers that fail

// Answers every request one way; with `hold`, only once release() is called (or after ten
// seconds, so that a client that waits for it cannot hang the test).
class OneAnswerServer {
 public:
  // The handler runs on the HTTP library's threads while the test reads the flags on its own, so
  // the flags are shared under mutex_.
  OneAnswerServer(int status, std::string body, bool hold) : status_(status), body_(std::move(body)), hold_(hold) {
    auto handler = [this](const httplib::Request&, httplib::Response& response) {
      std::unique_lock lock(mutex_);
      received_ = true;
      // The wait gives up the mutex, so received() and release() get through meanwhile. The
      // predicate is tested before waiting, so a release() that comes ahead of the request is not
      // lost.
      if (hold_) released_.wait_for(lock, std::chrono::seconds(10), [this] { return release_; });
      answered_ = true;
      response.status = status_;
      response.set_content(body_, "application/json");
    };
    server_.Get(".*", handler);
    server_.Post(".*", handler);
    server_.set_keep_alive_max_count(1);  // no connection is kept open to hold the stop back
    // Binding comes before the thread starts, so the port is known and url() is valid once the
    // constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~OneAnswerServer() {
    // The order matters: a handler still holding its answer has to be let go before the server
    // stops, and the thread has to be joined before its std::thread is destroyed, which would
    // otherwise end the program.
    release();
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void release() {
    std::lock_guard lock(mutex_);
    release_ = true;
    released_.notify_all();
  }
  bool received() {
    std::lock_guard lock(mutex_);
    return received_;
  }
  bool answered() {
    std::lock_guard lock(mutex_);
    return answered_;
  }

 private:
  int status_;
  std::string body_;
  bool hold_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false, received_ = false, answered_ = false;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// The ways a login can go wrong. Down and NotFound use the real server, the others a
// OneAnswerServer.
enum class Failure { Down, NotFound, ServerError, NotJson, Slow };

struct FailureCase {
  const char* name;
  Failure failure;
  // Looked for anywhere in the log. NotJson has a line of its own because its answer arrives with
  // status 200 and fails only when it is read.
  const char* line;  // what the log says of the answer
};

class FailingServer : public ServicesEndToEnd, public testing::WithParamInterface<FailureCase> {};

// A body that would turn audit mode and tracking on, were it read.
constexpr const char* kTempting = R"({"code":200,"data":{"gameConfig":{"serverVersoin":-1,"trackNum":"100"}}})";

// Whatever the failure, the switches must still equal kStartUp after the request has ended. Where
// the body is kTempting, reading it despite the error status would show in haveTrack, which is
// false at start-up.
TEST_P(FailingServer, NeitherHoldsAFrameNorChangesASwitch) {
  std::unique_ptr<OneAnswerServer> stub;
  std::string address;
  switch (GetParam().failure) {
    case Failure::Down:
      // Starting a real server and stopping it again yields an address at which nothing listens
      // any more.
      startServer();
      address = server->url();
      stopServer();
      break;
    case Failure::NotFound:
      startServer();
      // The extra path goes in front of the SDK's own, so the server is reached but has no such
      // route.
      address = server->url() + "/elsewhere";
      break;
    case Failure::ServerError:
      stub = std::make_unique<OneAnswerServer>(500, kTempting, false);
      break;
    case Failure::NotJson:
      stub = std::make_unique<OneAnswerServer>(200, "<html><body>busy</body></html>", false);
      break;
    case Failure::Slow:
      stub = std::make_unique<OneAnswerServer>(503, kTempting, true);
      break;
  }
  if (stub) address = stub->url();
  startSdk(address);
  int ticks = 0;
  // Stands in for the game's own timers: if the pending login held up the frames, the count would
  // fall behind.
  TesmerSDKTimer::Forever([&ticks] { ++ticks; }, 1.0f / 60, 1.0f / 60);

  if (GetParam().failure == Failure::Slow) {
    // The count begins once the request has reached the server, so the thirty frames fall within
    // the wait for its answer. They have to be done within the ten seconds after which the server
    // answers unasked.
    stepUntil([&stub] { return stub->received(); });
    int before = ticks;
    stepFrames(30);
    EXPECT_FALSE(stub->answered()) << "the thirty frames ran while the server held its answer";
    // One tick of slack, since timer and frames need not line up exactly.
    EXPECT_GE(ticks - before, 29) << "and the game's timers with them";
    // Without this, settle() would sit out the rest of the ten seconds.
    stub->release();
  }
  settle();
  EXPECT_GT(ticks, 0);
  EXPECT_EQ(Switches::now(), kStartUp);
  EXPECT_TRUE(log.contains(GetParam().line)) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(Failures, FailingServer,
                         testing::Values(FailureCase{"Down", Failure::Down, "gameconfig err"},
                                         FailureCase{"NotFound", Failure::NotFound, "gameconfig err"},
                                         FailureCase{"ServerError", Failure::ServerError, "gameconfig err"},
                                         FailureCase{"NotJson", Failure::NotJson,
                                                     "the online configuration is not a JSON object"},
                                         FailureCase{"Slow", Failure::Slow, "gameconfig err"}),
                         CaseName{});

// ---------------------------------------------------------------- the real-name check

TEST_F(ServicesEndToEnd, TheRealNameCheckKeepsAStatusPerDeviceAndNeverLogsTheNameOrTheNumber) {
  startServer();
  startSdk(server->url());
  settle();
  // Turns a call with a callback into one that returns. The outer optional is empty until the
  // callback has run; the inner one is empty when the answer brought no status, as for a refused
  // request. The result is shared with the callback, so a late answer still has somewhere to
  // write.
  auto status = [this](auto ask) {
    auto answer = std::make_shared<std::optional<std::optional<int32_t>>>();
    ask([answer](std::optional<int32_t> got) { *answer = got; });
    stepUntil([answer] { return answer->has_value(); });
    return answer->value_or(std::nullopt);
  };
  auto query = [&](const std::string& device) {
    return status([&](auto done) { TesmerSDK_Endpoints::QueryAuthentication(device, done); });
  };
  // Takes the name first, while CheckAuthentication() takes the number first.
  auto check = [&](const std::string& name, const std::string& number, const std::string& device) {
    return status([&](auto done) { TesmerSDK_Endpoints::CheckAuthentication(number, name, device, done); });
  };
  // The SDK's own device id, which its requests carry in the uuid header. The server refuses to
  // check or report on any other device.
  const std::string device = TesmerSDK_ConfigData::openid_uuid;
  const std::string other = "another-device";
  EXPECT_EQ(query(device), 3) << "never checked";
  EXPECT_EQ(check("王小明", "11010519491231002X", device), 0);
  EXPECT_EQ(query(device), 0);
  EXPECT_EQ(check("李华", "110105199002301231", other), std::nullopt) << "another device's status is not ours to set";
  EXPECT_EQ(query(other), std::nullopt) << "nor to read";
  // The two refusals above in the order they were made, the check and then the query. stopServer()
  // compares them in TearDown().
  expectedServerLines =
      "pondro-server: refused POST /app/antiAddiction/authenticationCheck from 127.0.0.1: the uuid header does not "
      "name the device checked\n"
      "pondro-server: refused GET /app/antiAddiction/authenticationQuery from 127.0.0.1: the uuid header does not "
      "name the device asked about\n";
  EXPECT_EQ(query(device), 0) << "untouched by the refused check";
  // Digits 7 to 14 of the number are the date of birth, here 19900230, a day that does not exist.
  // The new status 2 replaces the 0 stored for this device.
  EXPECT_EQ(check("李华", "110105199002301231", device), 2) << "born on 30 February";
  EXPECT_EQ(query(device), 2);
  for (const char* secret : {"王小明", "11010519491231002X", "李华", "110105199002301231"}) {
    EXPECT_FALSE(log.contains(secret)) << secret;
  }
}

TEST_F(ServicesEndToEnd, ThePrivacyTextComesFromTheContentHost) {
  startServer();
  startSdk(server->url());
  // Left empty until the callback runs, so a request that is never answered fails differently from
  // one answered with no text.
  std::optional<std::string> text;
  TesmerSDK_WebRequest::GetInstance()->Get(
      TesmerSDK_Endpoints::PrivacyPolicyUrl(TesmerSDK_ConfigData::companyName),
      [&text](bool failed, const std::string& answer) { text = failed ? "failed: " + answer : answer; }, true);
  settle();
  ASSERT_TRUE(text);
  EXPECT_THAT(*text, StartsWith("Pondro 隐私政策"));
}

// ---------------------------------------------------------------- a level against the server

TEST_F(ServicesEndToEnd, ALevelWonThroughTapsIsRecordedAtTheServerAsStartedAndFinished) {
  // A trackNum of 100 turns tracking on, without which the two level records read back at the end
  // would not be sent.
  startServer(R"({"code":200,"data":{"gameConfig":{"serverVersoin":1,"isOpenVideo":"1","trackNum":"100"}}})");
  startSdk(server->url());
  settle();  // tracking is on once the configuration has come
  // The types, the asset roots, the scene source and the screen size are all set up before
  // loadScene() is called, since loading draws on them.
  registerSdkFrameworkTypes();
  registerGameTypes();
  auto& resources = world.service<eng::Resources>();
  resources.setRoots({PONDRO_SOURCE_ASSETS, PONDRO_GENERATED_ASSETS});
  world.scenes().addSource(eng::sceneTemplates(resources, {"G1_Pondro/scenes"}));
  eng::Screen::setSize(720, 1280);
  world.scenes().loadScene("G1_Pondro_Game");
  std::ostringstream lines;
  // Plays one level and writes its result line to the stream, which has to live until autoplay has
  // finished.
  startAutoplay(world, 1, lines);
  stepUntil([this] { return autoplayFinished(world); }, std::chrono::seconds(60));
  ASSERT_THAT(lines.str(), StartsWith(R"({"level":1,"result":"won")"));
  // The finish record may still be on its way when the level's line has been written.
  settle();

  std::vector<std::string> records;
  for (const auto& record : received("level")) {
    const ordered_json& body = record["body"];
    // The record's time is left out because it depends on how long the level took.
    records.push_back(body["model"].get<std::string>() + " " + body["level"].get<std::string>() + " type " +
                      body["type"].get<std::string>());
    EXPECT_EQ(record["path"], "/mini/events/levelRecord");
  }
  EXPECT_THAT(records, UnorderedElementsAre("level 1 type 0", "level 1 type 1"));
}

// ---------------------------------------------------------------- the player

struct PlayerCase {
  const char* name;
  std::vector<std::string> args;
  const char* platform;
  const char* channel;
};

// The same two routes as in the tests above, this time with the player as a process of its own,
// configured by its command line.
class PlayerPointedAtTheServer : public ServicesEndToEnd, public testing::WithParamInterface<PlayerCase> {
 protected:
  // PONDRO_DEVHOST is set in both cases, so naming the host's file must not be enough to switch it
  // on; that takes "--host dev".
  static inline const PlayerProcess::Environment kHeadless = {
      {"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}, {"PONDRO_DEVHOST", PONDRO_DEVHOST_FILE}};
};

TEST_P(PlayerPointedAtTheServer, LogsInWithItsPlatformsHeaders) {
  startServer();
  std::vector<std::string> args = {"--headless", "--server", server->url(), "--log", (dir.path() / "run.log").string()};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  PlayerProcess player(dir.path(), args, kHeadless);
  ordered_json logins;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The player has no frame count and runs until it is stopped, so the server is asked every 50 ms
  // whether the login has come. After 20 seconds the loop gives up with an empty list, and the
  // size check below fails with the player's log.
  while ((logins = received("login")).empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // The player is stopped and waited for before the logins are checked, so a failed check leaves
  // no process behind. SIGTERM has to end it in an orderly way, with status 0.
  player.signal(SIGTERM);
  auto exit = player.wait();
  EXPECT_EQ(exit.status, 0) << exit.err;
  EXPECT_EQ(exit.err, "");

  ASSERT_EQ(logins.size(), 1u) << readFile(dir.path() / "run.log");
  EXPECT_EQ(logins[0]["path"], "/mini/login/login?dataVersion=0&gameVersion=1");
  const ordered_json& headers = logins[0]["headers"];
  EXPECT_EQ(headers.value("platform", "<absent>"), GetParam().platform);
  EXPECT_EQ(headers.value("channel", "<absent>"), GetParam().channel);
  // Only the length can be checked, because the player has a data folder and a device id of its
  // own.
  EXPECT_EQ(headers.value("uuid", "").size(), 32u);
  EXPECT_EQ(headers.value("umid", "<absent>"), TesmerSDK_ConfigData::getOnlineDataId);
  EXPECT_EQ(headers.value("Content-Type", "<absent>"), "application/json");
}

INSTANTIATE_TEST_SUITE_P(Hosts, PlayerPointedAtTheServer,
                         testing::Values(PlayerCase{"WithoutAHost", {}, "1", "base"},
                                         PlayerCase{"WithTheDevelopmentHost", {"--host", "dev"}, "2", "devhost"}),
                         CaseName{});

// No server is started here, so the evidence is the player's own log: it says that it does not
// ask, and the run still ends with status 0 and a silent standard error.
TEST_F(ServicesEndToEnd, ThePlayerWithoutAServerPlaysOfflineAndAsksForNothing) {
  std::string logFile = (dir.path() / "run.log").string();
  auto exit = runPlayer(dir.path(), {"--headless", "--frames", "5", "--log", logFile},
                        {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}});
  EXPECT_EQ(exit.status, 0) << exit.err;
  EXPECT_EQ(exit.err, "");
  EXPECT_THAT(readFile(logFile),
              testing::HasSubstr("no service address is set; the online configuration is not asked for"));
}

}  // namespace
