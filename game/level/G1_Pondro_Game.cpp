// The level flow of the board scene: the pool, the deal, the clock, the bars and the end of a
// level. The board itself, the taps, the props and the saved level have files of their own.
#include "game/level/G1_Pondro_Game.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/board/G1_Pondro_LevelMgr.h"
#include "game/board/G1_Pondro_Link.h"
#include "game/level/G1_Pondro_BackKey.h"
#include "game/level/G1_Pondro_Global.h"
#include "game/level/G1_Pondro_LinkItem.h"
#include "game/level/G1_Pondro_Pool.h"
#include "game/meta/G1_Pondro_DiaBase.h"
#include "game/meta/G1_Pondro_Gameover.h"
#include "game/meta/G1_Pondro_i18nLabel.h"
#include "game/meta/G1_Pondro_i18nMgr.h"
#include "game/meta/MO_Tool.h"
#include "sdk/framework/TesmerSDKTimer.h"
#include "sdk/framework/TesmerSDK_AudioMgr.h"
#include "sdk/framework/TesmerSDK_StorageMgr.h"
#include "sdk/services/TesmerSDK_CommonInit.h"

namespace {

// One step of the level clock in seconds. kTicksPerSecond states the same rate as a whole number,
// so the two must change together.
constexpr float kTick = 1.0f / 60;
constexpr float kPulseScale = 1.15f;
constexpr float kPulseUp = 0.15f;
constexpr float kPulseDown = 0.35f;
constexpr float kPulseRest = 0.5f;  // one beat a second, with the ticking
constexpr int32_t kTicksPerSecond = 60;
constexpr float kWinPageDelay = 1.2f;
constexpr float kBarSlide = 0.3f;
constexpr float kTallScreen = 1440;  // above this height the bars move towards the middle
constexpr float kTallShare = 0.3f;
// Extra distance below the screen for the hidden bottom bar only; the top bar is moved out by just
// its own height.
constexpr float kBarsHiddenGap = 50;
constexpr const char* kWinPage = "winPage";
constexpr const char* kFailPage = "failPage";

// The board's node kinds and their templates.
G1_Pondro_Pool::Config boardKinds() {
  G1_Pondro_Pool::Config kinds;
  // Each name serves twice: as the pool's key for the kind and as the last part of its template
  // path. Renaming one therefore means renaming the prefab as well.
  for (const char* kind :
       {"linkItem", "flyStar", "drawLine", "xiaochu2", "xinxin", "streak", "flyBomb", "baozha2", "hintLight"}) {
    kinds.emplace(kind, G1_Pondro_Pool::PoolItem(nullptr, std::string("G1_Pondro/prefab/item/") + kind));
  }
  return kinds;
}

// Used for the debug log only. The ordered JSON type keeps the fields in the order written here,
// so the lines of two levels can be compared side by side.
std::string configText(const G1_Pondro_LevelMgr::levelConfig& config) {
  nlohmann::ordered_json json = {{"n", config.n},
                                 {"m", config.m},
                                 {"move", config.move},
                                 {"prop", config.prop},
                                 {"time", config.time},
                                 {"bombTime", config.bombTime},
                                 {"starGoal", config.starGoal},
                                 {"diffcu", config.diffcu},
                                 {"autoHintTime", config.autoHintTime},
                                 {"bomb", config.bomb},
                                 {"movenum", config.movenum},
                                 {"stage", config.stage},
                                 {"totalLink", config.totalLink},
                                 {"customLevel", config.customLevel},
                                 {"moveType", static_cast<int32_t>(config.moveType)},
                                 {"xgravityline", config.xgravityline},
                                 {"ygravityline", config.ygravityline}};
  return json.dump();
}

// The sounds of the board and of the panels it opens (the gift box, the reward panel). A board
// entered without the loading screen has no table of them yet; they join it, so that each plays.
constexpr const char* kBoardSounds[] = {"click", "btn",       "boom_1",     "sucConnection", "connect-fail",
                                        "win",   "fail",      "dropboom",   "little_star",   "board_load",
                                        "hint",  "shuffle",   "timer_tick", "tips",          "change",
                                        "move",  "gift_open", "bonus",      "box_show",      "reward"};

// Looks each name up before adding it, so a sound that is already listed keeps its own settings
// and a second call adds nothing.
void addBoardSounds() {
  TesmerSDK_AudioMgr& audio = MO_Tool::audioMgr();
  for (const char* name : kBoardSounds) {
    const bool listed = std::any_of(audio.audioInfo.begin(), audio.audioInfo.end(),
                                    [name](const auto& entry) { return entry.first == name; });
    if (!listed) audio.audioInfo.emplace_back(name, TesmerSDK_musInfo(1, false, false));
  }
}

// A node that is gone counts as height 0, so showTopUI can still work out a position for its bar.
float heightOf(const eng::Weak<eng::Node>& node) { return node ? eng::RectTransform(*node).size().y : 0; }

}  // namespace

