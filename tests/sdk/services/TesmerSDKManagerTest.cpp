// The SDK facade: the device identifier, the platform object it picks, the online switches from
// the untrusted login answer, the publication-number panel and the age-rating icon.
#include <gtest/gtest.h>

#include <cctype>

#include "ServicesFixture.h"
#include "engine/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputHelpers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "sdk/framework/TesmerSDK_Types.h"
#include "sdk/framework/TesmerSDK_Texts.h"
#include "sdk/services/TesmerSDKBase.h"
#include "sdk/services/TesmerSDKForAndroid.h"
#include "sdk/services/TesmerSDKManager.h"
#include "sdk/services/TesmerSDK_ServiceTypes.h"
#include "sdk/services/TesmerSDK_WebRequest.h"

namespace {

// The preference the SDK keeps the identifier under. The tests plant damaged values here, so it
// has to stay the same as the SDK's own key.
constexpr const char* kUuidKey = "tesmer_sdk_openid_uuid";

// SetUp leaves SDKInit() to each test, because the host, its answers and the stored preferences
// must be in place before the platform object is chosen and reads them.
class TesmerSDKManagerTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    eng::registerEngineTypes();
    registerSdkFrameworkTypes();
    registerSdkServiceTypes();
    world.service<eng::Resources>().setRoots({SOURCE_ASSETS, GENERATED_ASSETS});
  }
  // Looks the facade up on every call, so no reference outlives a world.reset() or a destroyed
  // node.
  TesmerSDKManager& sdk() { return *TesmerSDKManager::GetInstance(); }
  eng::Prefs& prefs() { return world.service<eng::Prefs>(); }
  eng::Node* canvas() {
    eng::Node* node = world.createNode("Canvas");
    node->addComponent<eng::Canvas>();
    return node;
  }
  // The form of the identifiers the SDK makes itself: 32 letters or digits. Stored ones of another
  // form may still be accepted, so this must not be used to judge those.
  static bool isIdentifier(const std::string& text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) { return std::isalnum(c); });
  }
};

// ---------------------------------------------------------------- device identifier

TEST_F(TesmerSDKManagerTest, AFreshInstallationMakesAnIdentifierOnceAndKeepsIt) {
  // With nothing stored, the call makes an identifier, writes it to the preferences and copies it
  // to the facade and to TesmerSDK_ConfigData. The three must agree.
  sdk().setOpenId_uuid();
  std::string made = sdk().openid_uuid;
  EXPECT_TRUE(isIdentifier(made)) << made;
  EXPECT_EQ(prefs().getString(kUuidKey), made);
  EXPECT_EQ(TesmerSDK_ConfigData::openid_uuid, made);
  sdk().setOpenId_uuid();
  EXPECT_EQ(sdk().openid_uuid, made) << "the next start reads the same one";
  EXPECT_TRUE(log.contains("------l(no device identifier stored)"));
  EXPECT_TRUE(log.contains("------l(device identifier read)"));
  EXPECT_FALSE(log.contains(made)) << "the identifier is never logged";

  // An empty entry is present but useless, so it has to be treated like a missing one.
  prefs().setString(kUuidKey, "");
  sdk().setOpenId_uuid();
  EXPECT_TRUE(isIdentifier(sdk().openid_uuid));
  EXPECT_NE(sdk().openid_uuid, made) << "a stored empty identifier is replaced";
}

