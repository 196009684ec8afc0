#include "app/Autoplay.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/board/G1_Pondro_Link.h"
#include "game/level/G1_Pondro_Game.h"
#include "game/level/G1_Pondro_Global.h"
#include "game/level/G1_Pondro_LinkItem.h"
#include "game/level/G1_Pondro_Pool.h"
#include "game/meta/G1_Pondro_Gameover.h"

namespace {

constexpr int kPointer = 0;
// A tile is tapped once it stands in its cell at about its full size (not popping in, not
// sliding to a new cell).
constexpr float kSmallest = 0.95f;
constexpr float kLargest = 1.15f;
constexpr float kOffCell = 1;

G1_Pondro_Game* boardOf(eng::World& world) {
  eng::Node* canvas = world.scenes().activeScene().find("Canvas");
  return canvas ? canvas->getComponent<G1_Pondro_Game>() : nullptr;
}

// The result page over the board, once it is there.
G1_Pondro_Gameover* resultPage(const G1_Pondro_Game& game) {
  for (const auto& child : game.node()->children()) {
    if (auto* page = child->getComponent<G1_Pondro_Gameover>(); page && child->activeInHierarchy()) return page;
  }
  return nullptr;
}

eng::Node* buttonWithCommand(eng::Node& root, const std::string& command) {
  if (auto* button = root.getComponent<eng::Button>(); button && button->command() == command) return &root;
  for (const auto& child : root.children()) {
    if (eng::Node* found = buttonWithCommand(*child, command)) return found;
  }
  return nullptr;
}

// Expects a tile that carries a G1_Pondro_LinkItem, whose n and m name the cell. With the cell at
// x 100, a tile at 101 counts as standing there and one at 101.5 as still sliding.
bool settled(const G1_Pondro_Game& game, const eng::Node& tile) {
  const auto* view = tile.getComponent<G1_Pondro_LinkItem>();
  const eng::Vec2 cell = game.getPoByConfig(view->n, view->m);
  const eng::Vec3 at = tile.localPosition();
  const float scale = tile.localScale().x;
  return scale >= kSmallest && scale <= kLargest && std::abs(at.x - cell.x) <= kOffCell &&
         std::abs(at.y - cell.y) <= kOffCell;
}

}  // namespace

void Autoplay::play(int levels, std::ostream& out) {
  levels_ = levels;
  out_ = &out;
}

void Autoplay::animate(const eng::Time& /*time*/) {
  if (!out_ || finished()) return;
  ++frame_;
  eng::World& world = eng::World::current();
  if (release_) {
    world.service<eng::Input>().pointerUp(kPointer, *release_);
    release_.reset();
    return;
  }
  G1_Pondro_Game* game = boardOf(world);
  if (!game || !boardCanStart(world) || game->levelRun().serial == 0) return;
  const G1_Pondro_Game::LevelRun& run = game->levelRun();
  if (run.serial != current_.serial)
    current_ = {run.serial, run.level, run.resumed, run.tilesAtStart, frame_, std::nullopt, false, false};
  if (G1_Pondro_Gameover* page = resultPage(*game)) {
    finishLevel(*game, *page);
    return;
  }
  if (game->isEnd) {
    // The win stopped the clock; the win page comes.
    if (!current_.ticksLeft) current_.ticksLeft = game->curTime;
    return;
  }
  if (game->isPlaying()) playBoard(*game);
}

bool Autoplay::boardCanStart(eng::World& world) {
  if (templatesChecked_ || !G1_Pondro_Pool::isInit || !G1_Pondro_Pool::config) return !failed_;
  // Asked now, before the board's own loads in a later frame: those find them loaded. A template
  // that does not load would leave the board waiting for ever, and the autoplay with it.
  templatesChecked_ = true;
  auto& resources = world.service<eng::Resources>();
  for (const auto& [kind, item] : *G1_Pondro_Pool::config) {
    const std::string path = G1_Pondro_Pool::baseSrc + item.path;
    if (item.nd) continue;
    eng::LoadResult loaded = resources.tryLoad(path, typeid(eng::Template));
    if (loaded.asset) continue;
    eng::Log::error("--autoplay cannot play: the board's template " + path + " " +
                    (loaded.problem.empty() ? std::string("is missing") : "does not load (" + loaded.problem + ")"));
    failed_ = true;
    return false;
  }
  return true;
}

