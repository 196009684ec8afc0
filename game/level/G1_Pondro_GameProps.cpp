// The buttons of the board's bars: the three props (hint, bomb, shuffle), spent from the
// inventory or, when one has run out, offered by its dialog; the settings and the lucky box.
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "game/board/G1_Pondro_Link.h"
#include "game/level/G1_Pondro_Game.h"
#include "game/level/G1_Pondro_Global.h"
#include "game/level/G1_Pondro_LinkItem.h"
#include "game/meta/G1_Pondro_GetProps.h"
#include "game/meta/G1_Pondro_Setting.h"
#include "game/meta/MO_Tool.h"
#include "sdk/framework/TesmerSDKTimer.h"

namespace {

constexpr float kHintScale = 0.7f;
constexpr float kHintStep = 0.2f;
constexpr float kHintRest = 0.8f;
constexpr float kWiggleAngle = 10;
constexpr float kWiggleStep = 0.05f;
constexpr float kLightFrom = 0.9f;
constexpr float kLightTo = 1.2f;
constexpr float kBombPulse = 0.05f;
constexpr float kBombInterval = 0.1f;
constexpr float kExplosionShown = 0.8f;
constexpr float kShuffleSlide = 0.6f;
constexpr const char* kPropOffer = "propGetDia";
constexpr const char* kSettings = "setting";

bool isProp(const std::string& type) { return type == "prop_hint" || type == "prop_bomb" || type == "prop_upset"; }

}  // namespace

// Runs the command named by a button. The click sound and updateProp come last, so a refused tap
// or an unknown command ends silently with the buttons as they were. Hint and shuffle are paid for
// in checkProps before they run; the bomb is only checked there and is paid for in propBombFun.
void G1_Pondro_Game::btnCall(const std::string& type) {
  if (type == "prop_hint" && !hintCache.empty()) return;  // a hint is up: nothing at all
  // Between the time-out and the fail page, and after a win, the props and the pause rest.
  if ((isProp(type) || type == "pause") && !isPlaying()) return;
  if (type == "prop_hint") {
    if (checkProps("hint", true)) propHintFun();
  } else if (type == "prop_bomb") {
    // Passes false because the bomb may find nothing to strike; propBombFun takes one from the
    // inventory only after it has launched.
    if (checkProps("bomb", false)) propBombFun();
  } else if (type == "prop_upset") {
    if (checkProps("upset", true)) linkUpsetByProps();
  } else if (type == "pause") {
    openSettings();
  } else if (type == "luckyBox") {
    G1_Pondro_Global::showUiPrefab("luckyBox", true, nullptr, nullptr, this);
  } else {
    eng::Log::warning("G1_Pondro_Game: no command \"" + type + "\"");
    return;
  }
  MO_Tool::playEffect("btn");
  updateProp();
}

// Answers whether the prop can be used now, taking one from the inventory if `reduce` is set. With
// none left it opens the offer and returns false, so the caller does nothing more: a prop got
// through the dialog needs another tap to be used.
bool G1_Pondro_Game::checkProps(const std::string& key, bool reduce) {
  if (G1_Pondro_Global::getPropNumByKey(key, 0) > 0) {
    if (reduce) G1_Pondro_Global::getPropNumByKey(key, -1);
    return true;
  }
  G1_Pondro_Global::showUiPrefab(
      kPropOffer, true,
      [this, key](eng::Node* dialog) {
        auto* offer = dialog->getComponent<G1_Pondro_GetProps>();
        if (!offer) {
          eng::Log::error("G1_Pondro_Game: the prop offer has no G1_Pondro_GetProps; " + key + " is not offered");
          return;
        }
        offer->initPanel(key);
        offer->setOpener(this);
        // What was bought shows on the buttons once the offer has gone.
        offer->closeAct = [this] { updateProp(); };
      },
      nullptr, this);
  return false;
}

void G1_Pondro_Game::openSettings() {
  // The settings dialog keeps restartFun and may call it much later, so it holds the board weakly
  // and does nothing once the board has gone.
  eng::Weak<G1_Pondro_Game> self = this;
  G1_Pondro_Global::showUiPrefab(
      kSettings, true,
      [self](eng::Node* dialog) {
        auto* settings = dialog->getComponent<G1_Pondro_Setting>();
        if (!settings) return;
        // Its restart deals a new board of this level, so the saved one goes first.
        settings->restartFun = [self] {
          if (G1_Pondro_Game* board = self.get()) {
            board->getArchive(true);
            board->restartGame();
          }
        };
      },
      nullptr, this);
}

