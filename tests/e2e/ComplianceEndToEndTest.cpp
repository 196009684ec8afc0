// The compliance flows and the testers' inspector as a player meets them: the SDK's example
// scene against pondro-server over the real transport, driven through the real pointer input.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneTemplates.h"
#include "engine/core/Node.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Input.h"
#include "engine/ui/InputField.h"
#include "engine/ui/InputHelpers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include "game/GameTypes.h"
#include "game/level/G1_Pondro_Game.h"
#include "game/level/G1_Pondro_Global.h"
#include "game/meta/G1_Pondro_i18nMgr.h"
#include "sdk/examples/TesmerSDK_DemoPanel.h"
#include "sdk/framework/TesmerSDK_CoinData.h"
#include "sdk/framework/TesmerSDK_ConfigData.h"
#include "sdk/framework/TesmerSDK_StorageMgr.h"
#include "sdk/framework/TesmerSDK_Types.h"
#include "sdk/services/TesmerSDK_BuriedPointInfo.h"
#include "sdk/services/TesmerSDK_Endpoints.h"
#include "sdk/services/TesmerSDK_ServiceTypes.h"
#include "sdk/services/TesmerSDK_verified.h"
#include "support/HttpWorld.h"
#include "support/TempDir.h"
#include "tools/server/ServerProcess.h"

namespace {

using testing::HasSubstr;
using testing::StartsWith;

// The name and number that pass the client's own check; a test later searches the log and the
// client's store for both.
constexpr const char* kName = "王小明";
// The last character is the check digit: the first 17 digits times their weights add up to 167,
// which leaves 2 when divided by 11, and 2 is written as X.
constexpr const char* kNumber = "11010519491231002X";
// The SDK's dialogs, toasts and shortcut buttons hang under this canvas, apart from the scene's
// own "Canvas". The spelling must match the node's name exactly.
constexpr const char* kCanvas = "TesmerSDK_CanvasDontDestory";

// Runs the client's world in the test process and the server as a process of its own. Both keep
// their files under one temporary folder, the client in "prefs" and the server in "server".
class ComplianceEndToEnd : public HttpWorldTest {
 protected:
  void SetUp() override {
    // The base class goes first, because everything below works on the world it sets up.
    HttpWorldTest::SetUp();
    eng::registerEngineTypes();
    registerSdkFrameworkTypes();
    registerSdkServiceTypes();
    registerSdkExampleTypes();
    registerGameTypes();
    // The tests give some touches as fixed points, such as the corner of the inspector's gesture,
    // and those hold only for this size.
    eng::Screen::setSize(720, 1280);
    auto& resources = world.service<eng::Resources>();
    resources.setRoots({SOURCE_ASSETS, GENERATED_ASSETS});
    world.scenes().addSource(eng::sceneTemplates(resources, {"TesmerSDK/scenes", "G1_Pondro/scenes"}));
    // A store on disk, so that the test can read every byte the client kept.
    ASSERT_TRUE(prefs().open(dir.path() / "prefs"));
  }
  void TearDown() override {
    // Tests that need no server never start one, and the pointer is then null.
    if (server) {
      useCurl({});  // the server would wait for the connections the client keeps
      EXPECT_EQ(server->stop(), 0);
    }
    HttpWorldTest::TearDown();
  }

