// The HTTP client as the server sees it (what goes on the wire) and as its callers see it (one
// outcome, in a later frame, classified by the status).
#include <httplib.h>
#include <zip.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <ostream>
#include <thread>

#include "ServicesFixture.h"
#include "engine/Engine.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Node.h"
#include "engine/net/CurlTransport.h"
#include "sdk/services/TesmerSDKManager.h"
#include "sdk/services/TesmerSDK_WebRequest.h"
#include "support/TempDir.h"
#include "support/WavBytes.h"

namespace {

// One callback's arguments, comparable as a pair. The text is the answer's body after a success
// and the error message after a failure. GoogleTest finds PrintTo by argument lookup, so a
// mismatch prints as "failed: ..." or "ok: ..." instead of raw bytes.
struct Outcome {
  bool failed;
  std::string text;
  friend bool operator==(const Outcome&, const Outcome&) = default;
  friend void PrintTo(const Outcome& outcome, std::ostream* out) {
    *out << (outcome.failed ? "failed: " : "ok: ") << outcome.text;
  }
};

// Has no behaviour of its own: it gives a test a component to start tasks on, so that destroying
// its node ends them.
class Panel : public eng::Component {};

class WebRequestTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    eng::registerEngineTypes();
  }
  TesmerSDK_WebRequest& web() { return *TesmerSDK_WebRequest::GetInstance(); }
  // The returned callback captures the fixture, so it must not run once the fixture is gone. It
  // appends, which makes the order of outcomes the order in which callbacks ran, not the order of
  // sending.
  TesmerSDK_WebRequest::TextResult record() {
    return [this](bool failed, const std::string& text) { outcomes.push_back({failed, text}); };
  }
  std::string body(size_t index) const { return sent(index).request.body; }

  std::vector<Outcome> outcomes;
};

TEST_F(WebRequestTest, EveryRequestCarriesTheIdentificationHeadersBuiltAtTheFirstOne) {
  // This first request goes out while the facade's fields are still unset, which is why the
  // channel, platform and uuid headers are expected empty below, in the second request as well.
  web().Get("/login/ping", record());
  // The facade fills its fields after the first request: the headers keep what they read then.
  TesmerSDKManager::GetInstance()->platformString = "huawei";
  TesmerSDKManager::GetInstance()->openid_uuid = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
  web().Post("/events/levelRecord", {{"level", "3"}}, record());
  ASSERT_EQ(transfers.sent.size(), 2u);
  for (size_t i : {0u, 1u}) {
    const auto& request = sent(i).request;
    EXPECT_EQ(sent(i).headerNames(),
              (std::vector<std::string>{"channel", "platform", "umid", "uuid", "device", "Content-Type"}));
    EXPECT_EQ(sent(i).header("channel"), "");
    EXPECT_EQ(sent(i).header("platform"), "");
    EXPECT_EQ(sent(i).header("uuid"), "");
    EXPECT_EQ(sent(i).header("umid"), TesmerSDK_ConfigData::getOnlineDataId);
    // The five keys are present even when their values are empty, so the server gets an object of
    // the same shape either way.
    EXPECT_EQ(sent(i).header("device"),
              R"({"sdkVersion":"","platformVersion":"","androidVersion":"","model":"","networkType":""})");
    EXPECT_EQ(sent(i).header("Content-Type"), "application/json") << "on a GET too";
    EXPECT_FLOAT_EQ(request.timeoutSeconds, 30) << "seconds";
    EXPECT_FLOAT_EQ(request.connectTimeoutSeconds, 10);
  }
  EXPECT_EQ(sent(0).request.method, "GET");
  EXPECT_EQ(sent(0).request.url, "https://api.pondro.test/mini/login/ping");
  EXPECT_EQ(body(0), "");
  EXPECT_EQ(sent(1).request.method, "POST");
  EXPECT_EQ(sent(1).request.url, "https://api.pondro.test/mini/events/levelRecord");

  // Rebuilding reads the fields as they are now. The third request, index 2, therefore carries the
  // channel set above, which the second one did not.
  web().setHeader();
  web().Get("/x", record());
  EXPECT_EQ(sent(2).header("channel"), "huawei") << "setHeader builds them anew";
  EXPECT_FALSE(log.contains("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345")) << "the device identifier is never logged";
  // The log line for uuid holds a placeholder, while the channel's value is written out. A change
  // to the header logging has to keep that difference.
  EXPECT_TRUE(log.contains("  key:uuid value:(the device identifier)"));
  EXPECT_TRUE(log.contains("  key:channel value:huawei"));
}

