// pondro-server run as a process and spoken to through the engine's HTTP client, as the game
// speaks to it.
#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/HttpWorld.h"
#include "support/TempDir.h"
#include "tools/server/RawHttp.h"
#include "tools/server/ServerProcess.h"

namespace {

using nlohmann::json;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

constexpr const char* kDevice = "aB3dE5gH7jK9mN1pQ3sT5vX7zA9cE1gH";

class ServerTest : public HttpWorldTest {
 protected:
  void TearDown() override {
    // Tests that look at the files afterwards stop the server and reset the pointer themselves, so
    // there may be nothing left to stop here.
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

  // Can be called again in one test to restart on the same data folder, after stopServer(). Port 0
  // gives the new process a port of its own, so addresses have to be built anew with url() after
  // each start.
  void start(std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--port", "0", "--data", data(), "--test-endpoints"};
    args.insert(args.end(), more.begin(), more.end());
    server = std::make_unique<ServerProcess>(PONDRO_SERVER, args);
    // "http" also matches https, which the --tls tests get. A failed ASSERT leaves only start(),
    // not the test that called it.
    ASSERT_THAT(server->url(), StartsWith("http")) << server->errorOutput();
  }
  std::string data() const { return (dir.path() / "data").string(); }
  std::string url(const std::string& path) const { return server->url() + path; }

  // A request as the game's client on `device` makes it: the identification headers and a
  // JSON type.
  static eng::HttpRequest identified(eng::HttpRequest request, const std::string& device = kDevice) {
    // The assignment replaces all headers the request had. Only `uuid` varies, and it decides
    // whose status a request may touch; the value of `device` is itself a JSON text inside a
    // header.
    request.headers = {
        {"channel", "desktop"},
        {"platform", "1"},
        {"umid", "5fa71ef05596de531da06a26"},
        {"uuid", device},
        {"device", R"({"sdkVersion":"","platformVersion":"","androidVersion":"","model":"","networkType":""})"},
        {"Content-Type", "application/json"}};
    return request;
  }
  eng::HttpResponse call(eng::HttpRequest request, const std::string& device = kDevice) {
    return fetch(identified(std::move(request), device)).response;
  }
  eng::HttpResponse postJson(const std::string& path, const json& body, const std::string& device = kDevice) {
    return call(post(url(path), body.dump()), device);
  }
  int port() const { return rawhttp::portOf(server->url()); }
  // With exceptions off, a body that is no JSON gives a discarded value instead of throwing.
  static json answerOf(const eng::HttpResponse& response) { return json::parse(response.text(), nullptr, false); }
  // Reads back what the server stored through a path that --test-endpoints turns on, so tests need
  // not open the database while it runs.
  json records(const std::string& kind) { return answerOf(call(get(url("/_test/records?kind=" + kind)))); }

  TempDir dir;
  std::unique_ptr<ServerProcess> server;
};

TEST_F(ServerTest, LoginAnswersTheDefaultConfigurationOrTheFileGivenAsItStands) {
  start();
  auto login = call(get(url("/mini/login/login?dataVersion=0&gameVersion=1")));
  ASSERT_TRUE(login.ok()) << login.error;
  json answer = answerOf(login);
  EXPECT_EQ(answer["code"], 200) << "a number, not a text";
  const json& config = answer["data"]["gameConfig"];
  // The key is spelled this way in the answer itself; the test has to use the same spelling to
  // find it. The checks that follow fix the type of each value as well: isOpenVideo and trackNum
  // are texts holding digits, while serverVersoin is a true integer.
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
  // The code is a text here, unlike the number in the default answer. Comparing the whole text and
  // not parsed JSON shows that the file is passed on byte for byte, with nothing normalised or
  // filled in.
  const std::string configured = R"({"code":"200","data":{"gameConfig":{"serverVersoin":-1}}})";
  start({"--config", dir.write("login.json", configured).string()});
  EXPECT_EQ(call(get(url("/mini/login/login?dataVersion=3&gameVersion=1"))).text(), configured);
}

// Joins the raw bytes of all files directly in the folder, so a search finds a text wherever the
// database put it, its side files included. It does not go into subfolders. Callers stop the
// server first, so that the files no longer change.
std::string bytesOfFolder(const std::filesystem::path& folder) {
  std::string bytes;
  for (const auto& file : std::filesystem::directory_iterator(folder)) {
    std::ostringstream text;
    text << std::ifstream(file.path(), std::ios::binary).rdbuf();
    bytes += text.str();
  }
  return bytes;
}

TEST_F(ServerTest, RecordsKeepOnlyTheirMembersAndMalformedOnesAreRefused) {
  start();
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

  // The first two bodies are not objects at all, though the second is valid JSON. The others each
  // differ from a good record in one point: `type` left out, `level` given as a number, and a
  // `time` with a fraction. The message has to name that member.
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
  // The path takes only POST, and a GET is answered as if it did not exist.
  EXPECT_EQ(call(get(url("/mini/events/levelRecord"))).status, 404);

  json levels = records("level");
  // Five bodies were refused above and one level record was accepted, so exactly one may be here.
  ASSERT_EQ(levels.size(), 1u) << "refused records are not stored";
  EXPECT_EQ(levels[0]["path"], "/mini/events/levelRecord");
  EXPECT_EQ(levels[0]["body"], level);
  const json& headers = levels[0]["headers"];
  EXPECT_EQ(headers["uuid"], kDevice);
  EXPECT_EQ(headers["umid"], "5fa71ef05596de531da06a26");
  EXPECT_EQ(headers["platform"], "1");
  EXPECT_EQ(headers["channel"], "desktop");
  // The header comes back as the text that was sent, so it needs a parse of its own.
  EXPECT_EQ(json::parse(headers["device"].get<std::string>())["sdkVersion"], "");
  EXPECT_EQ(headers["Content-Type"], "application/json");
  EXPECT_EQ(records("custom")[0]["body"], custom);
  EXPECT_EQ(records("ad")[0]["body"], advert);
  EXPECT_EQ(call(get(url("/_test/records?kind=devices"))).status, 400);

  // Members the endpoint does not define are dropped; the headers live in this run's memory.
  json padded = level;
  padded["note"] = "kept-nowhere";
  EXPECT_TRUE(postJson("/mini/events/levelRecord", padded).ok());
  // Index 1, because records are listed in the order they arrived; the body equals `level` again,
  // without the added `note`.
  EXPECT_EQ(records("level")[1]["body"], level);
  // The bound also tells the unit: the present time in seconds has only ten digits and would fall
  // far below it.
  EXPECT_GT(records("level")[1]["receivedMs"].get<int64_t>(), 1700000000000);
  stopServer();
  // Leaves TearDown nothing to stop a second time.
  server.reset();
  std::string stored = bytesOfFolder(data());
  // The first entry is a member that should have been dropped, the others are header values. They
  // were readable through records() a moment ago, so finding none of them here shows that they
  // were held in memory only. The device identifier is absent too, as no real-name check was made
  // in this test.
  for (const char* secret : {"kept-nowhere", "5fa71ef05596de531da06a26", kDevice, "desktop"}) {
    EXPECT_EQ(stored.find(secret), std::string::npos) << secret;
  }
}

TEST_F(ServerTest, TheRealNameCheckKeepsEachDevicesStatusAcrossRestartsButNeverTheNameOrNumber) {
  start();
  // Names the device both in the query and in the uuid header, which have to agree.
  auto status = [&](const std::string& device) {
    return answerOf(call(get(url("/app/antiAddiction/authenticationQuery?uuid=" + device)),
                         device))["data"]["authenticationStatus"];
  };
  // The same holds for a check: the uuid in the body has to match the header.
  auto check = [&](const std::string& name, const std::string& number, const std::string& device) {
    return answerOf(postJson("/app/antiAddiction/authenticationCheck",
                             {{"idNum", number}, {"realName", name}, {"uuid", device}},
                             device))["data"]["authenticationStatus"];
  };
  EXPECT_EQ(status(kDevice), 3) << "never checked";
  EXPECT_EQ(check("王小明", "11010519491231002X", kDevice), 0);
  // Digits 7 to 14 of the number are the date of birth, here 19900230. A number or name that fails
  // the check is still an answered request, with status 2; a request that lacks members, further
  // down, gets a 400.
  EXPECT_EQ(check("李华", "110105199002301231", "other-device"), 2) << "30 February";
  EXPECT_EQ(check("  ", "510108198701010002", "third-device"), 2) << "no name";
  EXPECT_EQ(status(kDevice), 0);
  EXPECT_EQ(status("other-device"), 2);
  auto incomplete = postJson("/app/antiAddiction/authenticationCheck", {{"idNum", "510108198701010002"}});
  EXPECT_EQ(incomplete.status, 400);
  EXPECT_EQ(call(get(url("/app/antiAddiction/authenticationQuery"))).status, 400);

  // A device reads and changes only its own status: the uuid it names is the one it sends.
  auto othersStatus = call(get(url("/app/antiAddiction/authenticationQuery?uuid=other-device")));
  // The target names other-device while call() sends kDevice in the header. Each refusal below
  // breaks this match in a different way: another device's header with a body naming kDevice, and
  // no header at all.
  EXPECT_EQ(othersStatus.status, 403);
  EXPECT_EQ(answerOf(othersStatus)["data"], nullptr) << "nothing of the other device's status";
  auto overwrite = postJson("/app/antiAddiction/authenticationCheck",
                            {{"idNum", "bad"}, {"realName", "x"}, {"uuid", kDevice}}, "other-device");
  EXPECT_EQ(overwrite.status, 403);
  // Goes through fetch() directly, because call() would add the identification headers.
  eng::HttpRequest anonymous = get(url("/app/antiAddiction/authenticationQuery?uuid=" + std::string(kDevice)));
  EXPECT_EQ(fetch(anonymous).response.status, 403) << "no uuid header";
  EXPECT_EQ(status(kDevice), 0) << "not flipped by another device";

  stopServer();
  // The three lines stand for the three 403 answers; the two 400 answers before them leave none.
  EXPECT_EQ(std::count(server->errorOutput().begin(), server->errorOutput().end(), '\n'), 3)
      << "one line for each refusal:\n"
      << server->errorOutput();
  EXPECT_THAT(server->errorOutput(), HasSubstr("pondro-server: refused GET /app/antiAddiction/authenticationQuery "
                                               "from 127.0.0.1: the uuid header does not name the device"));
  EXPECT_THAT(server->errorOutput(), Not(HasSubstr(kDevice))) << "device identifiers stay out of the log";
  start();
  // The new process has only the data folder in common with the old one, so the status must have
  // been on disk.
  EXPECT_EQ(status(kDevice), 0) << "remembered across a restart";
  EXPECT_EQ(stopServer(), 0);
  server.reset();
  std::string stored = bytesOfFolder(data());
  for (const char* secret : {"王小明", "11010519491231002X", "李华", "110105199002301231"}) {
    EXPECT_EQ(stored.find(secret), std::string::npos) << secret;
  }
  // Also shows that the search works: it finds what should be there, so not finding the names and
  // numbers means something.
  EXPECT_NE(stored.find(kDevice), std::string::npos) << "the statuses are kept by device";
}

// The picture's size, or 0 x 0 when the bytes are no JPEG picture.
std::pair<int, int> jpegSize(const std::vector<uint8_t>& bytes) {
  // The stream reads from the caller's bytes without copying them, so they must stay alive until
  // it is closed.
  SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!IMG_isJPG(in)) {
    SDL_RWclose(in);
    return {0, 0};
  }
  // The 1 hands the stream over: IMG_Load_RW closes it whether or not loading succeeds. Only the
  // branch above has to close it by hand.
  SDL_Surface* picture = IMG_Load_RW(in, 1);
  if (!picture) return {0, 0};
  std::pair size{picture->w, picture->h};
  SDL_FreeSurface(picture);
  return size;
}

TEST_F(ServerTest, TheContentHostServesThePrivacyTextAndTheAgreementPagesThereAre) {
  start({"--pages", "6"});
  // The second name has a capital, an underscore, a dot and a digit, so the company part of the
  // path is not tied to one fixed name.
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
  // With 6 pages served, 7 is the first past the end and 0 lies before the first. 13 is beyond
  // even the 12 that --pages accepts.
  for (const char* missing : {"7", "0", "13"}) EXPECT_EQ(call(get(url(pages + missing + ".jpg"))).status, 404);
}

TEST_F(ServerTest, ServesHttpsWithTheCertificateGiven) {
  start({"--tls", PONDRO_TEST_CERTS "/loopback.pem", PONDRO_TEST_CERTS "/loopback.key"});
  EXPECT_THAT(server->url(), StartsWith("https://127.0.0.1:"));
  const std::string login = url("/mini/login/login?dataVersion=0&gameVersion=1");
  // The client does not know this certificate yet, so it gives up during the handshake and there
  // is an error text instead of an answer. Once the same certificate is given as trusted, the
  // identical request succeeds.
  EXPECT_THAT(call(get(login)).error, HasSubstr("self-signed certificate"));
  useCurl({PONDRO_TEST_CERTS "/loopback.pem"});
  EXPECT_EQ(answerOf(call(get(login)))["code"], 200);
}

// One request as raw bytes and the refusal it should get. `request` is a std::string because it
// may hold bytes that are no valid text.
struct RawCase {
  const char* name;
  std::string request;
  int status;
  const char* reason;  // what the answer's "msg" says
};

// `extraHeader` must bring its own line break, since it is put in front of the next header as it
// is. The length counts bytes, not characters, so it also fits a body that is not UTF-8.
std::string postRecord(const std::string& body, const std::string& extraHeader = "") {
  return "POST /mini/events/levelRecord HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + extraHeader +
         "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST_F(ServerTest, InputThatIsNotTextOrIsAmbiguousOrOversizedIsRefusedNamingThePart) {
  start();
  const std::string record = R"({"gameVersion":"1","level":"12","model":"level","time":"0","type":"0"})";
  const std::string login = "/mini/login/login?dataVersion=0&gameVersion=1";
  // The brackets balance, so this is well-formed JSON and depth is the only ground for refusing
  // it.
  std::string deep = std::string(300, '[') + std::string(300, ']');
  // Each case breaks one rule and otherwise follows a valid request, so the reason shows which
  // check caught it. The two uuid headers differ in case, because header names are compared
  // without regard to it. The statuses fall into groups: 400 for content, 431 for a head too long
  // or with too many lines, 413 for the body.
  std::vector<RawCase> cases = {
      {"a 0xFF byte in a header", postRecord(record, "model: \xff\r\n"), 400, "the header 'model' is not UTF-8 text"},
      {"a broken UTF-8 sequence in a header", postRecord(record, "channel: \xe4\xb8\r\n"), 400,
       "the header 'channel' is not UTF-8 text"},
      {"two uuid headers", postRecord(record, "uuid: a\r\nUUID: b\r\n"), 400,
       "the header 'uuid' appears more than once"},
      {"a 0xFF byte in the target", rawhttp::getRequest(login + "\xff"), 400, "the request target is not UTF-8 text"},
      {"an escaped 0xFF byte in the query", rawhttp::getRequest("/mini/login/login?dataVersion=%FF&gameVersion=1"), 400,
       "the query is not UTF-8 text"},
      {"a parameter named twice", rawhttp::getRequest(login + "&gameVersion=2"), 400,
       "the query names 'gameVersion' twice"},
      {"a 0xFF byte in the body",
       postRecord(R"({"gameVersion":"1","level":"12","model":")"
                  "\xff"
                  R"("})"),
       400, "the body is not UTF-8 text"},
      {"a member named twice",
       postRecord(R"({"gameVersion":"1","level":"12","level":"x","model":"level","time":"0","type":"0"})"), 400,
       "the body is ambiguous: the member 'level' appears twice in one object"},
      {"nesting 300 deep", postRecord(deep), 400, "the body is ambiguous: arrays and objects nest deeper than"},
      {"a header of 9000 bytes", postRecord(record, "note: " + std::string(9000, 'a') + "\r\n"), 431,
       "the request head is longer than 8192 bytes"},
      {"65 header lines",
       postRecord(record,
                  [] {
                    std::string lines;
                    // These lines have 8 or 9 bytes each, under 600 in all, so the head stays far
                    // below 8192 bytes and only the count of lines can be the ground for refusal.
                    for (int i = 0; i < 65; ++i) lines += "x-" + std::to_string(i) + ": 1\r\n";
                    return lines;
                  }()),
       431, "the request has more than 64 header lines"},
      {"a body of 70 000 bytes", postRecord(std::string(70000, ' ')), 413, "the body is longer than 65536 bytes"},
  };
  for (const auto& [name, request, status, reason] : cases) {
    // Each case gets a fresh connection, so a refusal cannot disturb the next one.
    std::string answer = rawhttp::exchange(port(), request);
    EXPECT_EQ(rawhttp::statusOf(answer), status) << name << ":\n" << answer;
    json body = json::parse(rawhttp::bodyOf(answer), nullptr, false);
    EXPECT_EQ(body["code"], status) << name;
    // A `msg` that is not a text counts as empty, so the case fails with its name instead of
    // throwing from get().
    EXPECT_THAT(body["msg"].is_string() ? body["msg"].get<std::string>() : "", HasSubstr(reason)) << name;
  }
  EXPECT_TRUE(records("level").empty()) << "nothing refused is stored";
  EXPECT_EQ(rawhttp::statusOf(rawhttp::exchange(port(), postRecord(record))), 200) << "and the server goes on";
}