TEST_F(TesmerSDKManagerTest, AStoredIdentifierNoHeaderCanCarryIsReplacedWithOneLine) {
  // The length 7 keeps the zero byte inside the text, which would otherwise end at "abc". The
  // others hold a line break that would start a new header, ten million characters, and characters
  // such as braces and quotes.
  for (const std::string& damaged : {std::string("abc\0def", 7), std::string("abc\r\nX-Evil: 1"),
                                     std::string(10'000'000, 'a'), std::string("{\"v\":5}")}) {
    prefs().setString(kUuidKey, damaged);
    log.clear();
    sdk().setOpenId_uuid();
    EXPECT_TRUE(isIdentifier(sdk().openid_uuid)) << damaged.substr(0, 20);
    EXPECT_EQ(prefs().getString(kUuidKey), sdk().openid_uuid) << "the new one is kept";
    EXPECT_EQ(TesmerSDK_ConfigData::openid_uuid, sdk().openid_uuid);
    // The exact count also proves that the damaged value isn't written to the log on a line of its
    // own.
    EXPECT_EQ(log.lines().size(), 2u) << "the read, and one line that a new one is made";
    EXPECT_TRUE(log.contains("the stored device identifier (" + std::to_string(damaged.size()) +
                                 " bytes) is not one that can be sent; a new one is made",
                             eng::LogLevel::Warning));
  }
  // Twelve characters with '-' and '_' are not what the SDK would make, yet they can be sent.
  // Replacing them would give an existing installation a new identity.
  prefs().setString(kUuidKey, "0123-abcd_EF");
  sdk().setOpenId_uuid();
  EXPECT_EQ(sdk().openid_uuid, "0123-abcd_EF") << "an identifier of another make is kept";
}

TEST_F(TesmerSDKManagerTest, TwoInstallationsPlayedWithTheSameSeedGetDifferentIdentifiers) {
  // The game's generator starts from the same seed both times, so identifiers drawn from it would
  // be equal. They have to come from another source of randomness.
  eng::Random::seed(42);
  sdk().setOpenId_uuid();
  std::string first = sdk().openid_uuid;
  // Stands for a second installation: the identifier stored by the first must be gone, or it would
  // simply be read again and the two would match.
  world.reset();
  eng::Random::seed(42);
  TesmerSDKManager::GetInstance()->setOpenId_uuid();
  EXPECT_NE(TesmerSDKManager::GetInstance()->openid_uuid, first);
}

// ---------------------------------------------------------------- the platform object

TEST_F(TesmerSDKManagerTest, OnTheDesktopThePlainBaseServesWithItsOwnValues) {
  // Written before SDKInit(), which reads it into `dataVersion`. The same 7 appears again in the
  // login address below.
  prefs().setInt("tesmer_sdk_online_version", 7);
  // SDKInit() takes the "qgame_" prefix off and keeps the rest, as the check below shows.
  TesmerSDK_ConfigData::getOnlineDataId = "qgame_5f3a9c1e7b2d4a6f8e0c1b3d";
  sdk().SDKInit();
  // typeid compares the exact class, so an object derived from TesmerSDKBase would fail here where
  // a dynamic_cast would succeed.
  EXPECT_EQ(typeid(sdk().sdk()), typeid(TesmerSDKBase));
  EXPECT_EQ(sdk().platform, "1");
  EXPECT_EQ(sdk().platformString, "base");
  EXPECT_EQ(sdk().dataVersion, 7);
  EXPECT_EQ(TesmerSDK_ConfigData::getOnlineDataId, "5f3a9c1e7b2d4a6f8e0c1b3d");
  EXPECT_TRUE(isIdentifier(sdk().openid_uuid));
  EXPECT_EQ(sdk().GetISBNContent(), "版号测试版号测试\n版号测试版号测试\n版号测试版号测试");
  EXPECT_EQ(TesmerSDK_ConfigData::tesmer_AgeAppropriate, 1);
  // Built from the service address, "/mini", the login path and the two versions.
  EXPECT_EQ(sdk().getLoginUrl(), "https://api.pondro.test/mini/login/login?dataVersion=7&gameVersion=1");
}