  // Port 0 lets the system choose a free port, so the address is known only from the running
  // process. Further arguments are added at the end. A failed ASSERT leaves only this helper, not
  // the test that called it.
  void startServer(std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--port", "0", "--data", (dir.path() / "server").string(), "--pages", "6"};
    args.insert(args.end(), more.begin(), more.end());
    server = std::make_unique<ServerProcess>(PONDRO_SERVER, args);
    ASSERT_THAT(server->url(), StartsWith("http")) << server->errorOutput();
    ASSERT_TRUE(TesmerSDK_ConfigData::SetServiceUrl(server->url()));
    ASSERT_TRUE(TesmerSDK_ConfigData::SetContentUrl(server->url()));
  }
  void openDemo() {
    world.scenes().loadScene("Demo");
    // The scene is looked up only after two frames have run. Calling this again gives the test a
    // fresh scene.
    stepFrames(2);
    ASSERT_NE(world.find("Canvas"), nullptr);
  }
  // The order matters: first every request is answered, then frames run in which the client acts
  // on the answers.
  void settle() {
    stepUntil([this] { return http().pending() == 0; });
    stepFrames(30);  // the tasks take their answers, the layout and the short timers run
  }
  // Each tap is followed by settle(), so the next line of a test sees the outcome, answers from
  // the server included.
  void tap(const std::string& path) {
    ASSERT_TRUE(eng::tapNode(world, path)) << path;
    settle();
  }
  // Types into the field at `path` through the real input: a tap to focus it, then the text,
  // in place of what it held (as a player who selects it all).
  void type(const std::string& path, const std::string& text) {
    // The old text is removed directly, since typed text would otherwise be added to it. The last
    // check makes sure that the field took every character.
    world.find(path)->getComponent<eng::InputField>()->setText("");
    ASSERT_TRUE(eng::tapNode(world, path)) << path;
    world.service<eng::Input>().textInput(text);
    stepFrames(1);
    ASSERT_EQ(world.find(path)->getComponent<eng::InputField>()->text(), text);
  }
  // The status the server keeps for this device.
  std::optional<int32_t> storedStatus() {
    // Asks the server itself, so the result does not rest on what the client believes. In these
    // tests it is 3 for a device that has not passed the check and 0 for one that has.
    eng::HttpRequest request = get(TesmerSDK_Endpoints::AuthenticationQueryUrl(TesmerSDK_ConfigData::openid_uuid));
    request.headers = {{"uuid", TesmerSDK_ConfigData::openid_uuid}};  // the server answers a device about itself only
    auto answer = fetch(request).response;
    return TesmerSDK_Endpoints::AuthenticationStatus(answer.text());
  }
  // Every byte of the client's store, its journal included.
  std::string storedBytes() {
    std::string bytes;
    // Reads the files as raw bytes instead of through the store's interface, so a value that was
    // replaced but still lies in a file would be found too.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "prefs")) {
      std::ifstream in(entry.path(), std::ios::binary);
      bytes += std::string(std::istreambuf_iterator<char>(in), {});
    }
    return bytes;
  }
  // A label under the SDK's canvas shows `message` (where the toasts appear).
  bool toastShows(const std::string& message) {
    // Held in a std::function so that it can call itself for the children. A label counts only if
    // it and all its parents are active and its text matches exactly.
    std::function<bool(const eng::Node&)> shows = [&](const eng::Node& node) {
      if (auto* label = node.getComponent<eng::Text>(); label && node.activeInHierarchy() && label->text() == message)
        return true;
      for (size_t i = 0; i < node.childCount(); ++i) {
        if (shows(*node.child(i))) return true;
      }
      return false;
    };
    return shows(*world.find(kCanvas));
  }
  eng::Prefs& prefs() { return world.service<eng::Prefs>(); }
  // The node must exist and carry a label, as neither is checked here; tests make sure of the
  // dialog before they read from it.
  std::string text(const std::string& path) { return world.find(path)->getComponent<eng::Text>()->text(); }

  TempDir dir;
  // Null until startServer() is called.
  std::unique_ptr<ServerProcess> server;
};

