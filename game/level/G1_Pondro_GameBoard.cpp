// The board of the board scene: the deal, where each cell sits, the fitting between the bars, the
// pop-in, and the shuffles with the checks that follow every change of the board.
#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "game/board/G1_Pondro_Link.h"
#include "game/level/G1_Pondro_Game.h"
#include "game/level/G1_Pondro_Global.h"
#include "game/level/G1_Pondro_LinkItem.h"
#include "game/level/G1_Pondro_Pool.h"
#include "game/meta/MO_Tool.h"
#include "sdk/framework/TesmerSDKTimer.h"

namespace {

// Together these cover 400 cells; a playing area of 12 by 8 has 96 and so uses the first 24
// pictures.
constexpr int32_t kGroups = 100;
constexpr int32_t kTilesOfAPicture = 4;
constexpr int32_t kCellPitch = 100;  // the cell size of board space, before the gap
constexpr float kMaxBoardScale = 1.2f;
constexpr float kSideMargin = 60;
constexpr float kInCell = 0.5f;
constexpr float kMovedFar = 10;  // a tile that moves further than this slides with a sound
constexpr float kSlide = 0.28f;
constexpr float kReshuffleDelay = 0.5f;
constexpr float kPopWait = 0.6f;
constexpr float kPopTime = 0.3f;

// The draw handed to the shuffle. The pop-in waits use the cosmetic stream instead, so they take
// no numbers from this one.
double gameDraw() { return eng::Random::value(); }

}  // namespace

std::vector<int32_t> G1_Pondro_Game::getGroup() { return std::vector<int32_t>(kGroups, kTilesOfAPicture); }

// Ids run from 1 in reading order over the playing area, cleared cells included, so a board of 12
// by 8 has ids 1 to 96 whether it is new or resumed. Ring cells take neither an id nor a code from
// the counters.
Grid G1_Pondro_Game::getRanData() {
  const std::optional<ArchiveData> saved = getArchive(false);
  const std::vector<int32_t> group = getGroup();
  Grid grid;
  int32_t id = 1;
  int32_t code = 1;
  size_t groupIndex = 0;
  int32_t inGroup = 0;
  for (int k = 0; k <= yNum + 1; ++k) {
    std::vector<linkData>& row = grid.emplace_back();
    for (int l = 0; l <= xNum + 1; ++l) {
      const bool ring = k == 0 || k == yNum + 1 || l == 0 || l == xNum + 1;
      if (ring) {
        row.emplace_back(false);
        continue;
      }
      linkData& cell = row.emplace_back(true);
      cell.id = id++;
      if (saved) {
        // parseArchive has already matched the saved stage to yNum + 2 rows of xNum + 2, which
        // keeps these indices in range.
        const int32_t savedCode = saved->stage[static_cast<size_t>(k)][static_cast<size_t>(l)];
        // Only a cleared code empties the cell; a blocker stays valid and keeps its negative code.
        cell.valid = savedCode != kClearedCode;
        cell.code = savedCode;
        continue;
      }
      cell.code = code;
      // inGroup counts the cells that already have this code. At the fourth it is 3, and 3 + 1
      // equals the group's 4, so the next cell starts a new code. A playing area whose cell count
      // is no multiple of 4 would leave its last picture incomplete.
      if (groupIndex < group.size() && group[groupIndex] == inGroup + 1) {
        ++groupIndex;
        inGroup = 0;
        ++code;
      } else {
        ++inGroup;
      }
    }
  }
  return grid;
}

// Rows count downwards while y points up, hence the minus. With no gap, 12 columns and 8 rows,
// cell (1, 1) gives x = 150 - 700 = -550 and y = 150 - 500 = -350, returned as (-550, 350); cell
// (8, 12) gives (550, -350), its mirror image about the centre.
eng::Vec2 G1_Pondro_Game::getPoByConfig(int n, int m) const {
  const int32_t pitch = sparing + kCellPitch;
  const float x = static_cast<float>(m * pitch + kCellPitch / 2) - static_cast<float>(pitch * (xNum + 2)) * 0.5f;
  const float y = static_cast<float>(n * pitch + kCellPitch / 2) - static_cast<float>(pitch * (yNum + 2)) * 0.5f;
  return {x, -y};
}