TEST_F(TesmerSDKManagerTest, WithAHostThatAnswersNothingEveryHostSwitchHasItsDefault) {
  onAndroid();
  // The fake host throws for a method in `missing`, so this covers calls that fail, not calls that
  // return nothing. SDKInit() has to get through all of them.
  for (const char* method : {"getStringValue", "getValue2", "getBooleanValue", "getIngterValue"}) {
    host.missing.insert(method);
  }
  // Starts as true, so that the false below can only come from SDKInit() writing the default.
  TesmerSDK_GlobalValue::isAudit = true;
  sdk().SDKInit();
  // A cast to a reference throws if SDKInit() picked another class, which fails the test before
  // any field is read.
  auto& android = dynamic_cast<TesmerSDKForAndroid&>(sdk().sdk());
  EXPECT_EQ(sdk().platform, "2");
  EXPECT_EQ(sdk().platformString, "");
  EXPECT_FALSE(TesmerSDK_GlobalValue::isAudit) << "the integer read gives -1";
  EXPECT_EQ(TesmerSDK_ConfigData::tesmer_AgeAppropriate, -1);
  EXPECT_EQ(android.isProtocol, -1);
  EXPECT_FALSE(android.haveTrack);
  EXPECT_FALSE(android.Leveltrack);
  EXPECT_FALSE(android.isVerified);
  EXPECT_EQ(android.isbn, "");
  EXPECT_FALSE(sdk().isShenhe()) << "no channel, no audit";
}

TEST_F(TesmerSDKManagerTest, OnAndroidTheHostsSwitchesAreRead) {
  onAndroid();
  // Keys have the form "method key", so one name can have different answers by kind: isAudit is
  // the integer 0 through getValue2 and true through getBooleanValue.
  host.answers = {{"getStringValue channel", std::string("huawei")},
                  {"getStringValue isbn", std::string("a~b~c")},
                  {"getValue2 isProtocol", int32_t{1}},
                  {"getValue2 AgeAppropriate", int32_t{2}},
                  {"getValue2 trackNum", int32_t{100}},
                  {"getValue2 isAudit", int32_t{0}},
                  {"getBooleanValue isVerified", true},
                  {"getBooleanValue isAudit", true}};
  sdk().SDKInit();
  auto& android = dynamic_cast<TesmerSDKForAndroid&>(sdk().sdk());
  EXPECT_EQ(sdk().platformString, "huawei");
  EXPECT_EQ(android.isProtocol, 1);
  EXPECT_EQ(TesmerSDK_ConfigData::tesmer_AgeAppropriate, 2);
  // The single number trackNum = 100 turns on both switches.
  EXPECT_TRUE(android.haveTrack && android.Leveltrack);
  EXPECT_TRUE(android.isVerified);
  EXPECT_EQ(sdk().GetISBNContent(), "a~b~c");
  // For this integer 0 means on. The -1 that stands for a failed read leaves the mode off, as the
  // test before this one shows.
  EXPECT_TRUE(TesmerSDK_GlobalValue::isAudit) << "the host's integer isAudit is 0";
  EXPECT_TRUE(sdk().isShenhe());
}

TEST_F(TesmerSDKManagerTest, AChannelNoHeaderCanCarryReadsAsEmpty) {
  onAndroid();
  // "huawei" has six letters, so the length 7 keeps the zero byte at its end. A channel that looks
  // right when printed is refused too.
  for (const std::string& channel :
       {std::string("hua\nwei"), std::string("huawei\0", 7), std::string(10'000'000, 'h')}) {
    // Replaces the whole table, so the channel is the one key the host answers in each round.
    host.answers = {{"getStringValue channel", channel}};
    log.clear();
    sdk().SDKInit();
    EXPECT_EQ(sdk().platformString, "") << channel.substr(0, 20);
    EXPECT_TRUE(log.contains("the channel the host names (" + std::to_string(channel.size()) +
                                 " bytes) cannot be sent in a header; read as \"\"",
                             eng::LogLevel::Warning));
  }
}

TEST_F(TesmerSDKManagerTest, InTheTestersVideoModeAVideoSucceedsAtOnceWithoutTheHost) {
  onAndroid();
  sdk().SDKInit();
  // SDKInit() has already asked the host for its switches. Clearing the list leaves just the calls
  // that the video makes.
  host.calls.clear();
  TesmerSDK_GlobalValue::isTestVideo = true;
  int watched = 0;
  sdk().showRewardVideo([&] { ++watched; }, [] { ADD_FAILURE() << "no failure"; });
  // Checked without stepping a frame: in this mode the success callback has run before
  // showRewardVideo() returns.
  EXPECT_EQ(watched, 1);
  EXPECT_TRUE(host.calls.empty());
}

// ---------------------------------------------------------------- online configuration