TEST_F(WebRequestTest, AddressesArePathsBehindTheServiceAndMiniOrWholeAddresses) {
  // With no leading slash the path joins straight onto ".../mini", giving ".../minievents".
  // Callers have to bring the slash themselves.
  web().Get("events", record());
  // The last argument, true, marks the address as whole: it is sent as given, query included, with
  // neither the service address nor "mini" in front.
  web().Get("http://127.0.0.1:8080/app/x?uuid=1", record(), true);
  EXPECT_EQ(sent(0).request.url, "https://api.pondro.test/minievents") << "glued without a separator";
  EXPECT_EQ(sent(1).request.url, "http://127.0.0.1:8080/app/x?uuid=1");
  // The two getters differ in their ending: the one with "mini" has no trailing slash, the one
  // without it has.
  EXPECT_EQ(TesmerSDK_WebRequest::getUrl(), "https://api.pondro.test/mini");
  EXPECT_EQ(TesmerSDK_WebRequest::getUrlNoMini(), "https://api.pondro.test/");
}

TEST_F(WebRequestTest, APostSendsItsTextsAsACompactJsonObjectInTheirOrderAndNeverLogsIt) {
  web().Post("/events/customCheckpointRecord",
             {{"event", "loading_page_enter"}, {"gameVersion", "-1"}, {"quote", "a\"b"}, {"time", "1700000000"}},
             record());
  // Values stay JSON strings even when they look like numbers, so "-1" keeps its quotes, and the
  // quote inside a"b is escaped. The comparison is on exact text, so added spaces or reordered
  // keys would fail it.
  EXPECT_EQ(body(0), R"({"event":"loading_page_enter","gameVersion":"-1","quote":"a\"b","time":"1700000000"})");
  EXPECT_FALSE(log.contains("loading_page_enter"));

  // Header names match without regard to case: "content-type" overrides the value of the standard
  // header, which keeps its place and spelling, while the unmatched "token" goes to the end of the
  // list.
  web().Post("/app/x", {{"idNum", "110101199003077777"}}, record(), {{"content-type", "text/plain"}, {"token", "t"}});
  EXPECT_EQ(sent(1).headerNames(),
            (std::vector<std::string>{"channel", "platform", "umid", "uuid", "device", "Content-Type", "token"}));
  EXPECT_EQ(sent(1).header("Content-Type"), "text/plain") << "a further header replaces one of the same name";
  EXPECT_FALSE(log.contains("110101199003077777"));
}

TEST_F(WebRequestTest, EachRequestEndsInOneOutcomeInALaterFrameClassifiedByItsStatus) {
  // Pairs what the transport reports with what the callback must receive. Only the 2xx rows
  // succeed, and an empty body is fine there. For an error status the status line becomes the text
  // and the body is dropped. The last row is one byte over the limit, 1048577 against 1048576, and
  // fails in spite of its 200.
  struct Case {
    eng::HttpResponse response;
    Outcome expected;
  };
  std::vector<Case> cases = {
      {httpAnswer(200, R"({"code":200})"), {false, R"({"code":200})"}},
      {httpAnswer(204, ""), {false, ""}},
      {httpAnswer(404, "not here, says the body"), {true, "HTTP/1.1 404 Not Found"}},
      // A redirect the transport handed on: the body is no answer to the request.
      {httpAnswer(302, "moved, says the body"), {true, "HTTP/1.1 302 Found: a redirect that was not followed"}},
      {httpAnswer(307, ""), {true, "HTTP/1.1 307 Temporary Redirect: a redirect that was not followed"}},
      {httpAnswer(503, "busy"), {true, "HTTP/1.1 503 Service Unavailable"}},
      {httpFailure("Could not resolve host: api.pondro.test"), {true, "Could not resolve host: api.pondro.test"}},
      {httpAnswer(200, std::string(TesmerSDK_WebRequest::kTextLimit + 1, 'x')),
       {true, "the answer is larger than 1048576 bytes"}},
  };
  // Answer i belongs to the request sent in round i. All answers are in place before a frame is
  // stepped, so an outcome seen right after the loop would have been delivered from inside a call.
  for (size_t i = 0; i < cases.size(); ++i) {
    web().Get("/case", record());
    answer(i, cases[i].response);
  }
  EXPECT_TRUE(outcomes.empty()) << "nothing arrives inside the call";
  stepFrames(3);
  // Has to stop the test on a mismatch, because the loop below indexes outcomes by the number of
  // cases.
  ASSERT_EQ(outcomes.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(outcomes[i], cases[i].expected) << "case " << i;
}

// Over the real transport: a redirect that names no address to go on to arrives without an
// error, and is still no success.
TEST_F(WebRequestTest, ARedirectWithoutAnAddressToFollowIsAFailure) {
  // A real server is used because the handler's 302 carries no Location header, which leaves
  // libcurl nothing to follow, so it hands the 302 back as an ordinary answer.
  httplib::Server server;
  server.Get("/mini/moved", [](const httplib::Request&, httplib::Response& response) {
    response.status = 302;
    response.set_content("moved, but not said where", "text/plain");
  });
  // Binding comes before the thread starts: the system picks a free port, and its number is needed
  // for the service address below.
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&server] { server.listen_after_bind(); });
  // Replaces the fixture's transport with one that opens sockets. It has to happen before the
  // request, which otherwise would not reach the server.
  world.service<eng::Http>().setTransport(std::make_unique<eng::CurlTransport>());
  // The address has no path; the client adds "/mini", so "/moved" arrives as "/mini/moved", the
  // route registered above.
  TesmerSDK_ConfigData::SetServiceUrl("http://127.0.0.1:" + std::to_string(port));
  web().Get("/moved", record());
  // Bounds the wait to 30 seconds of real time, so a lost answer shows up as a failed comparison
  // at the end and not as a hang. The short sleep in the loop leaves the sockets time to work
  // between frames.
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (outcomes.empty() && std::chrono::steady_clock::now() < giveUp) {
    stepFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  world.service<eng::Http>().setTransport(nullptr);  // closes the kept connection, which the server waits on
  server.stop();
  // A std::thread destroyed while still joinable terminates the process, so the server is stopped
  // and joined before the thread leaves scope.
  serving.join();
  EXPECT_EQ(outcomes, (std::vector<Outcome>{{true, "HTTP/1.1 302 Found: a redirect that was not followed"}}));
}