// The labels, clock and animation bound without Required can be absent, so the code that uses them
// tests for null first.
void G1_Pondro_Game::bind(eng::Fields& fields) {
  fields.ref("stage", stage, eng::Required);
  fields.ref("btWrap", btWrap, eng::Required);
  fields.ref("lineWrap", lineWrap, eng::Required);
  fields.ref("flyStartWrap", flyStartWrap, eng::Required);
  fields.ref("topUI", topUI, eng::Required);
  fields.ref("bottomUI", bottomUI, eng::Required);
  fields.value("itemWidth", itemWidth);
  fields.value("sparing", sparing);
  fields.ref("topMask", topMask, eng::Required);
  fields.ref("hintNd", hintNd, eng::Required);
  fields.ref("starAnima", starAnima);
  fields.ref("starLab", starLab, eng::Required);
  fields.ref("levelLab", levelLab, eng::Required);
  fields.ref("timeBar", timeBar, eng::Required);
  fields.ref("timeLab", timeLab);
  fields.ref("clockNd", clockNd);
  fields.list("timeBarSf", timeBarSf);
  fields.value("timeLowColor", timeLowColor);
  fields.ref("btnLuckyTimeLab", btnLuckyTimeLab);
  fields.ref("luckyAnima", luckyAnima);
  fields.list("stars", stars);
}

void G1_Pondro_Game::awake() {
  // The loading screen starts the SDK; a board entered straight away (by a tool, or a test)
  // starts it here, since its clock's timers and its sounds need it.
  if (!TesmerSDK_CommonInit::isInitOver) {
    eng::Log::debug("G1_Pondro_Game: the SDK has not been started; the board starts it");
    G1_Pondro_Global::init();
    TesmerSDK_CommonInit::Init("G1_Pondro", {});
  }
  addBoardSounds();
  // The parts stay invisible until initScene has dealt the board and filled in the bars, so no
  // half-built level shows while the pool loads.
  showBoardParts(false);
  // Kept because showTimeLow overwrites the label's colour and needs this one to go back to once
  // the time is no longer low.
  if (eng::Text* label = timeLab.get()) timeLabColor_ = label->color();
}

// Works through the alpha of a canvas group, added on first use, rather than by deactivating the
// nodes: they stay active while initScene lays out the board under them.
void G1_Pondro_Game::showBoardParts(bool shown) {
  for (const eng::Weak<eng::Node>* part : {&stage, &topUI, &bottomUI}) {
    eng::Node* node = part->get();
    if (!node) continue;
    auto* group = node->getComponent<eng::CanvasGroup>();
    if (!group) group = &node->addComponent<eng::CanvasGroup>();
    group->setAlpha(shown ? 1 : 0);
  }
}

// The board is dealt from the pool's callback, not here, so code in this method must not rely on a
// level being present. The lucky box is refreshed once directly and from then on by the timer.
void G1_Pondro_Game::start() {
  G1_Pondro_Global::screenRect = eng::RectTransform(*node()).rect();
  loadPreList([this] { initScene(); });
  updateLuckyBox();
  TesmerSDKTimer::Forever([this] { updateLuckyBox(); }, 1, 1, 0, node());
  MO_Tool::showBanner();
  G1_Pondro_BackKey::listen(*this, "setting");  // the back key pauses, as the pause button does
}

void G1_Pondro_Game::loadPreList(std::function<void()> call) {
  G1_Pondro_Pool::clear();
  G1_Pondro_Pool::init(boardKinds(), nullptr, std::move(call), this);
}