class OnlineDataTest : public TesmerSDKManagerTest {
 protected:
  void SetUp() override {
    TesmerSDKManagerTest::SetUp();
    sdk().SDKInit();
  }
  // Sends the login request and answers it with `body`.
  void login(const std::string& body, int status = 200) {
    size_t index = transfers.sent.size();
    sdk().initOnlineData();
    // A failed ASSERT in a helper leaves the helper only, not the test. It keeps answer() from
    // reading past the end of the list.
    ASSERT_EQ(transfers.sent.size(), index + 1);
    answer(index, httpAnswer(status, body));
    stepFrames(2);
  }
  TesmerSDKBase& base() { return sdk().sdk(); }
};

TEST_F(OnlineDataTest, TheLoginRequestIsAGetOfTheWholeLoginAddress) {
  prefs().setInt("tesmer_sdk_online_version", 3);
  // SetUp has already run SDKInit() with no version stored, so it must run again for the stored 3
  // to reach the address.
  sdk().SDKInit();
  sdk().initOnlineData();
  ASSERT_EQ(transfers.sent.size(), 1u);
  EXPECT_EQ(sent(0).request.method, "GET");
  EXPECT_EQ(sent(0).request.url, "https://api.pondro.test/mini/login/login?dataVersion=3&gameVersion=1");
  EXPECT_EQ(sent(0).header("platform"), "1");
  EXPECT_EQ(sent(0).header("channel"), "base");
  EXPECT_EQ(sent(0).header("uuid"), sdk().openid_uuid);
}

TEST_F(OnlineDataTest, TheAnswersSwitchesReachTheSettingsAndThePlatformObject) {
  // The two literals join into one body of 88 + 55 = 143 bytes, the size the log line below names.
  // AgeAppropriate stands beside gameConfig in `data`, not inside it.
  login(R"({"code":200,"data":{"gameConfig":{"serverVersoin":-1,"isOpenVideo":"0","trackNum":"100",)"
        R"("isbn":"x~y","ad_track_log":false},"AgeAppropriate":2}})");
  // A serverVersoin of -1 turns the audit mode on, and 4 in the second answer turns it off again.
  EXPECT_TRUE(TesmerSDK_GlobalValue::isAudit);
  EXPECT_FALSE(TesmerSDK_GlobalValue::isOpenVedio);
  // In this answer trackNum is the text "100", while the Android host gives the integer 100. The
  // second answer's "99" turns both switches off.
  EXPECT_TRUE(base().haveTrack && base().Leveltrack);
  EXPECT_EQ(base().isbn, "x~y");
  EXPECT_FALSE(base().ad_track_log);
  EXPECT_EQ(TesmerSDK_ConfigData::tesmer_AgeAppropriate, 2);
  EXPECT_TRUE(log.contains("  是否为审核模式:True"));
  // The `data` part is logged, whereas the whole answer appears just as its size and code.
  EXPECT_TRUE(log.contains(R"(-----------在线参数：{"gameConfig":{"serverVersoin":-1,"isOpenVideo":"0",)"));
  EXPECT_TRUE(log.contains("   请求在线参数：143 bytes, code 200"));
  EXPECT_FALSE(log.contains(R"({"code":200)")) << "the answer itself is not logged";

  // Leaves out isbn and AgeAppropriate, to show that an accepted answer resets what it doesn't
  // mention. The values of the first answer, "x~y" and 2, must not survive.
  login(R"({"code":200,"data":{"gameConfig":{"serverVersoin":4,"isOpenVideo":"1","trackNum":"99"}}})");
  EXPECT_FALSE(TesmerSDK_GlobalValue::isAudit);
  EXPECT_TRUE(TesmerSDK_GlobalValue::isOpenVedio);
  EXPECT_FALSE(base().haveTrack || base().Leveltrack);
  EXPECT_EQ(base().isbn, "") << "absent: null text";
  EXPECT_EQ(TesmerSDK_ConfigData::tesmer_AgeAppropriate, 0) << "absent: 0";
}

