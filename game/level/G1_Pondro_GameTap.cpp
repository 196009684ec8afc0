// A tap on a tile: the selection, the test of a pair, and for a pair that links the green line,
// the clear of both tiles and the stars that fly from every cell of the path to the counter.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/anim/ParticleSystem.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/board/G1_Pondro_Link.h"
#include "game/level/G1_Pondro_Game.h"
#include "game/level/G1_Pondro_Global.h"
#include "game/level/G1_Pondro_LinkItem.h"
#include "game/meta/MO_Tool.h"
#include "sdk/framework/TesmerSDKTimer.h"
#include "sdk/framework/TesmerSDK_StorageMgr.h"

namespace {

constexpr float kBounce = 1.05f;
constexpr float kBounceTime = 0.1f;
constexpr float kWiggleAngle = 10;
constexpr float kWiggleStep = 0.05f;
constexpr float kLineThickness = 12;
constexpr float kLineShown = 0.3f;
constexpr int kLineUnderTiles = 1;  // the lines' sibling index among the board's children
constexpr int kLineOverTiles = 99;
constexpr float kClearEffectShown = 0.8f;
constexpr float kTileFade = 0.3f;
constexpr float kHintGoesAfterClear = 0.1f;
constexpr const char* kStreak = "streak";

}  // namespace

// Handles a tap by what is selected already. The same tile again drops the selection; no selection
// makes this tile the selected one; a different picture moves the selection here; the same picture
// without a path shakes both tiles and drops it; a path clears the pair.
void G1_Pondro_Game::linkItemClick(G1_Pondro_LinkItem* linkItem) {
  // Between the time-out and the fail page, and after a win, the board takes no taps.
  if (!linkItem || !isPlaying()) return;
  eng::Node* tapped = linkItem->node();
  MO_Tool::playEffect("click");
  auto& tweens = eng::Tweens::current();
  tweens.sequence()
      .append(tweens.scale(tapped, kBounce, kBounceTime).setEase(eng::Ease::OutSine))
      .append(tweens.scale(tapped, 1, kBounceTime).setEase(eng::Ease::OutSine));

  G1_Pondro_LinkItem* selected = lastclick.get();
  if (selected == linkItem) {
    setStreak(tapped, false);
    lastclick.reset();
    return;
  }
  if (!selected) {
    lastclick = linkItem;
  } else {
    // The path is looked for only between equal codes, so an empty path has two meanings, which
    // the branches below tell apart by samePicture.
    const bool samePicture = linkItem->code() == selected->code();
    const Path path =
        samePicture ? G1_Pondro_Link::linkCheck({linkItem->n, linkItem->m}, {selected->n, selected->m}, linkConfig)
                    : Path{};
    setStreak(selected->node(), false);
    setStreak(tapped, false);
    if (path.empty() && samePicture) {
      wiggle(selected->node());
      wiggle(tapped);
      MO_Tool::playEffect("connect-fail");
      lastclick.reset();
    } else if (path.empty()) {
      lastclick = linkItem;
    } else {
      MO_Tool::vibrateAuto();
      // The cells have to be in walking order before use: getTurnInPath and drawPathLine compare
      // and join neighbours, and flyStar takes its direction from the first two.
      const Path sorted = G1_Pondro_Link::sortPath(path);
      drawPathLine(sorted, getTurnInPath(sorted), true, false);
      // Both tiles are cleared before clearCallBack, which stores the codes and the grid that
      // these two calls leave behind.
      clearLinkNd(selected);
      clearLinkNd(linkItem);
      // The stars are on their way before the clear is counted: the last pair's count for the win.
      flyStar(sorted);
      clearCallBack();
      lastclick.reset();
      MO_Tool::playEffect("sucConnection");
    }
  }
  // Highlights whichever tile is selected after the branches above; after a cleared or failed pair
  // there is none.
  if (G1_Pondro_LinkItem* now = lastclick.get()) setStreak(now->node(), true);
  checkGameStart();
}

void G1_Pondro_Game::wiggle(eng::Node* tile) {
  auto& tweens = eng::Tweens::current();
  // Four steps of 0.05 s, so 0.2 s in all, and the last one returns the tile to upright.
  tweens.sequence()
      .append(tweens.rotate(tile, -kWiggleAngle, kWiggleStep))
      .append(tweens.rotate(tile, kWiggleAngle, kWiggleStep))
      .append(tweens.rotate(tile, -kWiggleAngle, kWiggleStep))
      .append(tweens.rotate(tile, 0, kWiggleStep));
}

// Turns a tile's highlight on or off and can be called twice with the same value. Hidden streaks
// stay under the tile after use, so only active ones with the exact name count as a highlight.
void G1_Pondro_Game::setStreak(eng::Node* goal, bool show) {
  if (!goal) return;
  std::vector<eng::Node*> shown = MO_Tool::getChildsByName(goal, kStreak);
  std::erase_if(shown, [](const eng::Node* streak) { return streak->name() != kStreak || !streak->activeSelf(); });
  if (!show) {
    for (eng::Node* streak : shown) streak->setActive(false);
    return;
  }
  if (!shown.empty()) return;  // highlighted already
  eng::Node* streak = pooled(kStreak, goal);
  if (!streak) return;
  streak->setName(kStreak);
  streak->setLocalPosition({0, 0, 0});
}