// Deals or resumes one level; it is reached from the pool's callback in start and from the delayed
// call in restartGame. The order matters: the times and stars must be set before updateClock and
// updatePro display them, and the parts are revealed only after that.
void G1_Pondro_Game::initScene() {
  // Cleared here and not in restartGame, so that repeated restart requests are ignored until the
  // new level is really being dealt.
  restartPending_ = false;
  G1_Pondro_LevelMgr::levelConfig config = G1_Pondro_LevelMgr::GetLevelConfig();
  eng::Log::debug(configText(config));
  xNum = config.n;
  yNum = config.m;
  G1_Pondro_Global::curLevelStar = 0;
  // Every level's clock stands until its first action, however the last one ended.
  G1_Pondro_Global::isPause = true;
  // 2.5 s a cell, in whole seconds (a half to the even one): 240 s for 8 × 12.
  totalTime = kTicksPerSecond * MO_Tool::round(static_cast<float>(xNum * yNum) * 2.5f);
  std::optional<ArchiveData> saved = getArchive(false);
  initStage();
  // A fresh level gets the full time. A saved one replaces it with its own remaining ticks, while
  // totalTime stays the full amount, so the bar of a resumed level starts partly empty.
  curTime = totalTime;
  if (saved) {
    curTime = saved->time;
    G1_Pondro_Global::curLevelStar = saved->curStar;
  }
  const int32_t level = G1_Pondro_Global::addLevel(0);
  if (eng::Text* label = levelLab.get())
    label->setText(G1_Pondro_i18nMgr::getString("levelx") + " " + std::to_string(level));
  showTopUI(true, kBarSlide);
  // From here on checkGameStart may release the pause set above; while isEnd is true it refuses
  // to.
  isEnd = false;
  updateClock();
  updateProp();
  updatePro();
  showBoardParts(true);
  G1_Pondro_Global::gameDotStart(level);

  // Taken after initStage, so that the tile count is that of the board actually laid, whether
  // dealt or resumed. The serial rises by one with each level started in this scene.
  levelRun_ = {levelRun_.serial + 1, level, saved.has_value(), G1_Pondro_Link::getResidue(linkConfig)};
  eng::Log::debug("G1_Pondro_Game: level " + std::to_string(level) + (saved ? " resumed with " : " dealt with ") +
                  std::to_string(levelRun_.tilesAtStart) + " tiles, " + std::to_string(curTime) + " ticks and " +
                  std::to_string(G1_Pondro_Global::curLevelStar) + " stars");
}

// dt sums the frame times and heart counts the ticks begun, so a tick is due once dt passes
// heart/60 seconds. At 120 frames a second about every second frame ticks. The test is an if and
// not a loop: one frame runs at most one tick, however long it took. heart also advances when tick
// returns early, so those frames are not charged to the player later.
void G1_Pondro_Game::update(float deltaTime) {
  restUnderDialogs();
  dt += deltaTime;
  if (dt > static_cast<float>(heart) * kTick) {
    ++heart;
    tick();
  }
}

// Asks for frames only while the clock can move. The pause and time conditions mirror the early
// return in tick; if one changes, the other must follow, or the clock would stand still or frames
// would be drawn for nothing.
double G1_Pondro_Game::nextFrameIn(const eng::Time&) const {
  return G1_Pondro_Global::isPause || isEnd || curTime <= 0 ? eng::Time::kNever : 0;
}

// Takes one tick off the time. Since curTime falls by exactly one and the method returns at zero
// or below, timeOut is reached once per run of the clock.
void G1_Pondro_Game::tick() {
  if (G1_Pondro_Global::isPause || curTime <= 0) return;
  --curTime;
  updateClock();
  // The remainder test picks one tick in sixty, so the sound comes once a second during the low
  // time, the last one at 0.
  if (curTime < kLowTimeTicks && curTime % kTicksPerSecond == 0) MO_Tool::playEffect("timer_tick");
  if (curTime == 0) timeOut();
}

// Draws curTime without changing it. The -1 that timeOut leaves is shown as 0. Seconds are rounded
// up: 61 ticks give (61 + 59) / 60 = 2, 60 ticks and 1 tick both give 1, and only 0 ticks give 0.
// totalTime must be set before the first call, since the bar divides by it.
void G1_Pondro_Game::updateClock() {
  const int32_t ticks = std::max(curTime, 0);
  if (eng::Image* bar = timeBar.get()) bar->setFillAmount(static_cast<float>(ticks) / static_cast<float>(totalTime));
  // A second begun counts whole, so that "0:00" shows only once the time is out.
  const int32_t seconds = (ticks + kTicksPerSecond - 1) / kTicksPerSecond;
  if (eng::Text* label = timeLab.get()) label->setText(MO_Tool::formatTime(seconds));
  showTimeLow(isTimeLow());
}