TEST_F(OnlineDataTest, MembersOfTheWrongKindCountAsAbsent) {
  // Set to true first, since the quoted "true" in the answer has to read as false and not leave
  // the switch as it was.
  base().ad_track_log = true;
  login(R"({"code":200,"data":{"gameConfig":{"serverVersoin":"-1","isOpenVideo":1,"trackNum":100,)"
        R"("isbn":["x"],"ad_track_log":"true"},"AgeAppropriate":"2"}})");
  EXPECT_FALSE(TesmerSDK_GlobalValue::isAudit) << "a quoted -1 is no number: 0";
  EXPECT_FALSE(TesmerSDK_GlobalValue::isOpenVedio);
  EXPECT_FALSE(base().haveTrack);
  EXPECT_EQ(base().isbn, "");
  EXPECT_FALSE(base().ad_track_log);
  EXPECT_EQ(TesmerSDK_ConfigData::tesmer_AgeAppropriate, 0);

  // 2147483648 is 2^31, one more than a 32-bit integer can hold. It counts as 0, as does the
  // fraction 1.5, which is not rounded.
  login(R"({"code":200,"data":{"gameConfig":{"serverVersoin":2147483648,"isOpenVideo":"1"},"AgeAppropriate":1.5}})");
  EXPECT_FALSE(TesmerSDK_GlobalValue::isAudit) << "beyond 32 bits: 0";
  EXPECT_EQ(TesmerSDK_ConfigData::tesmer_AgeAppropriate, 0);
}

TEST_F(OnlineDataTest, AnAnswerThatIsNotAcceptedChangesNothingAndSaysSoOnce) {
  struct Case {
    std::string body;
    int status;
    const char* line;  // none: quietly, the answer not even logged
  };
  // The first five cases arrive with HTTP status 200 and fail on their content, two of them
  // because `code` isn't the number 200. The last two fail as transfers: one by its status 500,
  // one because it is a single byte over the text limit.
  const std::vector<Case> cases = {
      {R"({"code":"200","data":{"gameConfig":{"serverVersoin":-1}}})", 200, nullptr},
      {R"({"code":500,"data":{"gameConfig":{"serverVersoin":-1}}})", 200, nullptr},
      {"<html>gateway</html>", 200, "the online configuration is not a JSON object"},
      {R"({"code":200})", 200, "has no data.gameConfig"},
      {R"({"code":200,"data":{"gameConfig":"off"}})", 200, "has no data.gameConfig"},
      {R"({"code":200,"data":{"gameConfig":{"serverVersoin":-1}}})", 500, "gameconfig err"},
      {std::string(TesmerSDK_WebRequest::kTextLimit + 1, ' '), 200, "gameconfig err"},
  };
  for (const Case& test : cases) {
    log.clear();
    // Both values are ones an accepted answer would change: serverVersoin -1 would set isAudit to
    // true, and the absent rating would turn the 1 into 0.
    TesmerSDK_GlobalValue::isAudit = false;
    TesmerSDK_ConfigData::tesmer_AgeAppropriate = 1;
    login(test.body, test.status);
    EXPECT_FALSE(TesmerSDK_GlobalValue::isAudit) << test.body.substr(0, 60);
    EXPECT_EQ(TesmerSDK_ConfigData::tesmer_AgeAppropriate, 1);
    if (test.line) {
      EXPECT_TRUE(log.contains(test.line)) << test.body.substr(0, 60);
    } else {
      EXPECT_FALSE(log.contains("请求在线参数")) << test.body.substr(0, 60);
    }
  }
}

TEST_F(OnlineDataTest, AnAnswerAfterTheFacadeIsGoneChangesNothing) {
  sdk().initOnlineData();
  // The request is still open when the facade goes. The frame after it lets the destruction finish
  // before the answer is queued.
  sdk().node()->destroy();
  stepFrames(1);
  TesmerSDK_GlobalValue::isAudit = false;
  answer(0, httpAnswer(200, R"({"code":200,"data":{"gameConfig":{"serverVersoin":-1}}})"));
  stepFrames(2);
  // From here on the test reads static settings and the log, not the facade it has destroyed.
  EXPECT_FALSE(TesmerSDK_GlobalValue::isAudit);
  EXPECT_TRUE(log.contains("the online configuration came after the SDK was gone; ignored"));
}