// Runs SQL on the server's file while the server is stopped.
void runSql(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  // A failed ASSERT returns from this function only. sqlite3_open creates the file if it is not
  // there, which is how the older database below comes to be.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  // `error` is still null after a success, and sqlite3_free accepts that.
  sqlite3_free(error);
  sqlite3_close(db);
}

TEST_F(ServerTest, RecordsPastTheRetentionAreDroppedAndAnOlderFileLosesItsHeaders) {
  // A file as the first version of the server left it: paths, raw bodies and all headers.
  std::filesystem::create_directories(data());
  const std::string file = data() + "/server.db";
  int64_t now =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  // 86 400 000 ms, the unit of received_ms.
  int64_t day = 24 * 3600 * 1000;
  // The two records are 40 and 10 days old, on either side of a limit of 30 days. The device was
  // checked at time 0, so it would be the first to go if the retention applied to statuses.
  runSql(file,
         "CREATE TABLE records (id INTEGER PRIMARY KEY, kind TEXT NOT NULL, path TEXT NOT NULL,"
         " body TEXT NOT NULL, headers TEXT NOT NULL, received_ms INTEGER NOT NULL);"
         "CREATE TABLE devices (uuid TEXT PRIMARY KEY, status INTEGER NOT NULL, checked_ms INTEGER NOT NULL);"
         "INSERT INTO devices VALUES ('" +
             std::string(kDevice) +
             "', 0, 0);"
             "INSERT INTO records (kind, path, body, headers, received_ms) VALUES "
             "('custom', '/mini/events/customCheckpointRecord', '{\"event\":\"old\"}', '{\"umid\":\"old-umid\"}', " +
             std::to_string(now - 40 * day) +
             "),"
             "('custom', '/mini/events/customCheckpointRecord', '{\"event\":\"recent\"}', '{\"umid\":\"new-umid\"}', " +
             std::to_string(now - 10 * day) + ")");
  // Opening the older file with a limit of 30 days drops the 40-day-old record and keeps the one
  // of 10 days.
  start({"--retain-days", "30"});
  json kept = records("custom");
  ASSERT_EQ(kept.size(), 1u) << kept.dump();
  EXPECT_EQ(kept[0]["body"]["event"], "recent");
  EXPECT_EQ(answerOf(call(get(url("/app/antiAddiction/authenticationQuery?uuid=" +
                                  std::string(kDevice)))))["data"]["authenticationStatus"],
            0)
      << "the statuses outlive the retention";
  stopServer();
  // Now the record of 10 days is past the limit as well, so the same file ends up with none.
  start({"--retain-days", "5"});
  EXPECT_TRUE(records("custom").empty());
  stopServer();
  server.reset();
  // SQLite may leave the bytes of deleted rows in free pages. VACUUM rebuilds the file from what
  // is still live, so the search below sees only content the database still holds. The server has
  // to be stopped for this.
  runSql(file, "VACUUM");
  // The word occurs in both header texts written above, so one search covers the dropped record
  // and the one that was kept at first.
  EXPECT_EQ(bytesOfFolder(data()).find("umid"), std::string::npos) << "no header is left in the file";
}