void G1_Pondro_Game::initStage() {
  linkConfig = getRanData();
  eng::Node* board = stage.get();
  for (size_t i = 0; i < linkConfig.size(); ++i) {
    for (size_t j = 0; j < linkConfig[i].size(); ++j) {
      const linkData& cell = linkConfig[i][j];
      // Ring and cleared cells get no node; they exist only in the grid.
      if (!cell.valid) continue;
      eng::Node* nd = pooled(kTileKind, board);
      auto* tile = nd ? nd->getComponent<G1_Pondro_LinkItem>() : nullptr;
      if (!tile) continue;
      tile->n = static_cast<int32_t>(i);
      tile->m = static_cast<int32_t>(j);
      // The id ties the tile to its cell record: after a shuffle moveTilesToCells looks the cell
      // up by it and refreshes n and m.
      tile->id = cell.id;
      eng::Vec2 at = getPoByConfig(tile->n, tile->m);
      nd->setLocalPosition({at.x, at.y, 0});
      tile->valid = true;
      tile->code(cell.code);
      tile->linkItemClickFun = [this](G1_Pondro_LinkItem* tapped) { linkItemClick(tapped); };
    }
  }

  // Fit the playing area into the room between the bars and the banner, at most 1.2 times its
  // size and 30 units clear of each side of the screen.
  const float columns = static_cast<float>(linkConfig.empty() ? 0 : linkConfig[0].size()) - 2;
  const float rows = static_cast<float>(linkConfig.size()) - 2;
  const float w = static_cast<float>(itemWidth + sparing) * columns;
  const float h = static_cast<float>(itemWidth + sparing) * rows;
  const float topH = eng::RectTransform(*topUI).size().y;
  const float bottomH = eng::RectTransform(*bottomUI).size().y;
  const float bannerH = static_cast<float>(G1_Pondro_Global::bannerH);
  const float room = eng::RectTransform(*node()).size().y - topH - bottomH - bannerH;
  // `room` is a height but serves as the limit for both sides, so the longer of w and h is scaled
  // to it. For w = 1200, h = 800 and room = 900, the width fit gives a height of 600, which fits,
  // so the scale is 0.75.
  float scale = room / w * h > room ? room / h : room / w;
  scale = std::min(scale, kMaxBoardScale);
  const float screenWidth = G1_Pondro_Global::screenRect.size.x;
  // On a screen 800 wide, a scale of 0.75 would make the board 900 wide, over the 740 allowed, so
  // it drops to 740 / 1200, about 0.62.
  if (scale * w > screenWidth - kSideMargin) scale = (screenWidth - kSideMargin) / w;

  const eng::Vec3 scaled{scale, scale, 1};
  // The board moves by half the difference between what the bottom and the top take up: 300 and
  // 100 below against 200 above shift it up by 100.
  const eng::Vec3 centre{0, (bottomH + bannerH - topH) * 0.5f, 0};
  board->setLocalScale(scaled);
  board->setLocalPosition(centre);
  // The stars and hint lights lie outside stage, so they need its scale and centre for
  // getPoByConfig positions to land on the tiles. lineWrap inherits both as a child of stage, and
  // its own scale returns to 1 below, or the lines would be scaled twice.
  for (eng::Node* wrap : {lineWrap.get(), flyStartWrap.get(), btWrap.get()}) wrap->setLocalScale(scaled);
  flyStartWrap->setLocalPosition(centre);
  btWrap->setLocalPosition(centre);

  // A resumed board is shuffled here as well. The tiles jump to their new cells unseen and then
  // pop in there.
  linkUpset(false, true);

  // The lines are drawn in the board's own space.
  lineWrap->setLocalPosition({0, 0, 0});
  lineWrap->setLocalScale({1, 1, 1});
  updatePro();
}

std::optional<Pos> G1_Pondro_Game::getIndexById(int32_t id) const {
  for (size_t n = 0; n < linkConfig.size(); ++n) {
    for (size_t m = 0; m < linkConfig[n].size(); ++m) {
      const linkData& cell = linkConfig[n][m];
      // A cleared cell never matches, even if its record still has the id, so a tile whose cell
      // was cleared gets no position.
      if (cell.valid && cell.id == id) return Pos{static_cast<int>(n), static_cast<int>(m)};
    }
  }
  return std::nullopt;
}

void G1_Pondro_Game::playFadeAnima() {
  auto& tweens = eng::Tweens::current();
  for (G1_Pondro_LinkItem* tile : activeTiles()) {
    // This reads the tile's n and m, so moveTilesToCells must have refreshed them first, as
    // linkUpset sees to.
    if (!isOnOccupiedCell(*tile)) continue;
    eng::Node* nd = tile->node();
    const int id = nd->instanceId();
    tweens.kill(id);
    nd->setLocalScale({0, 0, 1});
    // The wait only changes the look: it draws from the cosmetic stream.
    const float wait = kPopWait * static_cast<float>(eng::Random::cosmetic().value());
    // Each tile swells to 1.1 and settles at 1, finished 0.6 to 1.2 s after the call. The sequence
    // carries the node's id so that a later move can stop it.
    tweens.sequence()
        .appendInterval(wait)
        .append(tweens.scale(nd, 1.1f, kPopTime).setEase(eng::Ease::OutSine))
        .append(tweens.scale(nd, 1, kPopTime).setEase(eng::Ease::InSine))
        .setId(id);
  }
  MO_Tool::playEffect("board_load");
}

Path G1_Pondro_Game::checkHasLink(bool /*hint*/) const { return G1_Pondro_Link::checkHasLink(linkConfig); }