TEST_F(OnlineDataTest, WithoutAServiceAddressItIsNotAskedFor) {
  // Takes back the address that the fixture set. The request is then left out quietly, without the
  // line a failed one would write.
  TesmerSDK_ConfigData::SetServiceUrl("");
  sdk().initOnlineData();
  stepFrames(2);
  EXPECT_TRUE(transfers.sent.empty());
  EXPECT_FALSE(log.contains("gameconfig err"));
}

// ---------------------------------------------------------------- publication number

TEST_F(TesmerSDKManagerTest, ThePublicationNumberShowsItsPiecesAsLinesOverTheCanvas) {
  eng::Node* home = canvas();
  // The pieces are separated by '~' and the panel shows each on a line of its own, so two
  // separators give three lines.
  sdk().sdk().isbn = "出版单位：示例~批准文号：示例~ISBN 000";
  eng::Node* panel = sdk().ShowIsbn(home);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->name(), "isbn");
  EXPECT_EQ(panel->parent(), home);
  EXPECT_EQ(panel->find("mask/Text")->getComponent<eng::Text>()->text(), "出版单位：示例\n批准文号：示例\nISBN 000");
  eng::RectTransform rect(*panel);
  // Offsets of zero together with the upper anchor at (1, 1) put the panel's upper right corner on
  // the canvas's, whatever the canvas's size.
  EXPECT_EQ(rect.offsetMin(), eng::Vec2(0, 0));
  EXPECT_EQ(rect.offsetMax(), eng::Vec2(0, 0));
  EXPECT_EQ(panel->rect().anchorMax, eng::Vec2(1, 1));
  // Showing the panel also asks the platform object to hide the banner. On the desktop that is
  // just this log line.
  EXPECT_TRUE(log.contains("------sdk base:隐藏banner"));

  // The panel is made once. A further call logs that it exists and returns the same node, so
  // callers may repeat it.
  EXPECT_EQ(sdk().ShowIsbn(home), panel);
  EXPECT_TRUE(log.contains("isbn已存在"));
  sdk().HideIsbn();
  EXPECT_FALSE(panel->activeSelf());
  // ShowIsbn() doesn't make a hidden panel visible again: after HideIsbn() the caller gets a node
  // that is still inactive.
  EXPECT_EQ(sdk().ShowIsbn(nullptr), panel) << "the same, still hidden";
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(TesmerSDKManagerTest, WithoutAPublicationNumberNoPanelShows) {
  canvas();
  // With no number to show the result is null, so callers have to check it before using the panel.
  EXPECT_EQ(sdk().ShowIsbn(nullptr), nullptr);
  EXPECT_TRUE(log.contains("isbn为空"));
}

// ---------------------------------------------------------------- age rating

TEST_F(TesmerSDKManagerTest, TheAgeOfEachRatingCode) {
  // Several codes share an age: 0 and 3 give 16, 1 and 7 give 8. Codes outside the table's known
  // ones, such as -1 and 100, give 0.
  for (auto [code, age] : {std::pair{0, 16}, {3, 16}, {2, 12}, {1, 8}, {7, 8}, {-1, 0}, {100, 0}}) {
    TesmerSDK_ConfigData::tesmer_AgeAppropriate = code;
    EXPECT_EQ(sdk().GetAgeIconInd(), age) << code;
  }
  eng::Platform::setSystemLanguage("ChineseSimplified");
  TesmerSDK_ConfigData::tesmer_AgeAppropriate = 2;
  auto [chinese, chineseTitle] = sdk().GetAgeContent();
  EXPECT_EQ(chineseTitle, "适龄提示");
  EXPECT_TRUE(
      chinese.starts_with("1.本游戏玩法简单,不存在写实对抗(战斗)画面和人物关系,无剧情和故事背景,"
                          "适用于年满12周岁及以上的用户,对于12周岁(含)"));
  // A no-break space and two plain spaces separate the numbered paragraphs. A search with plain
  // spaces alone would not match.
  EXPECT_NE(chinese.find("游戏产品。\u00A0  2.本游戏"), std::string::npos);
  eng::Platform::setSystemLanguage("English");
  auto [english, englishTitle] = sdk().GetAgeContent();
  EXPECT_EQ(englishTitle, "Age Reminder");
  // Code 2 stands for the age of 12, which is filled into the English text as it is into the
  // Chinese one.
  EXPECT_NE(english.find("over the age of 12 and above. For minor users from the age of 12 to the age of 18"),
            std::string::npos);

  // The system language is still English at this point, so the Chinese text can come from this
  // choice alone.
  TesmerSDK_Texts::SetLanguage("zh");  // the game's choice outweighs the system's
  auto [chosen, chosenTitle] = sdk().GetAgeContent();
  EXPECT_EQ(chosenTitle, "适龄提示");
  EXPECT_TRUE(chosen.starts_with("1.本游戏")) << chosen.substr(0, 40);
}