TEST_F(ServerTest, SilentConnectionsAreCappedByAddressAndOverallAndCutOffAtTheDeadline) {
  start({"--max-connections", "40", "--max-per-client", "25"});
  const std::string login = "/mini/login/login?dataVersion=0&gameVersion=1";
  // This connection stays open on purpose and counts as 1 towards the limit of 40 in all the sums
  // below.
  rawhttp::KeptConnection kept(port());
  ASSERT_EQ(kept.get(login), 200);
  EXPECT_TRUE(kept.connected()) << "kept alive while the server is not busy";

  // Connections that never send a byte: one address may hold 25 of them.
  auto openSilent = [&](int count, const char* from) {
    std::vector<int> sockets;
    for (int i = 0; i < count; ++i) sockets.push_back(rawhttp::connectTo(port(), from));
    return sockets;
  };
  auto closedAmong = [](const std::vector<int>& sockets) {
    return std::count_if(sockets.begin(), sockets.end(),
                         [](int socket) { return rawhttp::closedByServer(socket, std::chrono::milliseconds(300)); });
  };
  // 30 connections against a limit of 25 for one address leave 25 open and 5 closed.
  std::vector<int> greedy = openSilent(30, "127.0.0.2");
  EXPECT_EQ(closedAmong(greedy), 5);
  // Another address has an allowance of its own, so all 5 stay: 1 + 25 + 5 = 31 open.
  std::vector<int> more = openSilent(5, "127.0.0.3");
  EXPECT_EQ(closedAmong(more), 0);

  // 31 of 40 open: busy, so a kept-alive connection is let go after its answer, but answered.
  rawhttp::KeptConnection whileBusy(port());
  ASSERT_EQ(whileBusy.get(login), 200);
  EXPECT_FALSE(whileBusy.connected());

  // Past 40 in all, new connections are closed whatever their address.
  std::vector<int> beyond = openSilent(20, "127.0.0.4");
  // With 31 open there is room for 9, so 11 of the 20 are closed. 10 would mean that one of the 31
  // had ended by then. The address holds at most 20, below its own limit of 25, so only the
  // overall limit can be at work.
  EXPECT_GE(closedAmong(beyond), 10);
  EXPECT_LE(closedAmong(beyond), 11);

  // A connection that has not sent its request head within 10 s is closed.
  EXPECT_TRUE(rawhttp::closedByServer(greedy[0], std::chrono::seconds(20)));
  // The vectors are copied into the list, but they hold plain descriptors, so closing the copies
  // closes the sockets.
  for (const auto& sockets : {greedy, more, beyond}) {
    for (int socket : sockets) ::close(socket);
  }
}