TEST_F(ComplianceEndToEnd, TheConsentPanelShowsBothDocumentsAndRemembersTheConsent) {
  startServer();
  openDemo();
  tap("Canvas/consent");
  const std::string panel = "Canvas/yinsiConfirm";
  ASSERT_NE(world.find(panel), nullptr);
  tap(panel + "/confirm/panel/user");
  eng::Node* pages = world.find(panel + "/userDescNd/panel/scroll/content");
  ASSERT_TRUE(pages->activeInHierarchy());
  EXPECT_EQ(pages->childCount(), 6u) << "six pages on the host; the seventh ends the chain";
  // Asking for page seven gets a 404, and that is how the client learns that there are no more
  // pages. This line in the log is therefore part of a good run.
  EXPECT_TRUE(log.contains("下载失败，请检查网络，或者下载地址是否正确 HTTP/1.1 404"));
  tap(panel + "/userDescNd/panel/close");
  ASSERT_NE(world.find(panel), nullptr) << "the question is still showing";

  tap(panel + "/confirm/panel/yinsi");
  EXPECT_THAT(text(panel + "/ysNd/panel/scroll/content/text"), StartsWith("Pondro 隐私政策"));
  tap(panel + "/ysNd/panel/close");
  tap(panel + "/confirm/panel/no");
  ASSERT_NE(world.find(panel), nullptr) << "declining keeps the panel";
  tap(panel + "/confirm/panel/sure");
  EXPECT_EQ(world.find(panel), nullptr);
  // The stored 1 is what keeps the panel from opening at the next tap on the same button.
  EXPECT_EQ(prefs().getInt("tesmer_huawei_needShowOk"), 1);

  tap("Canvas/consent");
  EXPECT_EQ(world.find(panel), nullptr) << "consent was given before";
  tap("Canvas/privacyIcon/tesmer_yinsiIcon");
  ASSERT_NE(world.find(panel), nullptr) << "the privacy entry still shows the policy";
  // The panel is the same one as before, but its question is hidden and the policy stands open, so
  // closing the document has to close the whole panel.
  EXPECT_FALSE(world.find(panel + "/confirm")->activeSelf());
  EXPECT_THAT(text(panel + "/ysNd/panel/scroll/content/text"), StartsWith("Pondro 隐私政策"));
  tap(panel + "/ysNd/panel/close");
  EXPECT_EQ(world.find(panel), nullptr) << "opened onto the document, it goes with it";
}

TEST_F(ComplianceEndToEnd, TheRealNameCheckOpensForAnUncheckedDeviceAndClosesOnceTheServerConfirms) {
  startServer();
  G1_Pondro_i18nMgr::setLanguage("zh");
  openDemo();
  tap("Canvas/realName");
  const std::string dialog = std::string(kCanvas) + "/verifiedDia";
  ASSERT_NE(world.find(dialog), nullptr) << "a device never checked";
  // The touch lands on the label inside the button and must still count as a press. The fields are
  // empty, so the name is refused first.
  tap(dialog + "/panel/confirm/label");
  EXPECT_TRUE(log.contains("姓名填写有误"));
  type(dialog + "/panel/name/field", kName);
  // The check digit of this number is right: the weighted sum is 176, which divides by 11 and
  // calls for the final 1. Only its date is wrong, as 19900230 would be the 30th of February.
  type(dialog + "/panel/number/field", "110105199002301231");
  tap(dialog + "/panel/confirm");
  EXPECT_TRUE(log.contains("非法身份证号"));
  EXPECT_EQ(storedStatus(), 3) << "nothing was sent";

  // The server turns down a name of nothing but spaces.
  type(dialog + "/panel/name/field", "   ");
  type(dialog + "/panel/number/field", kNumber);
  tap(dialog + "/panel/confirm");
  EXPECT_TRUE(log.contains("checkFun返回:2"));
  EXPECT_TRUE(toastShows("信息错误，认证失败"));
  ASSERT_NE(world.find(dialog), nullptr) << "a rejected check leaves the dialog open";

  // Only the name is typed again; the good number is still in its field from the refused attempt.
  type(dialog + "/panel/name/field", kName);
  tap(dialog + "/panel/confirm");
  EXPECT_TRUE(log.contains("身份证号通过"));
  EXPECT_TRUE(log.contains("checkFun返回:0"));
  EXPECT_TRUE(toastShows("认证成功"));
  EXPECT_EQ(world.find(dialog), nullptr);
  // The status has gone from 3 to 0 on the server, which is why the next tap opens no dialog.
  EXPECT_EQ(storedStatus(), 0);
  tap("Canvas/realName");
  EXPECT_EQ(world.find(dialog), nullptr) << "a verified device is not asked again";

  for (const char* secret : {kName, kNumber}) {
    EXPECT_FALSE(log.contains(secret)) << "logged: " << secret;
    EXPECT_EQ(storedBytes().find(secret), std::string::npos) << "stored on the client: " << secret;
  }
}

