// The loading and home screens from the resource tree, with the art the build makes: the game
// brought up once, the home scene preloaded behind the bar, the home screen's buttons and the
// real panels they open, its daily panel and its back key, and the way on to the board.
#include <gmock/gmock.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneTemplates.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/InputHelpers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/level/G1_Pondro_Game.h"
#include "game/level/G1_Pondro_Global.h"
#include "game/level/G1_Pondro_Loading.h"
#include "game/meta/G1_Pondro_Setting.h"
#include "game/meta/G1_Pondro_i18nMgr.h"
#include "game/meta/MO_Tool.h"
#include "sdk/framework/TesmerSDK_AudioMgr.h"
#include "sdk/framework/TesmerSDK_ConfigData.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "sdk/framework/TesmerSDK_Types.h"
#include "sdk/services/ServicesFixture.h"
#include "sdk/services/TesmerSDK_CommonInit.h"
#include "support/TempDir.h"

namespace {

using ::testing::Contains;
using ::testing::Not;
using Loading = G1_Pondro_Loading;
using Resolution = G1_Pondro_Loading::Resolution;

// The tests count 60 frames to a second, so this is a little over three seconds, the longest that
// stepUntil waits.
constexpr int kEnoughFrames = 200;
// openPanels reports only children with these names and skips the canvas's fixed parts. A new
// panel has to be added here, or the checks for an empty list will miss it.
const std::set<std::string> kPanels = {"signPage", "turnTable", "storePage",    "setting",
                                       "quitDia",  "failPage",  "awardGetPanel"};

// Runs the real scenes on the services fixture. The helpers build on each other: open enters a
// scene, reachHome goes through loading, and reachBoard waits for the deal after a tap on play.
class ScreensTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // The types must be registered before a scene is loaded, since a scene names its components by
    // type and one with an unknown type does not load.
    eng::registerEngineTypes();
    registerSdkFrameworkTypes();
    registerGameTypes();
    eng::Clock::set(1772366400000);  // 2026-03-01, midday in most zones
    // A fixed seed makes the random choices repeat from run to run.
    eng::Random::seed(1);
    auto& resources = world.service<eng::Resources>();
    // The temporary directory comes first, so a file a test writes there takes the place of the
    // shipped one with the same path.
    resources.setRoots({tree.path(), SOURCE_ASSETS, GENERATED_ASSETS});
    world.scenes().addSource(eng::sceneTemplates(resources, {"G1_Pondro/scenes", "TesmerSDK/scenes"}));
  }

  // Opens the scene `name` as the player's first scene and runs its first frame.
  void open(const std::string& name) {
    world.scenes().loadScene(name);
    stepFrames(1);
  }
  // Steps until `done` holds; false when it does not within kEnoughFrames.
  template <class Done>
  bool stepUntil(Done done) {
    // The condition is tested before each step, so one that already holds costs no frame. The
    // check after the loop covers the last step.
    for (int frame = 0; frame < kEnoughFrames; ++frame) {
      if (done()) return true;
      stepFrames(1);
    }
    return done();
  }
  std::string activeScene() { return world.scenes().activeScene().name(); }
  bool onScene(const std::string& name) { return activeScene() == name; }
  // Through the loading screen to the home screen, and its first panel's moment.
  void reachHome() {
    open("G1_Pondro_Loading");
    // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on
    // and may report further failures.
    ASSERT_TRUE(stepUntil([&] { return onScene("G1_Pondro_Home"); }));
    // 45 frames are 0.75 s, past the 0.6 s after which the panel opens.
    stepFrames(45);  // past the moment the daily panel opens
  }
  // The home screen with its daily panel open and come to rest.
  void reachHomeAndItsDailyPanel() {
    reachHome();
    stepFrames(30);
  }
  // The panels opened over the canvas, by name, in order.
  std::vector<std::string> openPanels() {
    // Names are listed in child order, and a panel opened twice appears twice. Comparing with a
    // list of one name therefore also proves that no second copy is open.
    std::vector<std::string> names;
    eng::Node* canvas = world.find("Canvas");
    for (size_t i = 0; canvas && i < canvas->childCount(); ++i) {
      const std::string& name = canvas->child(i)->name();
      if (canvas->child(i)->activeInHierarchy() && kPanels.count(name)) names.push_back(name);
    }
    return names;
  }
  // Uses up both daily panels, the sign-in and the free turn, so that neither opens by itself.
  // Call it before the home screen is reached, where the choice is made.
  void takeTodaysPanels() {
    G1_Pondro_Global::getSignData(true);
    world.service<eng::Prefs>().setString(G1_Pondro_Global::TURNTABLE_FREE_DAY_KEY, MO_Tool::getTodayDate());
  }
  void pressEscape() {
    world.service<eng::Input>().keyDown(eng::Key::Escape);
    // The key is acted on during a frame, so one has to run before the effect can be checked.
    // Dialogs need more frames to open or close.
    stepFrames(1);
  }
  // Taps the node at `path` and lets its dialog's animations end.
  void tapAndSettle(const std::string& path, int frames = 30) {
    ASSERT_TRUE(eng::tapNode(world, path)) << path;
    stepFrames(frames);
  }
  // From a tap on play to the board, once its tiles have popped in.
  void reachBoard() {
    // board() stays null until the scene has changed, so it is tested first; a serial of 1 means
    // that the first level has been dealt.
    ASSERT_TRUE(stepUntil([&] { return board() && board()->levelRun().serial == 1; })) << "dealt";
    stepFrames(80);
  }
  G1_Pondro_Game* board() {
    // The scene is checked before the node, since the home screen has a node called Canvas too.
    // The result is null on any other scene.
    eng::Node* canvas = onScene("G1_Pondro_Game") ? world.find("Canvas") : nullptr;
    return canvas ? canvas->getComponent<G1_Pondro_Game>() : nullptr;
  }

  // Stays empty unless a test writes to it, so the assets normally come from the two source roots.
  TempDir tree;
};

