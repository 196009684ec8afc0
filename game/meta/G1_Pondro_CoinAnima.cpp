/*
 * Launches bursts of coins that pop up around one point and fly to another, reporting each landing
 * to the caller. persistent() finds or builds the canvas, playAnimaCall() turns two nodes into
 * world positions, and playAnima() takes coins from getItem() and gives each its own tween
 * sequence. Each sequence ends in land(), which makes the coin idle again and runs the callbacks.
 * The coins of one call share a Flight record, so overlapping calls draw on the same pool without
 * mixing their counts.
 */
#include "game/meta/G1_Pondro_CoinAnima.h"

#include <cmath>
#include <utility>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/OwnerLink.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

namespace {

// Coins are drawn above whatever else the canvas holds at the lower indexes.
constexpr int kCoinSiblingIndex = 20;
constexpr float kCellSpacing = 46;
constexpr float kBobSpeed = 70;       // units a second of the bob up and down
constexpr float kFlightSpeed = 1000;  // units a second of the flight to the goal

float distance(eng::Vec3 a, eng::Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// A missing node counts as the world origin, so playAnimaCall() still flies its coins when either
// end is null.
eng::Vec3 worldPosition(eng::Node* node) { return node ? eng::RectTransform(*node).worldPosition() : eng::Vec3{}; }

}  // namespace

// Kept alive by the completion callbacks of its coins, so it lasts as long as one of them can
// still land.
struct G1_Pondro_CoinAnima::Flight {
  Arrival step;
  Arrival finish;
  eng::OwnerLink owner;
  int count = 0;
  int arrived = 0;
};

void G1_Pondro_CoinAnima::bind(eng::Fields& fields) { fields.asset("coinItem", coinItem); }

G1_Pondro_CoinAnima* G1_Pondro_CoinAnima::persistent() {
  eng::World& world = eng::World::current();
  if (eng::Node* canvas = world.find(kCanvasPath)) {
    // The lookup goes by path, so it depends on the root bearing the name that is set below.
    if (auto* flight = canvas->getComponent<G1_Pondro_CoinAnima>()) return flight;
  }
  auto source = world.service<eng::Resources>().load<eng::Template>(kTemplate);
  eng::Node* root = source ? source->instantiate(nullptr) : nullptr;
  eng::Node* canvas = root ? root->find("Canvas2") : nullptr;
  auto* flight = canvas ? canvas->getComponent<G1_Pondro_CoinAnima>() : nullptr;
  if (!flight) {
    eng::Log::warning(std::string("G1_Pondro_CoinAnima: the template ") + kTemplate +
                      " gives no flight on Canvas2; no coins fly");
    // The half-usable copy is removed, otherwise each further request would leave another one
    // behind.
    if (root) root->destroy();
    return nullptr;
  }
  // The new name makes the canvas match kCanvasPath, so the next call finds this copy instead of
  // making a second.
  root->setName("G1_Pondro_CoinAnima");
  root->dontDestroyOnLoad();
  return flight;
}

void G1_Pondro_CoinAnima::start() {
  wrap();
  // Only a holder without a parent of its own is kept across scenes; one nested deeper is left to
  // its parents.
  if (eng::Node* holder = node()->parent(); holder && !holder->parent()) holder->dontDestroyOnLoad();
}

eng::Node* G1_Pondro_CoinAnima::wrap() {
  // Looked up again whenever the cached node is gone; without a "wrap" child the coins are made
  // under this node itself.
  if (!parent) parent = node()->find("wrap");
  return parent ? parent.get() : node();
}

eng::Node* G1_Pondro_CoinAnima::getItem() {
  // Inactive means idle. Activating the coin here reserves it, so the next call in the same burst
  // cannot hand it out again.
  for (const auto& coin : pool) {
    if (coin && !coin->activeSelf()) {
      coin->setActive(true);
      return coin.get();
    }
  }
  if (!coinItem) {
    eng::Log::warning("G1_Pondro_CoinAnima: no coinItem template; no coins fly");
    return nullptr;
  }
  // Entries of destroyed coins are dropped only when the pool is about to grow; the search above
  // just skips them.
  std::erase_if(pool, [](const eng::Weak<eng::Node>& coin) { return !coin; });
  eng::Node* coin = coinItem->instantiate(wrap());
  coin->setLocalPosition({0, 0, 0});
  coin->setLocalScale({1, 1, 1});
  pool.emplace_back(coin);
  return coin;
}

void G1_Pondro_CoinAnima::playAnimaCall(eng::Node* from, eng::Node* to, Arrival step, Arrival finish,
                                        const eng::Object* owner) {
  playAnima(worldPosition(from), worldPosition(to), std::move(step), std::move(finish), owner);
}

void G1_Pondro_CoinAnima::playAnima(eng::Vec3 from, eng::Vec3 to, Arrival step, Arrival finish,
                                    const eng::Object* owner) {
  auto& random = eng::Random::cosmetic();
  // The upper bound is exclusive, giving 10 to 14 coins. The 16 cells below therefore never run
  // out, though each coin removes one.
  auto flight = std::make_shared<Flight>(Flight{std::move(step), std::move(finish), owner, random.range(10, 15)});
  std::vector<std::pair<int, int>> cells;
  for (int gx = -2; gx <= 1; ++gx) {
    for (int gy = -2; gy <= 1; ++gy) cells.emplace_back(gx, gy);
  }
  eng::RectTransform space(*node());
  const eng::Vec2 base = space.worldToLocal(from.xy()).value_or(eng::Vec2{});
  const eng::Vec2 goal = space.worldToLocal(to.xy()).value_or(eng::Vec2{});
  auto& tweens = eng::Tweens::current();
  for (int i = 0; i < flight->count; ++i) {
    const float rise = random.range(20.0f, 40.0f);
    eng::Node* coin = getItem();
    if (!coin) return;
    coin->setParent(node());
    coin->setSiblingIndex(kCoinSiblingIndex);
    // A reused coin still has the size and place of its last flight, so both are reset before it
    // pops up from nothing.
    coin->setLocalScale({0, 0, 0});
    const size_t pick = static_cast<size_t>(random.range(0, static_cast<int>(cells.size())));
    const auto [gx, gy] = cells[pick];
    cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(pick));
    // Cell (-2, 1) lies 92 units left of the base and 46 above it, before a jitter of at most 10
    // units that keeps neighbouring cells apart.
    const eng::Vec3 start{base.x + kCellSpacing * static_cast<float>(gx) + static_cast<float>(random.range(-10, 10)),
                          base.y + kCellSpacing * static_cast<float>(gy) + static_cast<float>(random.range(-10, 10)),
                          0};
    coin->setLocalPosition(start);
    const float flyDistance = distance({to.x, to.y, 0}, eng::RectTransform(*coin).worldPosition());
    const float bob = rise / kBobSpeed;
    eng::Weak<eng::Node> flying = coin;
    // The first bob leg is relative and the second absolute: with start.y 100 and rise 35, the
    // coin goes to 135 in 0.5 s, then to 65 in another 0.5 s. With 800 units to fly, the last leg
    // takes 0.5 + 0.8 = 1.3 s.
    tweens.sequence()
        .insert(random.range(0.0f, 0.5f), tweens.scale(coin, eng::Vec3{1.2f, 1.2f, 0}, 0.3f))
        .insert(0.3f, tweens.moveY(coin, rise, bob).setRelative())
        .append(tweens.moveY(coin, start.y - rise, bob))
        .append(tweens.move(coin, {goal.x, goal.y, 0}, bob + flyDistance / kFlightSpeed))
        .setOwner(this)
        .onComplete([this, flying, flight] { land(flying.get(), flight); });
  }
}

void G1_Pondro_CoinAnima::land(eng::Node* coin, const std::shared_ptr<Flight>& flight) {
  if (coin) coin->setActive(false);
  // Counted even when the coin's node is gone, so the total can still reach count. With 12 coins,
  // step receives 1 to 12 and finish receives 12.
  ++flight->arrived;
  if (flight->owner.lost()) return;
  const auto arrived = static_cast<float>(flight->arrived);
  if (flight->step) flight->step(arrived);
  if (flight->arrived == flight->count && flight->finish) flight->finish(arrived);
}