TEST_F(ComplianceEndToEnd, OverHttpsTheNameAndNumberGoOnlyToAServerTheClientTrusts) {
  // The server now speaks TLS with a certificate that the client has not been told to trust.
  startServer({"--tls", PONDRO_TEST_CERTS "/loopback.pem", PONDRO_TEST_CERTS "/loopback.key"});
  openDemo();
  tap("Canvas/realName");
  EXPECT_TRUE(log.contains("authenticationQuery请求失败："));
  EXPECT_EQ(world.find(std::string(kCanvas) + "/verifiedDia"), nullptr) << "a refused query opens nothing";

  // Opened directly, because the button opens the dialog only after the status query has been
  // answered, and that query was refused.
  eng::Node* dialog = TesmerSDK_verified::open();
  ASSERT_NE(dialog, nullptr);
  const std::string path = std::string(kCanvas) + "/verifiedDia";
  // Both values pass the client's own check, so the post is really tried and it is the connection
  // that stops it.
  type(path + "/panel/name/field", kName);
  type(path + "/panel/number/field", kNumber);
  tap(path + "/panel/confirm");
  EXPECT_TRUE(log.contains("checkFun请求post失败："));
  EXPECT_NE(world.find(path), nullptr);

  // Only now does the client accept the server's certificate, so the status can be asked for. It
  // is still 3, the value of a device that was never checked.
  useCurl({PONDRO_TEST_CERTS "/loopback.pem"});
  EXPECT_EQ(storedStatus(), 3) << "the server the client refused received nothing";
}

// The game's language, not the system's: each run's system language is the other one.
TEST_F(ComplianceEndToEnd, TheAgeIconOpensTheNoticeInTheGamesLanguage) {
  startServer();
  for (const auto& [language, system, title, start] :
       {std::tuple{"zh", "English", "适龄提示", "1.本游戏"},
        std::tuple{"en", "ChineseSimplified", "Age Reminder", "1. The game"}}) {
    // The system's language is set to the other one, so a text picked by it would fail the
    // comparison below.
    eng::Platform::setSystemLanguage(system);
    G1_Pondro_i18nMgr::setLanguage(language);
    openDemo();
    tap("Canvas/ageIcon/tesmer_shiling");
    const std::string notice = "Canvas/ageAppropriate";
    ASSERT_NE(world.find(notice), nullptr) << language;
    EXPECT_EQ(text(notice + "/panel/title"), title);
    EXPECT_THAT(text(notice + "/panel/scroll/content/body"), StartsWith(start));
    EXPECT_GT(eng::RectTransform(*world.find(notice + "/panel/scroll/content")).size().y, 780)
        << "the scroll area takes the text's height";
    tap(notice + "/panel/close");
    EXPECT_EQ(world.find(notice), nullptr);
  }
}

