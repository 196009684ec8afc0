// pondro-server run as a process and spoken to through the engine's HTTP client, as the game
// speaks to it.
#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/HttpWorld.h"
#include "support/TempDir.h"
#include "tools/server/ServerProcess.h"

namespace {

using nlohmann::json;
using testing::HasSubstr;
using testing::StartsWith;

constexpr const char* kDevice = "aB3dE5gH7jK9mN1pQ3sT5vX7zA9cE1gH";

// Each test starts its own server on a data folder of its own, and may stop and start it again on
// the same folder.
class ServerTest : public HttpWorldTest {
 protected:
  void TearDown() override {
    // A test that has already stopped its server empties the pointer, so that it is not stopped a
    // second time here.
    if (server) {
      EXPECT_EQ(stopServer(), 0) << server->errorOutput();
    }
    HttpWorldTest::TearDown();
  }

  // The client's kept connections are dropped first: the server would wait for them.
  int stopServer() {
    useCurl({});
    return server->stop();
  }

  void start(std::vector<std::string> more = {}) {
    // Port 0 lets the system pick a free port, so the address is known only from server->url()
    // once the process runs.
    std::vector<std::string> args = {"--port", "0", "--data", data(), "--test-endpoints"};
    args.insert(args.end(), more.begin(), more.end());
    // The new process object is built before the old one is destroyed, so a restart must call
    // stopServer() first; otherwise two servers would share the data folder.
    server = std::make_unique<ServerProcess>(PONDRO_SERVER, args);
    // ASSERT_ macros return without a value, which is why start() is void.
    ASSERT_THAT(server->url(), StartsWith("http")) << server->errorOutput();
  }
  std::string data() const { return (dir.path() / "data").string(); }
  std::string url(const std::string& path) const { return server->url() + path; }

  // A request as the game's client makes it: the identification headers and a JSON type.
  static eng::HttpRequest identified(eng::HttpRequest request) {
    // This replaces the whole header list, so headers set on the request earlier are lost.
    request.headers = {
        {"channel", "desktop"},
        {"platform", "1"},
        {"umid", "5f2b8c41d9e3a07b6c1d4e8f"},
        {"uuid", kDevice},
        {"device", R"({"sdkVersion":"","platformVersion":"","androidVersion":"","model":"","networkType":""})"},
        {"Content-Type", "application/json"}};
    return request;
  }
  eng::HttpResponse call(eng::HttpRequest request) { return fetch(identified(std::move(request))).response; }
  eng::HttpResponse postJson(const std::string& path, const json& body) { return call(post(url(path), body.dump())); }
  // With exceptions off, a body that is not JSON gives a discarded value instead of a parse error.
  static json answerOf(const eng::HttpResponse& response) { return json::parse(response.text(), nullptr, false); }
  json records(const std::string& kind) { return answerOf(call(get(url("/_test/records?kind=" + kind)))); }