// ---------------------------------------------------------------- the loading screen

TEST(LoadingResolution, IsLoweredOnDevicesWithLittleGraphicsMemoryOnly) {
  struct Case {
    int memory, width, height;
    // Empty means that the screen is left as it is.
    std::optional<Resolution> lowered;
  };
  // The width is set by memory: 360 at 512 MB, 480 at 1024 and 720 at 2048, while 2049 is left
  // alone. The height follows in proportion: 2340 * 480 / 1080 = 1040. A screen already 720 wide
  // keeps its odd height of 1281, so nothing is rounded to even numbers.
  for (const Case& c : {
           Case{1024, 1080, 2340, Resolution{480, 1040}}, Case{512, 1080, 2340, Resolution{360, 780}},
           Case{2048, 1080, 1920, Resolution{720, 1280}}, Case{2048, 720, 1281, Resolution{720, 1281}},
           Case{2049, 1080, 2340, std::nullopt},
           Case{1024, 0, 2340, std::nullopt},  // a screen without a width: nothing to divide by
       }) {
    EXPECT_EQ(Loading::lowResolution(c.memory, c.width, c.height), c.lowered)
        << c.memory << " MB, " << c.width << " × " << c.height;
  }
}

TEST_F(ScreensTest, TheLoadingScreenBringsTheGameUpOnceAndPlaysTheMusic) {
  // The memory and the screen size have to be set before the scene opens, because the loading
  // screen picks its resolution as it starts.
  eng::Platform::setGraphicsMemoryMB(1024);
  eng::Screen::setSize(1080, 2340);
  open("G1_Pondro_Loading");
  stepFrames(1);
  EXPECT_EQ(eng::Screen::width(), 480) << "a weak device renders at a lower resolution";
  EXPECT_EQ(eng::Screen::height(), 1040);
  EXPECT_TRUE(TesmerSDK_CommonInit::isInitOver);
  EXPECT_EQ(TesmerSDK_GlobalValue::GameName, "G1_Pondro");
  EXPECT_EQ(TesmerSDK_GlobalValue::bgMus, "BGM");
  EXPECT_EQ(G1_Pondro_Global::propPrice.at("upset"), 100);

  const auto& table = TesmerSDK_AudioMgr::GetInstance()->audioInfo;
  // An ASSERT, because front() below must not be called on an empty table.
  ASSERT_EQ(table.size(), 22u);
  EXPECT_EQ(table.front().first, "BGM");
  EXPECT_TRUE(table.front().second.isMus && table.front().second.isLoop);
  for (const char* effect : {"click", "btn", "reward", "tips", "bonus", "box_show", "change", "move"}) {
    auto entry = std::find_if(table.begin(), table.end(), [&](const auto& e) { return e.first == effect; });
    ASSERT_NE(entry, table.end()) << effect;
    EXPECT_FALSE(entry->second.isMus || entry->second.isLoop) << effect;
  }
  // A reference to the live list, not a copy, so the check after the scene change sees what is
  // playing then.
  const auto& playing = TesmerSDK_AudioMgr::GetInstance()->audioList;
  EXPECT_THAT(playing, Contains(testing::Field(&TesmerSDK_AudioMgr::LiveAudio::name, "BGM")));

  ASSERT_TRUE(stepUntil([&] { return onScene("G1_Pondro_Home"); }));
  stepFrames(2);
  // Had the home screen started the music again, a second entry would be here.
  EXPECT_EQ(playing.size(), 1u) << "the music goes on; the home screen brings nothing up again";
}