// Finds one pair that links and sets both tiles and a light under each pulsing until
// clearHintAnima stops them. The current selection is dropped first, so the highlight of an
// earlier tap does not mix with the hinted pair.
void G1_Pondro_Game::propHintFun() {
  if (G1_Pondro_LinkItem* selected = lastclick.get()) setStreak(selected->node(), false);
  lastclick.reset();
  const Path pair = checkHasLink(false);
  if (pair.size() < 2) return;  // a dead board: the reshuffle comes
  MO_Tool::playEffect("tips");
  if (!G1_Pondro_Link::linkCheck(pair[0], pair[1], linkConfig).empty()) {
    // Must run before the loop below: it empties hintCache and kills the tweens under kHintTweens,
    // which would take the new hint with them.
    clearHintAnima();
    auto& tweens = eng::Tweens::current();
    for (const Pos& cell : pair) {
      eng::Node* tile = getNdByIndex(cell[0], cell[1]);
      if (!tile) continue;
      // The four turns are inserted at 0, 0.05, 0.1 and 0.15 s, so they play during the 0.2 s
      // shrink instead of after it. With 0.2 s to grow back and 0.8 s of rest a round takes 1.2 s.
      // The light's round, 0.2 + 0.2 + 0.8, is equally long, which keeps the two loops in step.
      keepAsBoardLoop(tweens.sequence()
                          .appendCallback([] { MO_Tool::playEffect("hint"); })
                          .append(tweens.scale(tile, kHintScale, kHintStep))
                          .insert(0, tweens.rotate(tile, -kWiggleAngle, kWiggleStep))
                          .insert(kWiggleStep, tweens.rotate(tile, kWiggleAngle, kWiggleStep))
                          .insert(2 * kWiggleStep, tweens.rotate(tile, -kWiggleAngle, kWiggleStep))
                          .insert(3 * kWiggleStep, tweens.rotate(tile, 0, kWiggleStep))
                          .append(tweens.scale(tile, 1, kHintStep))
                          .appendInterval(kHintRest)
                          .setLoops(-1)
                          .setId(kHintTweens));
      // A filled hintCache is the sign that a hint is up: btnCall ignores further hint taps and
      // clearCallBack schedules the clean-up by it.
      hintCache.emplace_back(tile);
      eng::Node* light = pooled("hintLight", btWrap.get());
      if (!light) continue;
      light->setLocalScale({kLightFrom, kLightFrom, 1});
      light->setLocalPosition(tile->localPosition());
      keepAsBoardLoop(tweens.sequence()
                          .append(tweens.scale(light, kLightTo, kHintStep))
                          .append(tweens.scale(light, kLightFrom, kHintStep))
                          .appendInterval(kHintRest)
                          .setLoops(-1)
                          .setId(kHintTweens));
    }
  }
  checkGameStart();
  if (eng::Node* cover = hintNd ? hintNd->node()->find("cover") : nullptr) cover->setActive(true);
}

// Takes the hint down and can be called when none is up. The endless loops are killed before the
// tiles are set upright and to full size, since a running loop would overwrite those values again.
void G1_Pondro_Game::clearHintAnima() {
  if (!hintCache.empty()) {
    eng::Tweens::current().kill(kHintTweens);
    for (const auto& tile : hintCache) {
      if (!tile || !tile->activeSelf()) continue;
      tile->setLocalScale({1, 1, 1});
      tile->setLocalEulerAngles({0, 0, 0});
    }
    hintCache.clear();
    if (eng::Node* lines = lineWrap.get()) {
      for (eng::Node* line : MO_Tool::getChildsByName(lines, "drawLine_hint")) {
        if (line->activeSelf()) line->setActive(false);
      }
    }
  }
  // Outside the test of hintCache, so the lights and the button's cover are put away even when no
  // tile was recorded.
  if (eng::Node* lights = btWrap.get()) {
    for (eng::Node* light : MO_Tool::getChildsByName(lights, "hintLight")) light->setActive(false);
  }
  if (eng::Node* cover = hintNd ? hintNd->node()->find("cover") : nullptr) cover->setActive(false);
}

// Looks the tile up by its cell among the active ones and returns null when no tile occupies that
// cell, so callers test the result.
eng::Node* G1_Pondro_Game::getNdByIndex(int n, int m) const {
  for (G1_Pondro_LinkItem* tile : activeTiles()) {
    if (tile->n == n && tile->m == m && isOnOccupiedCell(*tile)) return tile->node();
  }
  return nullptr;
}

// Strikes all tiles of one picture: that of the first cell in row order which is neither cleared
// nor a blocker. The prop is taken only when at least one tile was found, after the bombs have
// been launched.
void G1_Pondro_Game::propBombFun() {
  int32_t target = kClearedCode;
  for (const auto& row : linkConfig) {
    for (const linkData& cell : row) {
      if (cell.valid && cell.code != kClearedCode && cell.code != kBlockerCode) {
        target = cell.code;
        break;
      }
    }
    // The break above leaves only the row; this one ends the search, so a later row cannot replace
    // the picture found first.
    if (target != kClearedCode) break;
  }
  // Only tiles still on the board: one fading out after its clear keeps its old code, and a
  // second strike would pay its stars twice.
  std::vector<G1_Pondro_LinkItem*> targets;
  for (G1_Pondro_LinkItem* tile : activeTiles()) {
    if (tile->node()->name() == kTileKind && tile->code() == target && tile->valid && isOnOccupiedCell(*tile)) {
      targets.push_back(tile);
    }
  }
  if (targets.empty()) return;
  // The mask stays up for the whole strike; the timer of the last bomb in bombLanded takes it
  // down.
  if (eng::Node* mask = topMask.get()) mask->setActive(true);
  const int k = static_cast<int>(targets.size());
  for (int j = 0; j < k; ++j) startBomb(j, k, targets[static_cast<size_t>(j)]);
  G1_Pondro_Global::getPropNumByKey("bomb", -1);
}