TEST_F(ServerTest, ARecordThatCannotBeCommittedIsRefusedNotAcknowledged) {
  start();
  const std::string record = R"({"gameVersion":"1","level":"12","model":"level","time":"0","type":"0"})";
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((data() + "/server.db").c_str(), &other), SQLITE_OK);
  // The server may be using the file at this moment, so the BEGIN below retries for up to 5 s
  // instead of failing at once.
  sqlite3_busy_timeout(other, 5000);
  // An exclusive transaction keeps other connections from writing to the file until it ends, which
  // makes the server's commit fail.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  std::string refused = rawhttp::exchange(port(), postRecord(record));  // waits out the lock
  EXPECT_EQ(rawhttp::statusOf(refused), 503) << refused;
  EXPECT_THAT(rawhttp::bodyOf(refused), HasSubstr("the record could not be stored"));
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // The same record is taken once the lock is gone, so the failure left the server able to write.
  EXPECT_EQ(rawhttp::statusOf(rawhttp::exchange(port(), postRecord(record))), 200);
  // A count of 2 would mean that the refused record had been stored after all, although its sender
  // was told otherwise.
  EXPECT_EQ(records("level").size(), 1u) << "only the acknowledged one";
  EXPECT_EQ(stopServer(), 0);
  // Looked at after the stop, when the process has written all it will write. The refused request
  // was alone in its group, hence the 1.
  EXPECT_THAT(server->errorOutput(), StartsWith("pondro-server: a group of 1 records was not stored: cannot write to "
                                                "the server's storage: database is locked\n"));
}