// Reads the loading bar once the frame's animation has run, before the frame's scene switch: what
// the player saw last of it when the next scene comes in.
class BarProbe : public eng::Component {
 public:
  // The image goes away with the loading scene. The weak reference then tests false, and lastSeen
  // keeps the value of the last frame.
  eng::Weak<eng::Image> bar;
  // Lies outside the range of a fill amount, so a probe that never ran cannot be taken for an
  // empty bar.
  float lastSeen = -1;

 protected:
  void lateUpdate(float) override {
    if (bar) lastSeen = bar->fillAmount();
  }
};

TEST_F(ScreensTest, TheHomeSceneComesInOnlyOnceTheBarIsFull) {
  open("G1_Pondro_Loading");
  eng::Node* keeper = world.createNode("probe");
  // Without this the probe would be destroyed with the loading scene, and its reading would be
  // lost before the test could look at it.
  keeper->dontDestroyOnLoad();
  auto& probe = keeper->addComponent<BarProbe>();
  probe.bar = world.find("Canvas/bar/fill")->getComponent<eng::Image>();
  stepFrames(2);
  EXPECT_GT(probe.lastSeen, 0) << "the bar creeps on by itself";
  // The upper bound shows that the bar moves gradually and does not jump ahead in its first
  // frames.
  EXPECT_LT(probe.lastSeen, 0.02f);
  ASSERT_TRUE(stepUntil([&] { return onScene("G1_Pondro_Home"); }));
  EXPECT_FLOAT_EQ(probe.lastSeen, 1) << "full in the last frame of the loading screen";
  EXPECT_NE(world.find("G1_Pondro_AlbumMgr"), nullptr) << "the album stays for the whole run";
}

TEST_F(ScreensTest, TheHealthAdviceShowsInChineseOnly) {
  for (const char* language : {"zh", "en"}) {
    // Set before the scene opens, so that the loading screen starts in this language. The second
    // round loads the scene afresh, so nothing carries over from the first.
    G1_Pondro_i18nMgr::setLanguage(language);
    open("G1_Pondro_Loading");
    stepFrames(1);
    EXPECT_EQ(world.find("Canvas/jkzg")->activeSelf(), std::string(language) == "zh") << language;
  }
}

TEST_F(ScreensTest, TheLoadingScreenReportsItsStartAndItsEnd) {
  // Comes before the scene opens, so that the start event already reaches the recording host.
  onAndroid();
  open("G1_Pondro_Loading");
  stepFrames(1);
  EXPECT_THAT(host.calls, Contains(R"(gameEvent("loading_page_enter"))"));
  // Checked while loading still runs: an end reported together with the start would pass the final
  // check unnoticed.
  EXPECT_THAT(host.calls, Not(Contains(R"(gameEvent("loading_end"))")));
  ASSERT_TRUE(stepUntil([&] { return onScene("G1_Pondro_Home"); }));
  EXPECT_THAT(host.calls, Contains(R"(gameEvent("loading_end"))"));
}

// ---------------------------------------------------------------- the home screen

TEST_F(ScreensTest, TheHomeShowsTheLevel) {
  // A fresh store is on level 1, so adding 6 gives the 7 expected on the label.
  G1_Pondro_Global::addLevel(6);
  reachHome();
  EXPECT_EQ(world.find("Canvas/level/num")->getComponent<eng::Text>()->text(), "7");
}

// The age icon and the publication-number band are the host's to give: a desktop without one
// shows neither, a phone whose host sets both shows both.
TEST_F(ScreensTest, WithoutAHostTheHomeShowsNoAgeRatingAndNoPublicationNumber) {
  TesmerSDK_ConfigData::SetServiceUrl("");
  reachHome();
  EXPECT_EQ(world.find("Canvas/age/tesmer_shiling"), nullptr);
  EXPECT_EQ(world.find("Canvas/isbn"), nullptr);
}