  TempDir dir;
  // Declared after `dir`, so the process object is destroyed before the folder it works in.
  std::unique_ptr<ServerProcess> server;
};

TEST_F(ServerTest, LoginAnswersTheDefaultConfigurationOrTheFileGivenAsItStands) {
  start();
  auto login = call(get(url("/mini/login/login?dataVersion=0&gameVersion=1")));
  // Fatal, because the lines below read into the parsed answer.
  ASSERT_TRUE(login.ok()) << login.error;
  json answer = answerOf(login);
  // The JSON comparison tells types apart: the text "200" would not equal the number 200.
  EXPECT_EQ(answer["code"], 200) << "a number, not a text";
  const json& config = answer["data"]["gameConfig"];
  EXPECT_TRUE(config["serverVersoin"].is_number_integer());
  EXPECT_EQ(config["isOpenVideo"], "1");
  EXPECT_EQ(config["trackNum"], "100");
  EXPECT_THAT(config["isbn"].get<std::string>(), HasSubstr("~"));
  EXPECT_TRUE(config["ad_track_log"].is_boolean());
  EXPECT_TRUE(answer["data"]["AgeAppropriate"].is_number_integer());

  auto refused = call(get(url("/mini/login/login?dataVersion=x&gameVersion=1")));
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(answerOf(refused)["code"], 400);

  stopServer();
  // Here the code is the text "200", where the default answer has a number. Comparing the raw text
  // below shows that the file is passed on byte for byte, neither parsed and rewritten nor
  // corrected.
  const std::string configured = R"({"code":"200","data":{"gameConfig":{"serverVersoin":-1}}})";
  start({"--config", dir.write("login.json", configured).string()});
  EXPECT_EQ(call(get(url("/mini/login/login?dataVersion=3&gameVersion=1"))).text(), configured);
}

TEST_F(ServerTest, RecordsAreStoredWithTheHeadersThatCameWithThemAndMalformedOnesAreRefused) {
  start();
  // Numbers travel as texts in these records. A negative one such as "-1" in the custom record is
  // accepted, and so are the advert's empty texts.
  const json level = {{"gameVersion", "1"}, {"level", "12"}, {"model", "level"}, {"time", "0"}, {"type", "0"}};
  const json custom = {{"event", "loading_page_enter"}, {"gameVersion", "-1"}, {"time", "1798000000"}, {"type", "-1"}};
  const json advert = {
      {"action", "show"}, {"clickLocation", ""}, {"location", ""}, {"advertId", ""}, {"type", "banner"}};
  for (const auto& [path, body] :
       {std::pair{"/mini/events/levelRecord", level}, std::pair{"/mini/events/customCheckpointRecord", custom},
        std::pair{"/mini/events/adRecord", advert}}) {
    auto stored = postJson(path, body);
    EXPECT_TRUE(stored.ok()) << path << ": " << stored.status << " " << stored.text();
    EXPECT_EQ(answerOf(stored)["code"], 200);
  }

  // Each body breaks one rule: no JSON at all, JSON that is no object, a missing field, a number
  // where a text is due, and a text holding a fraction. The message must name the problem, and the
  // field where there is one.
  for (const auto& [body, problem] : std::vector<std::pair<std::string, const char*>>{
           {"level 12", "the body must be a JSON object"},
           {R"(["1","12"])", "the body must be a JSON object"},
           {R"({"gameVersion":"1","level":"12","model":"level","time":"0"})", "'type' is missing"},
           {R"({"gameVersion":"1","level":12,"model":"level","time":"0","type":"0"})", "'level' must be a text"},
           {R"({"gameVersion":"1","level":"12","model":"level","time":"0.9","type":"1"})", "'time' must be a whole"},
       }) {
    auto refused = call(post(url("/mini/events/levelRecord"), body));
    EXPECT_EQ(refused.status, 400) << body;
    EXPECT_THAT(answerOf(refused)["msg"].get<std::string>(), HasSubstr(problem));
  }
  // The path exists for POST only.
  EXPECT_EQ(call(get(url("/mini/events/levelRecord"))).status, 404);

  json levels = records("level");
  // Six bodies were posted to levelRecord and five of them refused, which leaves one. Fatal,
  // because levels[0] is read next.
  ASSERT_EQ(levels.size(), 1u) << "refused records are not stored";
  EXPECT_EQ(levels[0]["path"], "/mini/events/levelRecord");
  // Compared as JSON values, so the order of the keys does not matter.
  EXPECT_EQ(levels[0]["body"], level);
  const json& headers = levels[0]["headers"];
  EXPECT_EQ(headers["uuid"], kDevice);
  EXPECT_EQ(headers["umid"], "5f2b8c41d9e3a07b6c1d4e8f");
  EXPECT_EQ(headers["platform"], "1");
  EXPECT_EQ(headers["channel"], "desktop");
  // The device header is itself a JSON text, and must come back whole enough to be parsed again.
  EXPECT_EQ(json::parse(headers["device"].get<std::string>())["sdkVersion"], "");
  EXPECT_EQ(headers["Content-Type"], "application/json");
  EXPECT_EQ(records("custom")[0]["body"], custom);
  EXPECT_EQ(records("ad")[0]["body"], advert);
  EXPECT_EQ(call(get(url("/_test/records?kind=devices"))).status, 400);
}

// Joins the bytes of the files directly in the folder, in no particular order, so that one search
// covers them all.
std::string bytesOfFolder(const std::filesystem::path& folder) {
  std::string bytes;
  for (const auto& file : std::filesystem::directory_iterator(folder)) {
    // A stream for each file: inserting the buffer of an empty file sets the stream's fail bit,
    // which would make a shared stream drop the files after it.
    std::ostringstream text;
    text << std::ifstream(file.path(), std::ios::binary).rdbuf();
    bytes += text.str();
  }
  return bytes;
}

// The statuses seen here are 0 for an accepted name and number, 2 for a refused pair and 3 for a
// device that was never checked.
TEST_F(ServerTest, TheRealNameCheckKeepsEachDevicesStatusAcrossRestartsButNeverTheNameOrNumber) {
  start();
  // The lambda returns by value, so the status is copied out before the temporary answer it sits
  // in goes away.
  auto status = [&](const std::string& device) {
    return answerOf(
        call(get(url("/app/antiAddiction/authenticationQuery?uuid=" + device))))["data"]["authenticationStatus"];
  };
  auto check = [&](const std::string& name, const std::string& number, const std::string& device) {
    return answerOf(
        postJson("/app/antiAddiction/authenticationCheck",
                 {{"idNum", number}, {"realName", name}, {"uuid", device}}))["data"]["authenticationStatus"];
  };
  EXPECT_EQ(status(kDevice), 3) << "never checked";
  EXPECT_EQ(check("王小明", "11010519491231002X", kDevice), 0);
  EXPECT_EQ(check("李华", "110105199002301231", "other-device"), 2) << "30 February";
  // The number is a valid one, so only the blank name can cause the refusal.
  EXPECT_EQ(check("  ", "510108198701010002", "third-device"), 2) << "no name";
  EXPECT_EQ(status(kDevice), 0);
  // A refusal is remembered too: the device now answers 2, no longer 3.
  EXPECT_EQ(status("other-device"), 2);
  // Missing fields are an error of the request, answered with 400, unlike a wrong name or number,
  // which gets a normal answer with status 2.
  auto incomplete = postJson("/app/antiAddiction/authenticationCheck", {{"idNum", "510108198701010002"}});
  EXPECT_EQ(incomplete.status, 400);
  EXPECT_EQ(call(get(url("/app/antiAddiction/authenticationQuery"))).status, 400);

  stopServer();
  start();
  EXPECT_EQ(status(kDevice), 0) << "remembered across a restart";
  // The server is stopped before its files are read, so that they hold all it writes on its way
  // out. The reset then keeps TearDown() from stopping it again.
  stopServer();
  server.reset();
  std::string stored = bytesOfFolder(data());
  // The refused pair is searched for as well as the accepted one.
  for (const char* secret : {"王小明", "11010519491231002X", "李华", "110105199002301231"}) {
    EXPECT_EQ(stored.find(secret), std::string::npos) << secret;
  }
  // Finding the device also proves that the folder was read: with no bytes at all, the searches
  // above would pass for nothing.
  EXPECT_NE(stored.find(kDevice), std::string::npos) << "the statuses are kept by device";
}

// The picture's size, or 0 x 0 when the bytes are no JPEG picture.
std::pair<int, int> jpegSize(const std::vector<uint8_t>& bytes) {
  // The stream reads straight from `bytes` without copying, so the vector must outlive it.
  SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The check puts the stream back where it was, so the load below starts at the first byte.
  if (!IMG_isJPG(in)) {
    SDL_RWclose(in);
    return {0, 0};
  }
  // The 1 hands the stream over: it is closed by the call, even when loading fails, and must not
  // be closed again.
  SDL_Surface* picture = IMG_Load_RW(in, 1);
  if (!picture) return {0, 0};
  std::pair size{picture->w, picture->h};
  SDL_FreeSurface(picture);
  return size;
}

TEST_F(ServerTest, TheContentHostServesThePrivacyTextAndTheAgreementPagesThereAre) {
  start({"--pages", "6"});
  // The company is a free part of the path; the second name tries a capital, an underscore, a dot
  // and a digit.
  for (const char* company : {"tesmer", "Other_Co.2"}) {
    auto text = call(get(url(std::string("/comm/company/") + company + "/app/src/main/assets/privacypolicy.txt")));
    EXPECT_TRUE(text.ok()) << company;
    EXPECT_THAT(text.text(), StartsWith("Pondro 隐私政策"));
  }
  const std::string pages = "/comm/company/tesmer/app/src/main/assets/agreement_";
  for (int page = 1; page <= 6; ++page) {
    auto picture = call(get(url(pages + std::to_string(page) + ".jpg")));
    ASSERT_TRUE(picture.ok()) << page;
    auto [width, height] = jpegSize(picture.body);
    EXPECT_EQ(width, 640) << page;
    EXPECT_GT(height, 200) << page;
  }
  // With six pages, 7 is the first past the end, 0 lies before the first, and 13 is above the 12
  // that --pages allows at most.
  for (const char* missing : {"7", "0", "13"}) EXPECT_EQ(call(get(url(pages + missing + ".jpg"))).status, 404);
}

TEST_F(ServerTest, ServesHttpsWithTheCertificateGiven) {
  start({"--tls", PONDRO_TEST_CERTS "/loopback.pem", PONDRO_TEST_CERTS "/loopback.key"});
  EXPECT_THAT(server->url(), StartsWith("https://127.0.0.1:"));
  const std::string login = url("/mini/login/login?dataVersion=0&gameVersion=1");
  // The client does not know the certificate yet and must refuse it. This has to come before the
  // next line, which gives the client the very certificate the server uses.
  EXPECT_THAT(call(get(login)).error, HasSubstr("self-signed certificate"));
  useCurl({PONDRO_TEST_CERTS "/loopback.pem"});
  EXPECT_EQ(answerOf(call(get(login)))["code"], 200);
}

// One run of the program with the exit status and the error expected of it.
struct CommandLine {
  std::vector<std::string> args;
  int status;
  const char* error;  // the one line on standard error, or the start of what it says
};

TEST_F(ServerTest, StopsCleanlyOnSigtermAndRefusesBadArgumentsWithOneLine) {
  start();
  int port = std::stoi(server->url().substr(server->url().rfind(':') + 1));
  // The statuses differ by cause: 0 for the help, 2 for arguments that are refused, 1 when the
  // arguments are fine but the port cannot be had.
  std::vector<CommandLine> runs = {
      {{"--help"}, 0, ""},
      {{"--port", "0"}, 2, "pondro-server: --data DIR is required\n"},
      {{"--data", data()}, 2, "pondro-server: --port P is required"},
      {{"--port", "70000", "--data", data()}, 2, "pondro-server: --port needs a port from 0 to 65535, got '70000'\n"},
      {{"--port", "0", "--data", data(), "--pages", "13"}, 2, "pondro-server: --pages needs a count from 0 to 12"},
      {{"--port", "0", "--data", data(), "--tls", "cert.pem"}, 2, "pondro-server: --tls needs a certificate file"},
      {{"--port", "0", "--data", data(), "--verbose"}, 2, "pondro-server: unknown argument --verbose (see --help)\n"},
      {{"--port", "0", "--data", data(), "--config", dir.write("bad.json", "{code").string()},
       2,
       "pondro-server: the configuration '"},
      {{"--port", "0", "--data", data(), "--tls", "/no/cert.pem", "/no/key.pem"},
       2,
       "pondro-server: --tls: no file '/no/cert.pem'\n"},
      {{"--port", std::to_string(port), "--data", data()}, 1, "pondro-server: cannot listen on 127.0.0.1:"},
  };
  for (const auto& [args, status, error] : runs) {
    ServerProcess run(PONDRO_SERVER, args);
    EXPECT_EQ(run.wait(), status) << args[0];
    if (status == 0) {
      // For --help, url() holds the usage text, printed where a running server gives its address.
      EXPECT_THAT(run.url(), StartsWith("usage: pondro-server --port P --data DIR"));
      EXPECT_EQ(run.errorOutput(), "");
    } else {
      EXPECT_THAT(run.errorOutput(), StartsWith(error));
      // Together with the start checked above, a row ending in a newline fixes the whole line,
      // while the others leave its end open.
      EXPECT_EQ(std::count(run.errorOutput().begin(), run.errorOutput().end(), '\n'), 1) << run.errorOutput();
    }
  }
  const std::string login = url("/mini/login/login?dataVersion=0&gameVersion=1");
  EXPECT_EQ(stopServer(), 0);
  // Read after the stop, so that messages from the shutdown would show as well.
  EXPECT_EQ(server->errorOutput(), "") << "a clean run says nothing on standard error";
  auto afterStop = fetch(get(login));
  EXPECT_EQ(afterStop.calls, 1);
  EXPECT_THAT(afterStop.response.error, HasSubstr("Couldn't connect to server")) << "the port is let go";
  // Already stopped, so TearDown() must find no server.
  server.reset();
}

}  // namespace