// Whether a TLS client limited to `maxVersion` and `ciphers` completes a handshake with the server.
bool handshakes(int port, int maxVersion, const char* ciphers) {
  SSL_CTX* context = SSL_CTX_new(TLS_client_method());
  SSL_CTX_set_min_proto_version(context, TLS1_VERSION);
  SSL_CTX_set_max_proto_version(context, maxVersion);
  // At higher levels OpenSSL itself refuses old protocols and weak suites. With 0 the client
  // offers them, and the refusal is left to the server.
  SSL_CTX_set_security_level(context, 0);
  // This list governs TLS 1.2 and below; the suites of TLS 1.3 are set elsewhere, so for that
  // version the argument makes no choice.
  SSL_CTX_set_cipher_list(context, ciphers);
  int socket = rawhttp::connectTo(port);
  SSL* tls = SSL_new(context);
  SSL_set_fd(tls, socket);
  bool done = SSL_connect(tls) == 1;
  // SSL_set_fd does not hand over the descriptor, so the socket has to be closed separately.
  SSL_free(tls);
  ::close(socket);
  SSL_CTX_free(context);
  return done;
}

TEST_F(ServerTest, HttpsTakesOnlyTls12OrLaterWithForwardSecretAeadSuites) {
  start({"--tls", PONDRO_TEST_CERTS "/loopback.pem", PONDRO_TEST_CERTS "/loopback.key"});
  EXPECT_TRUE(handshakes(port(), TLS1_3_VERSION, "DEFAULT"));
  EXPECT_TRUE(handshakes(port(), TLS1_2_VERSION, "ECDHE-RSA-AES128-GCM-SHA256"));
  EXPECT_TRUE(handshakes(port(), TLS1_2_VERSION, "ECDHE-RSA-CHACHA20-POLY1305"));
  // "ALL" offers every suite the list can name, so the version is what fails here. The cases after
  // it hold TLS 1.2 fixed and vary the suite instead, each lacking one property that the accepted
  // ones have.
  EXPECT_FALSE(handshakes(port(), TLS1_1_VERSION, "ALL")) << "TLS 1.1";
  EXPECT_FALSE(handshakes(port(), TLS1_2_VERSION, "AES128-GCM-SHA256")) << "no forward secrecy";
  EXPECT_FALSE(handshakes(port(), TLS1_2_VERSION, "ECDHE-RSA-AES128-SHA")) << "CBC with SHA-1";
  EXPECT_FALSE(handshakes(port(), TLS1_2_VERSION, "ECDHE-RSA-AES128-SHA256")) << "CBC";
}