TEST_F(ScreensTest, AHostThatSetsThemGetsTheAgeRatingAndThePublicationNumberOnTheHome) {
  TesmerSDK_ConfigData::SetServiceUrl("");
  onAndroid();
  // The host gives both statements in one text with ~ between them, and the band shows them on two
  // lines: "A~B" becomes "A\nB".
  host.answers["getStringValue isbn"] = std::string("著作权人：某某~审批文号：某某");
  host.answers["getValue2 AgeAppropriate"] = int32_t{2};
  // The answers above have to be in place by now, as the home screen asks the host when it is
  // built.
  reachHome();
  EXPECT_NE(world.find("Canvas/age/tesmer_shiling"), nullptr);
  eng::Node* band = world.find("Canvas/isbn");
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->find("mask/Text")->getComponent<eng::Text>()->text(), "著作权人：某某\n审批文号：某某");
}

TEST_F(ScreensTest, OnAFirstDayTheSignInOpensAMomentAfterArrivingAndNotTheWheel) {
  open("G1_Pondro_Loading");
  ASSERT_TRUE(stepUntil([&] { return onScene("G1_Pondro_Home"); }));
  // 30 frames are 0.5 s, just short of the panel's 0.6 s; the 15 below bring the wait to 0.75 s.
  stepFrames(30);
  EXPECT_TRUE(openPanels().empty()) << "not before 0.6 s";
  stepFrames(15);
  // The free turn is still unused as well, so this also shows that the sign-in goes first and that
  // only one daily panel opens.
  EXPECT_EQ(openPanels(), std::vector<std::string>{"signPage"});
}

TEST_F(ScreensTest, OnceSignedInTheWheelOpensAndOnceItHasTurnedNothingUntilTheNextDay) {
  reachHomeAndItsDailyPanel();
  ASSERT_EQ(openPanels(), std::vector<std::string>{"signPage"});
  tapAndSettle("Canvas/signPage/panel/btnGet");
  // The reward lies over the sign-in page, and collecting it closes both, so the page needs no tap
  // of its own.
  tapAndSettle("Canvas/awardGetPanel/panel/btnGet");
  EXPECT_TRUE(openPanels().empty()) << "collected, the sign-in closes with its reward";
  EXPECT_FALSE(G1_Pondro_Global::checkCanSignToday());

  // Opening the scene again stands for coming back to the home screen; the store and the clock
  // keep their state.
  open("G1_Pondro_Home");
  stepFrames(75);
  ASSERT_EQ(openPanels(), std::vector<std::string>{"turnTable"}) << "signed in: today's free turn";
  // 360 frames are 6 s, enough for the 4.5 s turn and for the reward panel to open after it.
  tapAndSettle("Canvas/turnTable/btns/btnFree", 6 * 60);  // the wheel turns 4.5 s, then pays
  tapAndSettle("Canvas/awardGetPanel/panel/btnGet");
  tapAndSettle("Canvas/turnTable/btns/close");
  EXPECT_TRUE(openPanels().empty());

  open("G1_Pondro_Home");
  stepFrames(45);
  EXPECT_TRUE(openPanels().empty()) << "the same day";

  // One full day in milliseconds, so the date changes while the time of day stays the same, and
  // the sign-in is due again.
  eng::Clock::advance(86'400'000);
  open("G1_Pondro_Home");
  stepFrames(45);
  EXPECT_EQ(openPanels(), std::vector<std::string>{"signPage"}) << "the next day";
}

TEST_F(ScreensTest, TheHomeButtonsOpenTheirPanelsWithTheButtonSoundAndTheBackKeyClosesEach) {
  takeTodaysPanels();
  reachHome();
  for (const auto& [button, panel] : std::vector<std::pair<std::string, std::string>>{
           {"menu/turntable", "turnTable"}, {"menu/store", "storePage"}, {"menu/setting", "setting"}}) {
    // Clears what the previous round left playing, so the sound found below must come from this
    // button.
    MO_Tool::audioMgr().StopAllAudio(TesmerSDK_AudioType::Sound);
    // Only one frame, because the short sound has to be caught while it is still in the list; the
    // panel gets its time afterwards.
    tapAndSettle("Canvas/" + button, 1);
    EXPECT_THAT(MO_Tool::audioMgr().audioList, Contains(testing::Field(&TesmerSDK_AudioMgr::LiveAudio::name, "btn")))
        << button;
    stepFrames(30);
    EXPECT_EQ(openPanels(), std::vector<std::string>{panel}) << button;
    pressEscape();
    stepFrames(30);
    // A key press that also reached the home screen would have opened quitDia, and the list would
    // not be empty.
    EXPECT_TRUE(openPanels().empty()) << panel << " closed by the back key, and no question to quit";
  }
  EXPECT_TRUE(log.contains("===btnCall:turntable"));
  EXPECT_TRUE(log.contains("===btnCall:store"));
  EXPECT_TRUE(log.contains("===btnCall:setting"));
}