void G1_Pondro_Game::linkUpset(bool /*autoUpset*/, bool fadeAnima) {
  // The grid is moved out and replaced by the result, so linkConfig must not be read until the
  // assignment is done.
  linkConfig = G1_Pondro_Link::linkUpset(std::move(linkConfig), gameDraw);
  updateStage(!fadeAnima);
  if (fadeAnima) {
    playFadeAnima();
    MO_Tool::playEffect("change");
  }
}

bool G1_Pondro_Game::moveTilesToCells(float slide) {
  auto& tweens = eng::Tweens::current();
  bool moved = false;
  for (G1_Pondro_LinkItem* tile : activeTiles()) {
    std::optional<Pos> cell = getIndexById(tile->id);
    if (!cell) continue;
    // The indices are updated even for a tile that is already in place, because other methods look
    // up its cell through them.
    tile->n = (*cell)[0];
    tile->m = (*cell)[1];
    eng::Node* nd = tile->node();
    const eng::Vec2 to = getPoByConfig(tile->n, tile->m);
    const eng::Vec3 from = nd->localPosition();
    // Measured from where the node is now, so a tile caught in mid-slide continues from there.
    // Neighbouring cells lie 100 units plus the gap apart, far above the 10 that counts as a real
    // move.
    const float distance = std::hypot(to.x - from.x, to.y - from.y);
    // A tile in its cell keeps what it is doing (popping in, say). One that moves stops its
    // animations first, at full size rather than frozen half-way.
    if (distance < kInCell) continue;
    const int id = nd->instanceId();
    tweens.kill(id);
    nd->setLocalScale({1, 1, 1});
    if (distance > kMovedFar) moved = true;
    if (slide > 0) {
      tweens.sequence().append(tweens.move(nd, {to.x, to.y, from.z}, slide).setEase(eng::Ease::OutSine)).setId(id);
    } else {
      nd->setLocalPosition({to.x, to.y, from.z});
    }
  }
  return moved;
}

bool G1_Pondro_Game::updateStage(bool anima) {
  const bool moved = moveTilesToCells(anima ? kSlide : 0);
  if (anima && moved) MO_Tool::playEffect("move");
  // The win is tested first and returns at once, so a finished board never reaches the search for
  // a dead one.
  if (G1_Pondro_Link::checkOver(linkConfig)) {
    clearAllCall();
    return true;
  }
  // A dead board shuffles itself every 0.5 s until a pair links.
  if (reshuffleTimer_ == 0 && checkHasLink(false).empty() && G1_Pondro_Link::getResidue(linkConfig) > 2) {
    reshuffleTimer_ = TesmerSDKTimer::Once(
        kReshuffleDelay,
        [this] {
          // Reset before the shuffle, since linkUpset comes back through updateStage. With the old
          // number still set, a board that is dead again would not schedule its next try.
          reshuffleTimer_ = 0;
          showUpsetMask([this] { linkUpset(false, false); });
        },
        node());
  }
  return false;
}

void G1_Pondro_Game::showUpsetMask(const std::function<void()>& finish) {
  // The callback runs at once, before the sound, so the caller finds its work done on return.
  if (finish) finish();
  MO_Tool::playEffect("shuffle");
}

std::vector<G1_Pondro_LinkItem*> G1_Pondro_Game::activeTiles() const {
  std::vector<G1_Pondro_LinkItem*> tiles;
  eng::Node* board = stage.get();
  if (!board) return tiles;
  for (const auto& child : board->children()) {
    // stage also holds other children, such as lineWrap, and inactive nodes are back in the pool.
    // Any name that contains the kind passes, not just an exact match.
    if (!child->activeSelf() || child->name().find(kTileKind) == std::string::npos) continue;
    if (auto* tile = child->getComponent<G1_Pondro_LinkItem>()) tiles.push_back(tile);
  }
  return tiles;
}

bool G1_Pondro_Game::isOnOccupiedCell(const G1_Pondro_LinkItem& tile) const {
  return isInsideGrid(linkConfig, tile.n, tile.m) &&
         linkConfig[static_cast<size_t>(tile.n)][static_cast<size_t>(tile.m)].valid;
}

eng::Node* G1_Pondro_Game::pooled(const std::string& kind, eng::Node* parent) {
  eng::Node* nd = G1_Pondro_Pool::getNd(kind);
  if (!nd) return nullptr;
  // Old tweens stop before the scale and rotation are reset, or one still running could overwrite
  // them. The position is left as it was, so the caller must set it; a null return means the pool
  // gave no node.
  eng::Tweens::current().kill(nd);
  nd->setParent(parent);
  nd->setLocalScale({1, 1, 1});
  nd->setLocalEulerAngles({0, 0, 0});
  return nd;
}

void G1_Pondro_Game::hideLater(eng::Node* nd, float seconds) {
  // A weak handle, because the node may be destroyed during the wait; the callback then does
  // nothing.
  eng::Weak<eng::Node> hidden = nd;
  TesmerSDKTimer::Once(
      seconds,
      [hidden] {
        if (eng::Node* node = hidden.get()) node->setActive(false);
      },
      this);
}