// Takes one tile off the board. The grid is updated at once while the node fades for 0.3 s, so a
// path search during the fade already finds the cell free. Nothing is saved here: the caller runs
// clearCallBack after its last tile.
void G1_Pondro_Game::clearLinkNd(G1_Pondro_LinkItem* linkItem) {
  eng::Node* tile = linkItem->node();
  const eng::Vec2 at = getPoByConfig(linkItem->n, linkItem->m);
  if (eng::Node* burst = pooled("xiaochu2", stage.get())) {
    if (auto* particles = burst->getComponent<eng::ParticleSystem>()) particles->play();
    burst->setAsLastSibling();
    burst->setLocalPosition({at.x, at.y, 0});
    hideLater(burst, kClearEffectShown);
  }
  if (isInsideGrid(linkConfig, linkItem->n, linkItem->m)) {
    linkData& cell = linkConfig[static_cast<size_t>(linkItem->n)][static_cast<size_t>(linkItem->m)];
    cell.valid = false;
    cell.code = kClearedCode;
  }
  linkItem->valid = false;
  // Codes collect here, two for a pair or one per bombed tile, until clearCallBack takes them all.
  clearedCodes_.push_back(linkItem->code());
  setStreak(tile, false);
  if (lastclick == linkItem) lastclick.reset();

  auto* group = tile->getComponent<eng::CanvasGroup>();
  if (!group) group = &tile->addComponent<eng::CanvasGroup>();
  eng::Weak<eng::Node> fading = tile;
  eng::Weak<eng::CanvasGroup> faded = group;
  eng::Tweens::current().fade(group, 0, kTileFade).onComplete([fading, faded] {
    if (eng::Node* node = fading.get()) node->setActive(false);
    // The alpha goes back to 1 only once the node is hidden, so the tile does not flash and is
    // opaque if it is shown again.
    if (eng::CanvasGroup* alpha = faded.get()) alpha->setAlpha(1);
  });
  tile->setLocalEulerAngles({0, 0, 0});
}

// Completes a clear, once per pair or per wave of bombs: it lets the hint go, ends the pause,
// stores the met pictures, updates the stage and saves the board.
void G1_Pondro_Game::clearCallBack() {
  if (!hintCache.empty())
    TesmerSDKTimer::Once(
        kHintGoesAfterClear, [this] { clearHintAnima(); }, this);
  G1_Pondro_Global::isPause = false;
  bool won = false;
  {
    // The pictures met and the board they leave (or, for the last pair, the win) are stored
    // together: a stop between them could otherwise keep a cleared pair on the saved board or
    // drop it from the album.
    TesmerSDK_StorageMgr::Batch clear;
    // The exchange empties the list while handing it over, so the next clear does not pass the
    // same codes again.
    G1_Pondro_Global::addAlbumCodes(std::exchange(clearedCodes_, {}));
    won = updateStage(false);
    saveArchive();
  }
  // Once the win is committed: from this line on, a stop keeps it.
  if (won) eng::Log::debug("game over~!");
}

// Returns the cells where the path changes direction, without its ends. For (1,1) (1,2) (1,3)
// (2,3) the first step keeps the first index, the step out of (1,3) keeps the second, so the only
// turn is (1,3). Paths of two cells or fewer have none.
Path G1_Pondro_Game::getTurnInPath(const Path& path) {
  Path turns;
  if (path.size() <= 2) return turns;
  bool vertical = path[0][1] == path[1][1];
  for (size_t i = 1; i + 1 < path.size(); ++i) {
    const bool next = path[i][1] == path[i + 1][1];
    if (next != vertical) {
      turns.push_back(path[i]);
      vertical = next;
    }
  }
  return turns;
}

// Draws one straight line per leg, so one more than there are turns: the path (1,1) to (2,3) with
// its turn at (1,3) gives the legs (1,1)-(1,3) and (1,3)-(2,3).
void G1_Pondro_Game::drawPathLine(const Path& path, const Path& turn, bool autoHide, bool isErr) {
  if (path.size() < 2) return;
  Pos from = path.front();
  for (const Pos& corner : turn) {
    drawLineOnTowPoint(from, corner, autoHide, isErr);
    from = corner;
  }
  drawLineOnTowPoint(from, path.back(), autoHide, isErr);
}