TEST_F(ScreensTest, TheHomeSettingsAreTheShortVariantWithoutTheBoardsButtons) {
  takeTodaysPanels();
  reachHome();
  // The flag is static and may hold a value from earlier, so it is set here to make the check at
  // the end mean something.
  G1_Pondro_Global::isPause = false;
  tapAndSettle("Canvas/menu/setting");
  auto* setting = world.find("Canvas/setting")->getComponent<G1_Pondro_Setting>();
  ASSERT_NE(setting, nullptr);
  EXPECT_FALSE(setting->onBoard());
  EXPECT_FLOAT_EQ(eng::RectTransform(*setting->panel).size().y, G1_Pondro_Setting::kHomeBodyHeight);
  ASSERT_FALSE(setting->btns.empty());
  // The board's buttons exist in this variant too but are switched off. The ASSERT above keeps
  // this loop from passing on an empty list.
  for (const auto& button : setting->btns) EXPECT_FALSE(button->activeSelf()) << button->name() << " is the board's";
  EXPECT_FALSE(G1_Pondro_Global::isPause) << "nothing to pause on the home screen";
}

TEST_F(ScreensTest, PlayLoadsTheBoardOnceHoweverOftenItIsTappedAndItsClockStandsUntilTheFirstTap) {
  takeTodaysPanels();
  reachHome();
  ASSERT_TRUE(eng::tapNode(world, "Canvas/play"));
  // No frame runs between the two taps, so the second arrives before the scene can change. Its
  // result is ignored, as it makes no difference whether the tap is refused or has no effect.
  eng::tapNode(world, "Canvas/play");
  reachBoard();
  size_t switches = 0;
  // The game logs this line when a scene change has completed, so a count of 2 would mean that the
  // second tap loaded the board again.
  for (const auto& line : log.lines()) switches += line.text == "跳转场景完成";
  EXPECT_EQ(switches, 1u);

  G1_Pondro_Game& game = *board();
  stepFrames(120);
  EXPECT_EQ(game.curTime, game.totalTime) << "two seconds on the board, not a tick off the clock";
  eng::Node* tile = game.getNdByIndex(1, 1);
  ASSERT_NE(tile, nullptr);
  // Tapped by its position on the screen, so the touch takes the same way through the input as a
  // player's finger.
  eng::tap(world, eng::RectTransform(*tile).worldPosition().xy());
  stepFrames(60);
  // The clock drops about one tick a frame, so 60 frames should take off more than 50; the margin
  // allows for a slightly late start.
  EXPECT_LT(game.curTime, game.totalTime - 50) << "the first tap starts it";
}

TEST_F(ScreensTest, ABoardThatCannotBeLoadedKeepsTheHomeAndPlayCanBeTappedAgain) {
  // Takes the place of the real board scene, as this directory is searched first. The component
  // type is not registered, so loading the scene fails.
  tree.write(
      "G1_Pondro/scenes/G1_Pondro_Game.json",
      R"({"name": "G1_Pondro_Game", "children": [{"name": "Canvas", "components": [{"$type": "NoSuchType"}]}]})");
  takeTodaysPanels();
  reachHome();
  for (int tap = 0; tap < 2; ++tap) {
    ASSERT_TRUE(eng::tapNode(world, "Canvas/play"));
    stepFrames(3);
  }
  EXPECT_TRUE(onScene("G1_Pondro_Home"));
  size_t failures = 0;
  // Comparing with 0 asks for a line that begins with this text, so the same words inside another
  // message do not count.
  for (const auto& line : log.lines()) failures += line.text.find("scene 'G1_Pondro_Game' could not be loaded") == 0;
  // The second failure proves that the guard against double taps is released when a load fails;
  // otherwise play would stay dead.
  EXPECT_EQ(failures, 2u) << "each tap tries again";
}