void G1_Pondro_Game::showTimeLow(bool low) {
  // updateClock calls this on every tick; without this return the pulse would be killed and begun
  // again each time and never get through a beat.
  if (low == timeLow_) return;
  timeLow_ = low;
  // Sprite 0 is the normal bar and sprite 1 the low one; with fewer than two sprites the bar keeps
  // the one it has.
  if (eng::Image* bar = timeBar.get(); bar && timeBarSf.size() > 1) bar->setSprite(timeBarSf[low ? 1 : 0]);
  if (eng::Text* label = timeLab.get()) label->setColor(low ? timeLowColor : timeLabColor_);
  auto& tweens = eng::Tweens::current();
  tweens.kill(kClockPulse);
  for (eng::Node* pulsing : {timeLab ? timeLab->node() : nullptr, clockNd.get()}) {
    if (!pulsing) continue;
    // A killed pulse leaves the node at whatever size it had reached, so the scale is restored
    // before a new pulse starts or the node stays still.
    pulsing->setLocalScale({1, 1, 1});
    if (!low) continue;
    keepAsBoardLoop(tweens.sequence()
                        .append(tweens.scale(pulsing, kPulseScale, kPulseUp).setEase(eng::Ease::OutSine))
                        .append(tweens.scale(pulsing, 1, kPulseDown).setEase(eng::Ease::InOutSine))
                        .appendInterval(kPulseRest)
                        .setLoops(-1)
                        .setId(kClockPulse)
                        .setOwner(this));
  }
}

// Registers an endless loop so that restUnderDialogs can pause it. Finished handles are dropped
// first, which keeps the list from growing with every low-time phase.
void G1_Pondro_Game::keepAsBoardLoop(const eng::TweenHandle& loop) {
  std::erase_if(boardLoops_, [](const eng::TweenHandle& kept) { return !kept.isActive(); });
  boardLoops_.push_back(loop);
  // restUnderDialogs acts only when the covered state changes, so a loop begun under an open
  // dialog has to be paused here or it would run on beneath it.
  if (resting_) boardLoops_.back().pause();
}

// Polled at the start of every update. It does its work only on the change between covered and
// uncovered, and resting_ remembers which of the two was applied last.
void G1_Pondro_Game::restUnderDialogs() {
  const bool covered = G1_Pondro_DiaBase::anyOpen();
  if (covered == resting_) return;
  resting_ = covered;
  // A disabled animation holds its pose and asks for no frames; enabled again, it goes on.
  if (eng::SkeletonAnimation* anima = luckyAnima.get()) anima->setEnabled(!covered);
  std::erase_if(boardLoops_, [](const eng::TweenHandle& loop) { return !loop.isActive(); });
  for (eng::TweenHandle& loop : boardLoops_) {
    if (covered) {
      loop.pause();
    } else {
      loop.play();
    }
  }
}

void G1_Pondro_Game::timeOut() {
  getArchive(true);
  // Any value at or below zero stops tick and makes clearAllCall refuse a win; reviveGame lifts
  // both by setting the time again.
  curTime = -1;
  updateClock();
  G1_Pondro_Global::showUiPrefab(
      kFailPage, true,
      [](eng::Node* page) {
        // The fail page is changed into its time-out form after loading. A page without this panel
        // is left as it came.
        auto* panel = page->getComponent<G1_Pondro_Gameover>();
        if (!panel) return;
        if (eng::Node* marker = panel->timeNd.get()) marker->setActive(true);
        if (G1_Pondro_i18nLabel* title = panel->titleLab.get()) title->init("tour_timeout", {});
      },
      nullptr, this);
}

// Starts the clock on the player's action. The isEnd test keeps a late action, between the win and
// the next deal, from releasing the pause that clearAllCall set.
void G1_Pondro_Game::checkGameStart() {
  if (!isEnd) G1_Pondro_Global::isPause = false;
}