// Launches bomb `j` of `k` so that the whole wave lands together: a later start is made up for by
// a shorter flight. With k = 4, bomb 0 waits 0 s and flies 2 * 0.5 s, bomb 3 waits 0.3 s and flies
// 2 * 0.35 s; with the 0.1 s of growing both land at 1.1 s. Changing kBombInterval or the 0.05 in
// `t` alone breaks this.
void G1_Pondro_Game::startBomb(int j, int k, G1_Pondro_LinkItem* target) {
  eng::Node* button = bottomUI->find("props/bomb");
  eng::Node* flying = pooled("flyBomb", node());
  if (!flying) return;
  flying->setLocalScale({0, 0, 1});
  const eng::Vec3 from = MO_Tool::relativeOtherPo(button, flying, {0, 0, 0});
  const eng::Vec3 end = MO_Tool::relativeOtherPo(target->node(), flying, {0, 0, 0});
  // The flight is split at its midpoint: the bomb speeds up and grows to twice its size on the
  // first half, then slows down and shrinks to normal on the second, which looks like an arc.
  const eng::Vec3 half = from + (end - from) * 0.5f;
  flying->setLocalPosition(from);
  const float t = static_cast<float>(k - j) * 0.05f + 0.3f;
  // The sequence runs for a second or more, so it holds the nodes weakly and looks them up again
  // when a step fires.
  eng::Weak<eng::Node> pressed = button;
  eng::Weak<eng::Node> bomb = flying;
  eng::Weak<G1_Pondro_LinkItem> struck = target;
  auto& tweens = eng::Tweens::current();
  tweens.sequence()
      .appendInterval(kBombInterval * static_cast<float>(j))
      .appendCallback([pressed] {
        if (eng::Node* pulse = pressed.get()) {
          auto& scale = eng::Tweens::current();
          scale.sequence().append(scale.scale(pulse, 1.3f, kBombPulse)).append(scale.scale(pulse, 1, kBombPulse));
        }
        MO_Tool::playEffect("dropboom");
      })
      .append(tweens.scale(flying, 1, 0.1f))
      .append(tweens.scale(flying, 2, t).setEase(eng::Ease::InSine))
      .join(tweens.move(flying, half, t).setEase(eng::Ease::InSine))
      .append(tweens.scale(flying, 1, t).setEase(eng::Ease::OutSine))
      .join(tweens.move(flying, end, t).setEase(eng::Ease::OutSine))
      .setOwner(this)
      .onComplete([this, j, k, struck, bomb, end] {
        if (G1_Pondro_LinkItem* tile = struck.get()) bombLanded(j, k, tile, bomb.get(), end);
      });
}

// Clears one struck tile and sends its star off. Each bomb clears its own tile, but only the last
// one, `j == k - 1`, calls clearCallBack, so the whole wave is stored and checked for the win
// once.
void G1_Pondro_Game::bombLanded(int j, int k, G1_Pondro_LinkItem* target, eng::Node* flying, eng::Vec3 end) {
  clearLinkNd(target);
  if (flying) flying->setActive(false);
  eng::Node* explosion = pooled("baozha2", node());
  if (explosion) {
    explosion->setLocalPosition(end);
    if (auto* anima = explosion->getComponent<eng::SkeletonAnimation>()) anima->setAnimation(0, "animation", false);
  }
  if (j == 0) MO_Tool::playEffect("boom_1");
  if (eng::Node* star = pooled("flyStar", flyStartWrap.get())) {
    // The star can still start from the tile's place, because clearLinkNd only begins the fade and
    // the node stays where it is.
    star->setLocalPosition(MO_Tool::relativeOtherPo(target->node(), star, {0, 0, 0}));
    flyStarItem(star, false, j, k, false);
  }
  eng::Weak<eng::Node> shown = explosion;
  const bool last = j == k - 1;
  TesmerSDKTimer::Once(
      kExplosionShown,
      [this, shown, last] {
        if (eng::Node* boom = shown.get()) boom->setActive(false);
        if (!last) return;
        checkGameStart();
        clearCallBack();
        if (eng::Node* mask = topMask.get()) mask->setActive(false);
      },
      this);
}

void G1_Pondro_Game::linkUpsetByProps() {
  // The hint goes first: after the shuffle its two tiles may lie where they no longer link.
  clearHintAnima();
  // The grid is shuffled before the tiles move, as propUpsetAnima slides them to the cells that
  // linkConfig then assigns. The old grid is moved into the call and replaced by its result.
  linkConfig = G1_Pondro_Link::linkUpset(std::move(linkConfig), [] { return eng::Random::value(); });
  propUpsetAnima();
  MO_Tool::playEffect("shuffle");
}

void G1_Pondro_Game::propUpsetAnima() { moveTilesToCells(kShuffleSlide); }