// The dialogs' own texts follow the game's language; the documents are shown as the host sends them.
TEST_F(ComplianceEndToEnd, TheConsentAndRealNameDialogsReadInTheGamesLanguage) {
  startServer();
  struct Expected {
    const char* language;
    const char* title;
    const char* bodyStart;
    const char* agree;
    const char* realName;
    const char* nameHint;
  };
  for (const Expected& expected :
       {Expected{"zh", "用户协议与隐私政策", "感谢您使用本游戏", "同意", "实名认证", "请输入真实姓名"},
        Expected{"en", "User Agreement and Privacy Policy", "Thank you for playing", "Agree",
                 "Real-Name Verification", "Your full name"}}) {
    eng::Platform::setSystemLanguage(std::string(expected.language) == "zh" ? "English" : "ChineseSimplified");
    G1_Pondro_i18nMgr::setLanguage(expected.language);
    // Takes back the consent that the round before has stored; otherwise the panel would not open
    // a second time.
    prefs().setInt("tesmer_huawei_needShowOk", 0);
    openDemo();
    tap("Canvas/consent");
    const std::string panel = "Canvas/yinsiConfirm";
    ASSERT_NE(world.find(panel), nullptr) << expected.language;
    EXPECT_EQ(text(panel + "/confirm/panel/title"), expected.title);
    EXPECT_THAT(text(panel + "/confirm/panel/body"), StartsWith(expected.bodyStart));
    EXPECT_EQ(text(panel + "/confirm/panel/sure/label"), expected.agree);
    tap(panel + "/confirm/panel/yinsi");
    // The same Chinese opening is expected in both rounds, as the document is not translated.
    EXPECT_THAT(text(panel + "/ysNd/panel/scroll/content/text"), StartsWith("Pondro 隐私政策")) << "as it came";
    tap(panel + "/ysNd/panel/close");
    tap(panel + "/confirm/panel/sure");

    tap("Canvas/realName");
    const std::string dialog = std::string(kCanvas) + "/verifiedDia";
    ASSERT_NE(world.find(dialog), nullptr) << expected.language;
    EXPECT_EQ(text(dialog + "/panel/title"), expected.realName);
    EXPECT_EQ(text(dialog + "/panel/name/field/placeholder"), expected.nameHint);
    // The dialog hangs under the SDK's canvas and no check was completed, so it is removed by hand
    // to let the next round start without it.
    world.find(dialog)->destroy();
    stepFrames(1);
  }
}

// ---------------------------------------------------------------- the inspector

class InspectorEndToEnd : public ComplianceEndToEnd {
 protected:
  // Fifteen separate touches in the top-left corner.
  void gesture() {
    // World positions count up from the bottom left, so 1240 of 1280 is 40 below the top edge.
    // These taps do not settle in between, unlike those of the fixture's own tap().
    for (int i = 0; i < 15; ++i) eng::tap(world, {40, 1240});
    stepFrames(2);
  }
  static constexpr const char* kPanel = "Canvas/BuriedPointInfoPanel";
  // The parent of the list's rows, one child per key. It is looked up anew at each call, so the
  // panel must be open.
  eng::Node* rows() { return world.find(std::string(kPanel) + "/list/itemPa"); }
  // Drags the list, a row's height at a time, until the row at `path` shows whole in it.
  void scrollToShow(const std::string& path) {
    // Of the corners, [0] is the lower left and [2] the upper right; comparing their heights shows
    // whether a row sticks out below or above.
    const auto view = eng::RectTransform(*world.find(std::string(kPanel) + "/list")).worldCorners();
    // The row's corners are read again after every drag, since the drag moves it. The limit turns
    // a row that never comes into view into a failure instead of an endless loop.
    for (int drag = 0; drag < 40; ++drag) {
      const auto row = eng::RectTransform(*world.find(path)).worldCorners();
      if (row[0].y >= view[0].y && row[2].y <= view[2].y) return;
      const float step = row[0].y < view[0].y ? 138.0f : -138.0f;  // up, to bring a low row in
      eng::drag(world, {360, 640}, {360, 640 + step}, 6);
      stepFrames(2);
    }
    FAIL() << path << " cannot be scrolled into the list";
  }
  std::vector<std::string> listedKeys() {
    std::vector<std::string> keys;
    for (size_t i = 0; i < rows()->childCount(); ++i) {
      eng::Node* row = rows()->child(i);
      // Rows that are switched off stay among the children but are left out here. A place in this
      // result is therefore a child's index only while no hidden row comes before it.
      if (row->activeSelf()) keys.push_back(row->find("lab_keyName")->getComponent<eng::Text>()->text());
    }
    return keys;
  }
};