// Positions count from the middle of the screen, so h / 2 is the top edge. For a height of 1640
// the bars move in by (1640 - 1440) * 0.3 = 60: the top one stands at 820 - 60 = 760, the bottom
// one at -760 plus the banner's height. A time of 0 or less places them at once.
void G1_Pondro_Game::showTopUI(bool show, float time) {
  const float h = eng::RectTransform(*node()).size().y;
  const float a = h / 2;
  float topY = 0;
  float bottomY = 0;
  if (show) {
    const float d = h > kTallScreen ? (h - kTallScreen) * kTallShare : 0;
    topY = a - d;
    bottomY = d + static_cast<float>(G1_Pondro_Global::bannerH) - a;
  } else {
    topY = a + heightOf(topUI);
    bottomY = -a - heightOf(bottomUI) - kBarsHiddenGap;
  }
  auto& tweens = eng::Tweens::current();
  for (auto [bar, y] : {std::pair{topUI.get(), topY}, std::pair{bottomUI.get(), bottomY}}) {
    if (!bar) continue;
    // Stops a slide still under way; otherwise the old and the new movement would both set the
    // bar's height.
    tweens.kill(bar);
    if (time > 0) {
      tweens.moveY(bar, y, time);
    } else {
      eng::Vec3 position = bar->localPosition();
      bar->setLocalPosition({position.x, y, position.z});
    }
  }
}

void G1_Pondro_Game::updateProp() {
  eng::Node* props = bottomUI ? bottomUI->find("props") : nullptr;
  if (!props) return;
  const auto& keys = G1_Pondro_Global::propKey;
  // Keys and buttons are paired by position, so the children of "props" must stand in the order of
  // propKey. The shorter of the two lists ends the loop.
  for (size_t i = 0; i < keys.size() && i < props->childCount(); ++i) {
    eng::Node* button = props->child(i);
    const int32_t count = G1_Pondro_Global::getPropNumByKey(keys[i], 0);
    eng::Node* label = button->find("num/Text");
    // The label's parent is switched rather than the label, so the number vanishes together with
    // what surrounds it, and the "add" node takes its place when none are left.
    eng::Node* badge = label ? label->parent() : nullptr;
    eng::Node* add = button->find("add");
    if (badge) badge->setActive(count > 0);
    if (add) add->setActive(count <= 0);
    if (auto* text = label ? label->getComponent<eng::Text>() : nullptr; text && count > 0) {
      text->setText(std::to_string(count));
    }
  }
}

void G1_Pondro_Game::updatePro() {
  if (eng::Text* label = starLab.get()) label->setText(std::to_string(G1_Pondro_Global::curLevelStar));
}

// Zero seconds or less means the box is ready. luckyAnimaShow makes the looping animation start
// once on becoming ready; without it every call by the timer would start it afresh. The countdown
// branch clears the flag, so the next time the box is ready the animation starts again.
void G1_Pondro_Game::updateLuckyBox() {
  const int32_t seconds = G1_Pondro_Global::getLuckyBox(0, false);
  eng::Text* label = btnLuckyTimeLab.get();
  eng::SkeletonAnimation* anima = luckyAnima.get();
  if (seconds <= 0) {
    if (!luckyAnimaShow) {
      luckyAnimaShow = true;
      if (anima) anima->setAnimation(0, "animation", true);
    }
    if (label) label->setText(G1_Pondro_i18nMgr::getString("btn_free2"));
    return;
  }
  if (label) label->setText(MO_Tool::formatTime(seconds));
  if (anima) anima->setToSetupPose();
  luckyAnimaShow = false;
}

void G1_Pondro_Game::clearAllCall() {
  if (isEnd) return;
  if (curTime <= 0) {
    // The last tiles went after the time-out (a bomb still flying): the fail page stands, and
    // a revive finds the board cleared.
    eng::Log::debug("G1_Pondro_Game: the board was cleared after the time-out");
    return;
  }
  // Set before anything else of the win, so that a second call returns at the top and the level is
  // not stored twice.
  isEnd = true;
  G1_Pondro_Global::isPause = true;
  updateClock();
  // Stays up through the delay before the win page; openWinPage takes it down.
  if (eng::Node* mask = topMask.get()) mask->setActive(true);
  storeWin();
  clearScene();
  TesmerSDKTimer::Once(
      kWinPageDelay, [this] { openWinPage(); }, this);
}

void G1_Pondro_Game::storeWin() {
  // The level is won from this moment, and a player who leaves or quits before the win page
  // opens must find it won: the next level, its stars in the gift-box meter, no board to
  // resume. One commit, so that no stop can keep a part of it. The stars still flying count.
  wonStars_ = G1_Pondro_Global::curLevelStar + starsInFlight();
  // A named object lives until the function returns, so the three calls below run within the
  // batch. As an unnamed temporary it would already end on this line.
  TesmerSDK_StorageMgr::Batch win;
  getArchive(true);
  G1_Pondro_Global::addLevel(1);
  G1_Pondro_Global::getGiftBoxData(wonStars_);
}