struct CommandLine {
  std::vector<std::string> args;
  int status;
  const char* error;  // the one line on standard error, or the start of what it says
};

TEST_F(ServerTest, StopsCleanlyOnSigtermAndRefusesBadArgumentsWithOneLine) {
  start();
  // Kept for the last case, which asks for this port while the server is still holding it.
  int port = std::stoi(server->url().substr(server->url().rfind(':') + 1));
  // Status 2 goes with arguments or named files that cannot be used, status 1 with surroundings
  // that fail: a data folder that is a plain file, a database that does not answer, a port already
  // taken. The configuration of 200 000 open brackets has to end in the same single line as the
  // short broken one, not in a crash from deep nesting.
  std::vector<CommandLine> runs = {
      {{"--help"}, 0, ""},
      {{"--port", "0"}, 2, "pondro-server: --data DIR or --db URL is required\n"},
      {{"--port", "0", "--data", data(), "--retain-days", "0"}, 2, "pondro-server: --retain-days needs a count"},
      {{"--port", "0", "--db", "mysql://x"}, 2, "pondro-server: --db needs a postgresql:// address\n"},
      {{"--port", "0", "--data", dir.write("plain-file", "x").string()},
       1,
       "pondro-server: cannot make the data folder"},
      {{"--port", "0", "--db", "postgresql://nobody@/none?host=" + data()},
       1,
       "pondro-server: cannot connect to the PostgreSQL database: "},
      {{"--port", "0", "--data", data(), "--max-per-client", "0"}, 2, "pondro-server: --max-per-client needs a count"},
      {{"--port", "0", "--data", data(), "--config", dir.write("deep.json", std::string(200000, '[')).string()},
       2,
       "pondro-server: the configuration '"},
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
    // These runs end by themselves, so the test waits for them and sends no signal.
    EXPECT_EQ(run.wait(), status) << args[0];
    if (status == 0) {
      // For --help the text arrives through url(), which otherwise holds the server's address.
      EXPECT_THAT(run.url(), StartsWith("usage: pondro-server --port P (--data DIR | --db URL)"));
      EXPECT_EQ(run.errorOutput(), "");
    } else {
      EXPECT_THAT(run.errorOutput(), StartsWith(error));
      // Exactly one line break means one line, so a usage text printed after the error would fail
      // here.
      EXPECT_EQ(std::count(run.errorOutput().begin(), run.errorOutput().end(), '\n'), 1) << run.errorOutput();
    }
  }
  // Taken before the stop, so the request below goes to the port the server has just let go.
  const std::string login = url("/mini/login/login?dataVersion=0&gameVersion=1");
  EXPECT_EQ(stopServer(), 0);
  // The failed runs above shared its data folder and one tried its port, yet they left no trace in
  // this server's output.
  EXPECT_EQ(server->errorOutput(), "") << "a clean run says nothing on standard error";
  auto afterStop = fetch(get(login));
  EXPECT_EQ(afterStop.calls, 1);
  EXPECT_THAT(afterStop.response.error, HasSubstr("Couldn't connect to server")) << "the port is let go";
  server.reset();
}

}  // namespace