TEST_F(WebRequestTest, WithoutAServiceAddressNothingIsSentAndTheRequestFailsInALaterFrame) {
  TesmerSDK_ConfigData::SetServiceUrl("");
  web().Get("/login/login", record());
  web().Post("/events/levelRecord", {}, record());
  // Marked as whole but lacking a scheme and host, this address is reported like the two relative
  // ones. The ftp address below does have a scheme, so it gets the other message.
  web().Get("/mini/login/login?dataVersion=0", record(), true);
  web().Get("ftp://api.pondro.test/x", record(), true);
  // Even a request refused on the spot reports in a later frame, so callers can rely on their
  // callback not running inside Get or Post.
  EXPECT_TRUE(outcomes.empty());
  stepFrames(1);
  EXPECT_TRUE(transfers.sent.empty());
  EXPECT_EQ(outcomes, (std::vector<Outcome>{{true, "no service address is set"},
                                            {true, "no service address is set"},
                                            {true, "no service address is set"},
                                            {true, "not an http or https address"}}));
  EXPECT_TRUE(log.contains("GET /login/login not sent: no service address is set"));

  // The count of 1 also confirms that none of the four refused requests reached the transport.
  web().Get("http://127.0.0.1:9/whole", record(), true);
  EXPECT_EQ(transfers.sent.size(), 1u) << "a whole address needs no service address";
}

TEST_F(WebRequestTest, ARequestStartedOnAComponentEndsWithItWithoutItsCallback) {
  eng::Node* panel = world.createNode("panel");
  auto& owner = panel->addComponent<Panel>();
  // _Get hands back a task instead of running by itself. Started on the component, it shares the
  // component's life, unlike the requests made through Get.
  owner.startTask(web()._Get("https://content.pondro.test/privacypolicy.txt?uuid=secret", record()));
  owner.startTask(web()._Get("https://content.pondro.test/late", record()));
  panel->destroy();
  stepFrames(1);  // the panel is gone at the end of this frame
  // Answered after the panel has gone but before the next frame, so this transfer has finished by
  // then. That is why only the first request appears in the cancelled list, while this one is
  // logged as ignored.
  answer(1, httpAnswer(200, "arrives after its panel has gone"));
  stepFrames(1);
  // A late answer to the request that was stopped must not reach the callback either.
  answer(0, httpAnswer(200, "policy"));
  stepFrames(1);
  EXPECT_TRUE(outcomes.empty());
  EXPECT_EQ(transfers.cancelled, (std::vector<eng::HttpId>{sent(0).id})) << "a transfer under way stops";
  EXPECT_TRUE(log.contains("GET /privacypolicy.txt abandoned"));
  EXPECT_TRUE(log.contains("the answer to GET /late came after the task that sent it had ended; ignored"));
  EXPECT_FALSE(log.contains("secret")) << "queries stay out of the log";
}

TEST_F(WebRequestTest, ACallbackThatThrowsIsLoggedAndTheOtherRequestsGoOn) {
  // The exception has to be caught around this single callback: its message goes to the log as an
  // error, and the request after it still delivers.
  web().Get("/a", [](bool, const std::string&) { throw std::runtime_error("boom"); });
  web().Get("/b", record());
  // A null callback is allowed. The request runs and leaves no outcome, so just the one from "/b"
  // is expected.
  web().Get("/c", nullptr);
  for (size_t i = 0; i < 3; ++i) answer(i, httpAnswer(200, "ok"));
  stepFrames(2);
  EXPECT_TRUE(log.contains("the callback of GET /mini/a failed: boom", eng::LogLevel::Error));
  EXPECT_EQ(outcomes, (std::vector<Outcome>{{false, "ok"}}));
}