TEST_F(TesmerSDKManagerTest, TheAgeIconComesOncePerNodeAndOpensTheNotice) {
  eng::Node* home = canvas();
  eng::Node* age = world.createNode("age", home);
  TesmerSDK_ConfigData::tesmer_AgeAppropriate = -1;
  sdk().showAge(age, home);
  sdk().showAge(age, home);
  EXPECT_EQ(age->childCount(), 0u);
  // Both calls must report the closed display, so a refusal isn't remembered as if the icon had
  // been shown.
  EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                          [](const eng::LogLine& line) { return line.text == "服务器关闭适龄显示"; }),
            2);

  TesmerSDK_ConfigData::tesmer_AgeAppropriate = 2;
  TesmerSDK_Texts::SetLanguage("zh");
  sdk().showAge(age, home);
  sdk().showAge(age, home);
  // Two calls with a valid rating leave a single child: the second finds the icon already there.
  ASSERT_EQ(age->childCount(), 1u);
  eng::Node* icon = age->find("tesmer_shiling");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->localScale().x, 1.5f);
  auto* image = icon->getComponent<eng::Image>();
  ASSERT_NE(image->sprite(), nullptr);
  EXPECT_EQ(image->sprite()->path(), "TesmerSDK/image/ageAppropriate/age12");
  // The rectangle takes the picture's own size in pixels. The enlargement comes from the scale of
  // 1.5 alone.
  EXPECT_EQ(icon->rect().sizeDelta, eng::Vec2(float(image->sprite()->width()), float(image->sprite()->height())));

  // Its caption is in the picture: in English, the English picture.
  TesmerSDK_Texts::SetLanguage("en");
  // A new node is needed, because the first already has its icon and would not get another in the
  // new language.
  eng::Node* englishAge = world.createNode("englishAge", home);
  sdk().showAge(englishAge, home);
  ASSERT_NE(englishAge->find("tesmer_shiling"), nullptr);
  auto* englishImage = englishAge->find("tesmer_shiling")->getComponent<eng::Image>();
  ASSERT_NE(englishImage->sprite(), nullptr);
  EXPECT_EQ(englishImage->sprite()->path(), "TesmerSDK/image/ageAppropriate/age12_en");

  stepFrames(1);
  ASSERT_TRUE(eng::tapNode(world, "Canvas/age/tesmer_shiling"));
  EXPECT_TRUE(log.contains("显示适龄弹窗"));
  eng::Node* notice = world.find("Canvas/ageAppropriate");
  ASSERT_NE(notice, nullptr);
  // The tapped icon was made while the language was Chinese, but the notice takes the language in
  // force when it opens.
  EXPECT_EQ(notice->find("panel/title")->getComponent<eng::Text>()->text(), "Age Reminder");
  EXPECT_TRUE(notice->find("panel/scroll/content/body")->getComponent<eng::Text>()->text().starts_with("1. The game"));
  ASSERT_TRUE(eng::tapNode(world, "Canvas/ageAppropriate/panel/close"));
  // The close button's destruction takes effect with this frame, so the search for the notice has
  // to come after it.
  stepFrames(1);
  EXPECT_EQ(world.find("Canvas/ageAppropriate"), nullptr) << "its close button takes it away";
}

}  // namespace