namespace {

// The first pair of tiles that links, as the hint finds it, once both stand in their cells;
// none on a dead board (it reshuffles itself) or while a tile of the pair moves.
std::optional<std::pair<eng::Node*, eng::Node*>> settledLinkablePair(G1_Pondro_Game& game) {
  const Path pair = G1_Pondro_Link::checkHasLink(game.linkConfig);
  if (pair.size() < 2) return std::nullopt;
  eng::Node* first = game.getNdByIndex(pair[0][0], pair[0][1]);
  eng::Node* second = game.getNdByIndex(pair[1][0], pair[1][1]);
  if (!first || !second || !settled(game, *first) || !settled(game, *second)) return std::nullopt;
  return std::pair{first, second};
}

}  // namespace

std::optional<std::pair<eng::Node*, eng::Node*>> linkableTiles(eng::World& world) {
  G1_Pondro_Game* game = boardOf(world);
  if (!game || game->isEnd || !game->isPlaying() || resultPage(*game)) return std::nullopt;
  return settledLinkablePair(*game);
}

void Autoplay::playBoard(G1_Pondro_Game& game) {
  const auto pair = settledLinkablePair(game);
  if (!pair) return;
  auto [first, second] = *pair;
  G1_Pondro_LinkItem* selected = game.lastclick.get();
  eng::Node* next = first;
  if (selected && selected->node() == first) {
    next = second;
  } else if (selected && selected->node() != second) {
    next = selected->node();  // another tile is selected: take it back first
  }
  tap(*next);
}

void Autoplay::finishLevel(G1_Pondro_Game& game, G1_Pondro_Gameover& page) {
  // Once its appear animation is over the page has recorded the level and takes taps.
  if (page.isAnimating() || page.isClosing()) return;
  // The page stays up for many frames but is reported once. After the last level the way on is not
  // pressed, so that page stays.
  if (!current_.reported) {
    current_.reported = true;
    report(game, page.isWin);
    if (finished()) return;
  }
  if (current_.pressedOn) return;
  if (eng::Node* button = buttonWithCommand(*page.node(), page.isWin ? "continue" : "restart")) {
    current_.pressedOn = true;
    tap(*button);
  }
}

void Autoplay::report(G1_Pondro_Game& game, bool won) {
  // Two tiles make a pair: 96 at the start and 10 left give 43.
  const int32_t left = G1_Pondro_Link::getResidue(game.linkConfig);
  nlohmann::ordered_json line = {{"level", current_.level},
                                 {"result", won ? "won" : "failed"},
                                 {"resumed", current_.resumed},
                                 {"tilesAtStart", current_.tilesAtStart},
                                 {"pairs", (current_.tilesAtStart - left) / 2},
                                 {"stars", G1_Pondro_Global::curLevelStar},
                                 {"ticksLeft", won ? current_.ticksLeft.value_or(0) : 0},
                                 {"frames", frame_ - current_.startFrame}};
  *out_ << line.dump() << std::endl;
  ++played_;
}

void Autoplay::tap(eng::Node& node) {
  const eng::Vec3 centre = eng::RectTransform(node).worldPosition();
  // The point is kept, not the node, so the release lands where the press did even if the tile has
  // moved or gone by then.
  release_ = centre.xy();
  eng::World::current().service<eng::Input>().pointerDown(kPointer, *release_);
}

void startAutoplay(eng::World& world, int levels, std::ostream& out) { world.service<Autoplay>().play(levels, out); }

bool autoplayFinished(eng::World& world) { return world.service<Autoplay>().finished(); }

bool autoplayFailed(eng::World& world) { return world.service<Autoplay>().failed(); }