TEST_F(InspectorEndToEnd, OpensWithItsGestureAndEveryButtonWorks) {
  openDemo();
  gesture();
  ASSERT_NE(world.find(kPanel), nullptr);
  const std::string panel = kPanel;
  // A key of the test's own that the filter does not know, so it must be missing from the list
  // until all keys are shown.
  TesmerSDK_StorageMgr::GetInstance()->SetInt("inspected", 5, false);
  settle();
  EXPECT_THAT(listedKeys(), testing::Contains("Key_Gold")) << "the game's keys of the filter";
  EXPECT_THAT(listedKeys(), testing::Not(testing::Contains("inspected"))) << "a key the filter does not name";
  tap(panel + "/toggles/tog_isShowAllKeyBtn");
  EXPECT_THAT(listedKeys(), testing::Contains("inspected")) << "every key of the index";

  tap(panel + "/video");
  EXPECT_EQ(text(panel + "/video/lab_videoTestStatue"), "Test");
  tap(panel + "/video");
  EXPECT_EQ(text(panel + "/video/lab_videoTestStatue"), "Normal");

  // The balance before the test is not known, so only the gain of 250 is checked.
  double coins = TesmerSDK_CoinData::coin();
  type(panel + "/coin/edi_AddGoldVal", "250");
  tap(panel + "/coin/addCoin");
  EXPECT_EQ(TesmerSDK_CoinData::coin(), coins + 250);

  // Switches on the shortcut button, which stays hidden as long as the panel is open and appears
  // once it is closed, at the end of this test.
  tap(panel + "/toggles/tog_ShowBtn");
  tap(panel + "/toggles/tog_ShowLogBtn");
  EXPECT_NE(world.find(std::string(kCanvas) + "/showLogBtn"), nullptr);
  EXPECT_FALSE(world.find(std::string(kCanvas) + "/showBuriedPointInfoBtn")->activeSelf()) << "hidden while open";
  tap(panel + "/toggles/tog_ShowLogBtn");
  EXPECT_EQ(world.find(std::string(kCanvas) + "/showLogBtn"), nullptr);

  // Edit the first row: the entry shows while editing, the value is written on save.
  auto& storage = *TesmerSDK_StorageMgr::GetInstance();
  auto keys = listedKeys();
  // The place in the list of keys is used as the index of the child, and the next ASSERT proves
  // that it is the right row before anything is changed.
  size_t index = std::find(keys.begin(), keys.end(), "inspected") - keys.begin();
  const std::string row = panel + "/list/itemPa/" + rows()->child(index)->name();
  ASSERT_EQ(text(row + "/lab_keyName"), "inspected");
  EXPECT_EQ(text(row + "/scrollView/content/label"), "5");
  // The row may lie outside the visible part of the list, where a touch would not reach its
  // buttons.
  scrollToShow(row);
  tap(row + "/tog_check");
  type(row + "/edi_val", "77");
  tap(row + "/btn_fixed");
  EXPECT_EQ(storage.GetInt("inspected", 0, false), 77);
  EXPECT_TRUE(world.find(row + "/scrollView")->activeSelf()) << "saving shows the value again";
  // Despite its name, this button does not end the editing: it removes the key from the store.
  tap(row + "/btn_cancel");
  EXPECT_FALSE(storage.JudgeHasKey("inspected", false));

  // Clears the stored keys, the saved identity of the device among them.
  tap(panel + "/cancelAll");
  EXPECT_FALSE(prefs().hasKey("tesmer_sdk_openid_uuid"));
  tap(panel + "/close");
  EXPECT_EQ(world.find(kPanel), nullptr);
  EXPECT_TRUE(world.find(std::string(kCanvas) + "/showBuriedPointInfoBtn")->activeSelf());
  tap(std::string(kCanvas) + "/showBuriedPointInfoBtn");
  EXPECT_NE(world.find(kPanel), nullptr) << "the shortcut opens the panel";
}