TEST_F(ScreensTest, TheBackKeyAsksBeforeQuittingAndAnOpenDialogTakesItFirst) {
  takeTodaysPanels();
  reachHome();
  pressEscape();
  // This press must neither ask for a second dialog nor close the one on its way: the list below
  // holds quitDia exactly once.
  pressEscape();  // while the dialog loads
  stepFrames(30);
  ASSERT_EQ(openPanels(), std::vector<std::string>{"quitDia"});
  pressEscape();
  stepFrames(30);
  EXPECT_TRUE(openPanels().empty()) << "the key closed the dialog and asked nothing more";
  EXPECT_FALSE(eng::Platform::quitRequested());

  pressEscape();
  stepFrames(30);
  ASSERT_TRUE(eng::tapNode(world, "Canvas/quitDia/panel/cancel"));
  stepFrames(30);
  EXPECT_TRUE(openPanels().empty());
  EXPECT_FALSE(eng::Platform::quitRequested());

  pressEscape();
  stepFrames(30);
  ASSERT_TRUE(eng::tapNode(world, "Canvas/quitDia/panel/sure"));
  // Checked without stepping a frame, so the request has to be made by the tap itself.
  EXPECT_TRUE(eng::Platform::quitRequested());
}

TEST_F(ScreensTest, TheBackKeyOnTheBoardPausesInTheSettingsAndAgainGoesOnPlaying) {
  takeTodaysPanels();
  reachHome();
  ASSERT_TRUE(eng::tapNode(world, "Canvas/play"));
  reachBoard();
  G1_Pondro_Game& game = *board();
  // The clock stands until the first tap, so without this one there would be nothing for the back
  // key to pause.
  eng::tap(world, eng::RectTransform(*game.getNdByIndex(1, 1)).worldPosition().xy());
  stepFrames(10);
  ASSERT_FALSE(G1_Pondro_Global::isPause) << "the clock runs";

  pressEscape();
  pressEscape();  // while the settings load
  stepFrames(30);
  ASSERT_EQ(openPanels(), std::vector<std::string>{"setting"});
  // The same panel as on the home screen, but here it has to know that it was opened over a board.
  EXPECT_TRUE(world.find("Canvas/setting")->getComponent<G1_Pondro_Setting>()->onBoard());
  // Read only once the settings are open, so ticks that passed while they were loading do not
  // count against the pause.
  const int32_t paused = game.curTime;
  stepFrames(60);
  EXPECT_EQ(game.curTime, paused) << "the clock stands while the settings are open";

  pressEscape();
  stepFrames(60);
  EXPECT_TRUE(openPanels().empty());
  // Of the 60 frames more than 30 must have counted, which leaves room for the panel's closing
  // before the clock starts again.
  EXPECT_LT(game.curTime, paused - 30) << "closed by the back key as by its close button: the clock runs again";
}

TEST_F(ScreensTest, TheBackKeyLeavesTheFailPageWhichHasNoCloseButton) {
  takeTodaysPanels();
  reachHome();
  ASSERT_TRUE(eng::tapNode(world, "Canvas/play"));
  reachBoard();
  G1_Pondro_Game& game = *board();
  // Leaves two ticks on the clock. Clearing isPause below sets it running without a first tap, so
  // the level fails within a few frames.
  game.curTime = 2;
  G1_Pondro_Global::isPause = false;
  ASSERT_TRUE(stepUntil([&] { return openPanels() == std::vector<std::string>{"failPage"}; })) << "the time is out";
  stepFrames(30);
  pressEscape();
  stepFrames(30);
  // The exact list also shows that the key opened neither the settings nor the quit question on
  // top of the page.
  EXPECT_EQ(openPanels(), std::vector<std::string>{"failPage"}) << "the player still has the page's choices";
}

// Skips the loading screen, so the home screen has to do the setup that loading would have done;
// the 22 audio entries match those found after loading.
TEST_F(ScreensTest, AHomeOpenedDirectlyBringsTheGameUpItself) {
  open("G1_Pondro_Home");
  stepFrames(1);
  EXPECT_TRUE(TesmerSDK_CommonInit::isInitOver);
  EXPECT_EQ(TesmerSDK_AudioMgr::GetInstance()->audioInfo.size(), 22u);
  // Unlike the test without a host, this one leaves the service URL as it was, and the age icon is
  // shown.
  EXPECT_NE(world.find("Canvas/age/tesmer_shiling"), nullptr);
}

}  // namespace