// Counts the active children of the fly layer. With 12 stars collected and 3 in the air, storeWin
// records 15.
int32_t G1_Pondro_Game::starsInFlight() const {
  eng::Node* wrap = flyStartWrap.get();
  if (!wrap) return 0;
  return static_cast<int32_t>(std::count_if(wrap->children().begin(), wrap->children().end(),
                                            [](const auto& star) { return star->activeSelf(); }));
}

void G1_Pondro_Game::openWinPage() {
  // With no time left tick returns at once, so the clock cannot run out behind the win page.
  curTime = 0;
  // Must come before the assignment below: whatever the landing stars add to the counter is then
  // replaced by the stored total, and none counts twice.
  landFlyingStars();
  // The page shows the stars the win stored.
  G1_Pondro_Global::curLevelStar = wonStars_;
  updatePro();
  G1_Pondro_Global::showUiPrefab(kWinPage, true, nullptr, nullptr, this);
  if (eng::Node* mask = topMask.get()) mask->setActive(false);
  showTopUI(false, kBarSlide);
}

// Ends the flights with the second argument set, unlike restartGame, which drops them and hides
// the stars itself.
void G1_Pondro_Game::landFlyingStars() {
  eng::Node* wrap = flyStartWrap.get();
  if (!wrap) return;
  auto& tweens = eng::Tweens::current();
  for (const auto& star : wrap->children()) {
    if (star->activeSelf()) tweens.kill(star.get(), true);
  }
}

// Runs both at a win and before a restart, so it must bear being called twice in a row: the second
// time the selection is empty and the timer id is 0, and both are skipped.
void G1_Pondro_Game::clearScene() {
  if (eng::Node* board = stage.get()) {
    for (const auto& child : board->children()) {
      // Matches the text anywhere in the name, so numbered or prefixed nodes are hidden too.
      if (child->name().find("propSoil") != std::string::npos) child->setActive(false);
    }
  }
  for (G1_Pondro_LinkItem* tile : activeTiles()) {
    eng::Node* nd = tile->node();
    // Tiles whose cell is no longer occupied are left alone by this loop.
    if (!isOnOccupiedCell(*tile)) continue;
    nd->setActive(false);
    if (eng::Node* marker = tile->propNd.get()) {
      marker->setActive(false);
      marker->setParent(nullptr);
      // The tile lets go of its marker, so that it does not carry this level's marker into another
      // one.
      tile->propNd.reset();
    }
    nd->setLocalEulerAngles({0, 0, 0});
    setStreak(nd, false);
  }
  // Nothing of this level may reach into the next: no selection, no hint, no reshuffle to come.
  if (G1_Pondro_LinkItem* selected = lastclick.get()) setStreak(selected->node(), false);
  lastclick.reset();
  eng::Tweens::current().kill(kHintTweens);
  clearHintAnima();
  if (reshuffleTimer_ != 0) TesmerSDKTimer::removeTimer(reshuffleTimer_);
  // Zero stands for no reshuffle pending; leaving the old id would make a later call remove a
  // timer that is already gone.
  reshuffleTimer_ = 0;
}

void G1_Pondro_Game::restartGame() {
  if (restartPending_) return;
  restartPending_ = true;
  clearScene();
  // Stars of the level that ended land no more: they would count for the next one.
  if (eng::Node* wrap = flyStartWrap.get()) {
    for (const auto& star : wrap->children()) {
      eng::Tweens::current().kill(star.get());
      star->setActive(false);
    }
  }
  // The new level is dealt one tick later, not within this call; until then restartPending_ turns
  // further requests away.
  TesmerSDKTimer::Once(
      kTick, [this] { initScene(); }, this);
}

// The time is set first because clearAllCall refuses to act at zero or below. That covers a board
// whose last tiles went after the time-out: checkOver finds it finished, and the level is won
// directly.
void G1_Pondro_Game::reviveGame() {
  curTime = kReviveTicks;
  updateClock();
  playFadeAnima();
  if (G1_Pondro_Link::checkOver(linkConfig)) clearAllCall();
}