void G1_Pondro_Game::drawLineOnTowPoint(const Pos& A, const Pos& B, bool autoHide, bool isErr) {
  eng::Node* line = pooled("drawLine", lineWrap.get());
  if (!line) return;
  // A line from the pool may still carry the name it was given for a hint, and clearHintAnima
  // would then hide it.
  line->setName("drawLine");
  const eng::Vec2 a = getPoByConfig(A[0], A[1]);
  const eng::Vec2 b = getPoByConfig(B[0], B[1]);
  // One thickness is added so that the line reaches half of it past both cell centres and two legs
  // meet in a full corner. Centres 100 apart give a length of 112, starting 6 before the first.
  eng::RectTransform(*line).setSize({std::hypot(a.x - b.x, a.y - b.y) + kLineThickness, kLineThickness});
  if (A[0] == B[0]) {
    line->setLocalPosition({std::min(a.x, b.x) - kLineThickness / 2, a.y, 0});
    line->setLocalEulerAngles({0, 0, 0});
  } else {
    line->setLocalPosition({a.x, std::max(a.y, b.y) + kLineThickness / 2, 0});
    line->setLocalEulerAngles({0, 0, -90});
  }
  if (auto* image = line->getComponent<eng::Image>())
    image->setColor(isErr ? eng::Color{1, 0, 0, 1} : eng::Color{0, 1, 0, 1});
  // All lines share this wrapper, so the index set for the newest line moves those still showing
  // as well.
  lineWrap->setSiblingIndex(isErr ? kLineOverTiles : kLineUnderTiles);
  if (autoHide) {
    hideLater(line, kLineShown);
  } else {
    // clearHintAnima finds the lines to hide by this name, as they have no timer of their own.
    line->setName("drawLine_hint");
  }
}

void G1_Pondro_Game::flyStar(const Path& arr) {
  if (arr.empty()) return;
  // The stars spread to the sides of a path that starts vertically, above and below otherwise.
  const bool isSu = arr.size() >= 2 && arr[0][0] != arr[1][0];
  const int total = static_cast<int>(arr.size());
  for (int num = 0; num < total; ++num) {
    eng::Node* star = pooled("flyStar", flyStartWrap.get());
    if (!star) return;
    const eng::Vec2 at = getPoByConfig(arr[static_cast<size_t>(num)][0], arr[static_cast<size_t>(num)][1]);
    star->setLocalPosition(MO_Tool::relativeOtherPo(stage.get(), star, {at.x, at.y, 0}));
    flyStarItem(star, false, num, total, isSu);
  }
}

// Flies one star to the counter: it pops up, drifts 35 to alternating sides, then heads for the
// goal. The whole takes 0.5 + b seconds, so star 0 arrives after 0.8 s and star 4 after 1.0 s,
// each 0.05 s behind the one before.
void G1_Pondro_Game::flyStarItem(eng::Node* star, bool /*bezier*/, int num, int /*total*/, bool isSu) {
  eng::Node* goal = getCurStarNd();
  if (!star || !goal) return;
  const eng::Vec3 end = MO_Tool::relativeOtherPo(goal, star, {0, 0, 0});
  const float b = 0.3f + 0.05f * static_cast<float>(num);
  const float spread = num % 2 == 0 ? 35.0f : -35.0f;
  auto& tweens = eng::Tweens::current();
  star->setLocalEulerAngles({0, 0, 0});
  tweens.sequence().appendInterval(0.2f).append(
      tweens.rotate(star, -180, 2 * b, eng::RotateMode::Beyond360).setEase(eng::Ease::Linear));
  star->setLocalScale({0, 0, 1});
  eng::Weak<eng::Node> flying = star;
  tweens.sequence()
      .append(tweens.scale(star, 1.2f, 0.1f).setEase(eng::Ease::InSine))
      .append(tweens.scale(star, 1, 0.1f).setEase(eng::Ease::OutSine))
      .append((isSu ? tweens.moveX(star, spread, 0.3f) : tweens.moveY(star, spread, 0.3f))
                  .setRelative()
                  .setEase(eng::Ease::InSine))
      .appendInterval(0.1f * b)
      .append(tweens.move(star, end, 0.9f * b).setEase(eng::Ease::InSine))
      .setOwner(this)
      .onComplete([this, flying, num] {
        if (eng::Node* landed = flying.get()) landed->setActive(false);
        // The star counts when it lands, not when the tile is cleared, so the counter lags behind
        // the board during the flight.
        ++G1_Pondro_Global::curLevelStar;
        updatePro();
        MO_Tool::playEffect("little_star");
        eng::Node* goalNd = getCurStarNd();
        eng::Node* icon = goalNd && goalNd->parent() ? goalNd->parent()->find("Image") : nullptr;
        if (icon) {
          auto& pulse = eng::Tweens::current();
          // Stars land closer together than the 0.17 s of this pulse, so the running one is
          // stopped before the next starts.
          pulse.kill(icon);
          pulse.sequence().append(pulse.scale(icon, 0.8f, 0.07f)).append(pulse.scale(icon, 1, 0.1f));
        }
        // Only the second star plays this, so a flight of several stars triggers it once.
        if (num == 1) {
          if (eng::SkeletonAnimation* anima = starAnima.get()) anima->setAnimation(0, "shouji", false);
        }
      });
}

eng::Node* G1_Pondro_Game::getCurStarNd() const { return stars.empty() ? nullptr : stars.front().get(); }