TEST_F(InspectorEndToEnd, GarbageWrittenIntoEveryListedKeyLeavesTheGameReadable) {
  openDemo();
  // These calls make the game write its keys, for level, gift box, sign-in, lucky box and
  // turntable. Without them the list would have too few rows to spoil.
  G1_Pondro_Global::init();
  G1_Pondro_Global::addLevel(1);
  G1_Pondro_Global::getGiftBoxData(5);
  G1_Pondro_Global::getSignData(false);
  G1_Pondro_Global::getLuckyBox(0, true);
  G1_Pondro_Global::isFreeTurnTable();
  gesture();
  ASSERT_NE(world.find(kPanel), nullptr);
  const auto keys = listedKeys();  // the game's keys, as the filter names them
  ASSERT_GT(keys.size(), 5u);
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::string row = std::string(kPanel) + "/list/itemPa/" + rows()->child(i)->name();
    scrollToShow(row);
    tap(row + "/tog_check");
    // It opens like a JSON object and breaks off at "[}", then goes on with a letter and a blank
    // from outside ASCII and ends like a huge negative number. Every key gets it, whether it held
    // a number or a structure.
    type(row + "/edi_val", "{\"v\":5,\"data\":[}garbage-ü\u00a0-1e99");
    tap(row + "/btn_fixed");
  }
  tap(std::string(kPanel) + "/close");

  // Every reader of those keys takes the garbage as its default.
  EXPECT_GE(G1_Pondro_Global::addLevel(0), 1);
  // Adding 0 is a way to read the value without changing it.
  EXPECT_GE(G1_Pondro_Global::addStar(0), 0);
  for (const char* prop : {"hint", "upset", "bomb"}) EXPECT_GE(G1_Pondro_Global::getPropNumByKey(prop, 0), 0);
  EXPECT_GE(G1_Pondro_Global::getGiftBoxData(0).goalStar, 1);
  // These four have no result to check here; they only have to return without throwing on the
  // spoiled values.
  G1_Pondro_Global::getLuckyBox(0, false);
  G1_Pondro_Global::getSignData(false);
  G1_Pondro_Global::checkCanSignToday();
  G1_Pondro_Global::isFreeTurnTable();
  // Loads the balance again from the store, which now holds the garbage; until then the value in
  // memory would hide it.
  TesmerSDK_CoinData::OnInit();
  EXPECT_GE(TesmerSDK_CoinData::coin(), 0);
  openDemo();  // the SDK's own readers, once more from a fresh scene
  stepFrames(30);

  // A level on that store: it deals, and the pair its hint points out clears when tapped.
  world.scenes().loadScene("G1_Pondro_Game");
  stepFrames(60);
  auto* game = world.find("Canvas")->getComponent<G1_Pondro_Game>();
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(eng::tapNode(world, "Canvas/bottomUI/props/hint"));
  stepFrames(30);
  ASSERT_EQ(game->hintCache.size(), 2u) << "the hint points out a pair";
  // The two nodes are noted before the first tap, so the check no longer depends on the hint's own
  // list. They are read again after the pair has cleared, so cleared tiles must be switched off,
  // not destroyed.
  std::vector<eng::Node*> pair;
  for (const auto& tile : game->hintCache) pair.push_back(tile.get());
  for (eng::Node* tile : pair) {
    ASSERT_NE(tile, nullptr);
    const eng::RectTransform layout(*tile);
    // The centre is known in the tile's own coordinates, while a tap takes a position in the
    // world.
    eng::tap(world, layout.localToWorld(layout.rect().center()));
    stepFrames(2);
  }
  stepFrames(60);
  EXPECT_FALSE(pair[0]->activeInHierarchy() || pair[1]->activeInHierarchy()) << "the pair has cleared";
  EXPECT_FALSE(log.contains("uncaught")) << "nothing threw";
}

}  // namespace