// ---------------------------------------------------------------- typed downloads

const std::vector<uint8_t> kPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4, 0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00,
    0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x42, 0xff, 0x01, 0x0f, 0xf9, 0x03,
    0xfd, 0x85, 0x11, 0x99, 0x76, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// One second of silence, 16-bit mono at 8000 Hz.
std::string silentWav() { return wavBytes(std::vector<int16_t>(8000), 8000, 1); }

// Builds an archive with a single entry through libzip and returns the bytes of the finished file.
// The file stays in the given folder, and a second call with that folder replaces it.
std::string zipWith(const TempDir& folder, const std::string& entry, const std::string& contents) {
  auto file = (folder.path() / "bundle.zip").string();
  int error = 0;
  zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  // The final 0 tells libzip not to free the buffer. It does not copy it either, so contents must
  // stay alive until zip_close.
  zip_source_t* source = zip_source_buffer(archive, contents.data(), contents.size(), 0);
  zip_file_add(archive, entry.c_str(), source, ZIP_FL_OVERWRITE);
  // libzip writes the archive out here, not when the entry is added, so the file can be read back
  // only after this call.
  zip_close(archive);
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(WebRequestTest, TypedDownloadsDeliverTheDecodedPayloadOrTheErrorWithout) {
  TempDir folder;
  std::vector<std::string> heard;
  // Turns each callback into one line, such as "ok 5 bytes" or "failed: " with the error. A
  // payload that came along with an error would show behind the message and break the comparison.
  auto said = [&heard](bool failed, const std::string& error, const std::string& payload) {
    heard.push_back((failed ? "failed: " + error : "ok") + (payload.empty() ? "" : " " + payload));
  };
  web().GetBytes("/bytes", [&](bool failed, const std::string& error, const std::vector<uint8_t>& bytes) {
    said(failed, error, std::to_string(bytes.size()) + " bytes");
  });
  web().GetTexture("/pic.png", [&](bool failed, const std::string& error, std::shared_ptr<eng::Sprite> image) {
    said(failed, error, image ? std::to_string(image->width()) + "x" + std::to_string(image->height()) : "");
  });
  web().GetTexture("/not-a-pic", [&](bool failed, const std::string& error, std::shared_ptr<eng::Sprite> image) {
    said(failed, error, image ? "image" : "");
  });
  web().GetAudioClip(
      "/sounds/click.wav", [&](bool failed, const std::string& error, std::shared_ptr<eng::AudioClip> clip) {
        // The clip is named after the file without folder or extension. 8000 samples at 8000 Hz
        // last one second, which std::to_string writes as "1.000000"; the first three characters
        // give "1.0".
        said(failed, error, clip ? clip->name() + " " + std::to_string(clip->length()).substr(0, 3) + " s" : "");
      });
  web().GetAudioClip(
      "/sounds/click.ogg",
      [&](bool failed, const std::string& error, std::shared_ptr<eng::AudioClip> clip) {
        said(failed, error, clip ? "clip" : "");
      },
      TesmerSDK_WebRequest::AudioType::OGGVORBIS);
  web().GetAssetBundle("/ui.bundle",
                       [&](bool failed, const std::string& error, std::shared_ptr<TesmerSDK_WebBundle> bundle) {
                         // The asset is asked for without its extension: "texts/hello" finds the
                         // entry "texts/hello.txt".
                         auto text = bundle ? bundle->LoadAsset<eng::TextAsset>("texts/hello") : nullptr;
                         said(failed, error, text ? text->text() : "");
                       });
  web().GetBytes("/missing", [&](bool failed, const std::string& error, const std::vector<uint8_t>& bytes) {
    said(failed, error, bytes.empty() ? "" : "bytes");
  });
  std::string png(kPng.begin(), kPng.end());
  // The indices follow the order of the calls above. Numbers 2 and 4 are answered with 200 as
  // well, so their failures come from decoding and not from the status.
  for (auto [index, body] :
       std::vector<std::pair<size_t, std::string>>{{0, "12345"},
                                                   {1, png},
                                                   {2, "<html>"},
                                                   {3, silentWav()},
                                                   {4, "OggS"},
                                                   {5, zipWith(folder, "texts/hello.txt", "hi")}}) {
    answer(index, httpAnswer(200, body));
  }
  answer(6, httpAnswer(404, "gone"));
  stepFrames(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"ok 5 bytes", "ok 2x1", "failed: the answer is not a PNG or JPEG picture",
                                             "ok click 1.0 s", "failed: only WAV sounds can be decoded", "ok hi",
                                             "failed: HTTP/1.1 404 Not Found"}));
}

}  // namespace
