/*
 * Flies pooled coins from one world point to another and reports their arrivals. showAni() makes
 * sure the pool exists and picks a figure; the figure takes coins with takeCoin(), gives each its
 * own tween sequence and leaves it to arrive() to return the coin and count it. The sequences of
 * one call share a single Flight, which their completion handlers keep alive, so overlapping
 * flights do not mix their counts. Callers give world positions, while the tweens move coins in
 * this node's space, hence the toLocal() calls.
 */
#include "sdk/framework/TesmerSDK_CoinAniNode.h"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "sdk/framework/TesmerSDK_ResMgr.h"

namespace {

// Coins are drawn above whatever else the canvas holds at the lower indexes.
constexpr int kCoinSiblingIndex = 20;

float distance(eng::Vec3 a, eng::Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

}  // namespace

struct TesmerSDK_CoinAniNode::Flight {
  TesmerSDK_CoinAniNodeData data;
  int count;
  int arrived = 0;
};

void TesmerSDK_CoinAniNode::bind(eng::Fields& fields) { fields.value("smooth", smooth); }

void TesmerSDK_CoinAniNode::SetPool() {
  if (pool) return;
  auto source = TesmerSDK_ResMgr::GetInstance()->Load<eng::Template>(kCoinTemplate);
  if (!source) {
    eng::Log::warning(std::string("TesmerSDK_CoinAniNode: no coin template \"") + kCoinTemplate +
                      "\"; no coins fly until there is one");
    return;
  }
  pool.emplace(std::move(source));
  pool->Create(kPoolSize);
  for (auto& free : pool->poolList) {
    if (eng::Node* coin = free.get()) {
      coin->setParent(node());
      coin->setActive(false);
    }
  }
}

void TesmerSDK_CoinAniNode::showAni(const TesmerSDK_CoinAniNodeData& data) {
  SetPool();
  // Without a coin template the flight ends here, and neither callback runs.
  if (!pool) return;
  switch (TesmerSDK_GlobalValue::CoinType) {
    case TesmerSDK_CoinAniNodeType::ScalToRandomPos:
      ScalToRandomPosShowAni(data);
      break;
    case TesmerSDK_CoinAniNodeType::Spread:
      SpreadShowAni(data);
      break;
  }
}

eng::Node* TesmerSDK_CoinAniNode::takeCoin() {
  eng::Node* coin = pool ? pool->GetObj() : nullptr;
  if (!coin) return nullptr;
  coin->setParent(node());
  // The index counts among the children of the current parent, so the parent has to be set first.
  coin->setSiblingIndex(kCoinSiblingIndex);
  return coin;
}

eng::Vec3 TesmerSDK_CoinAniNode::toLocal(eng::Vec3 world) const {
  // A point that cannot be converted becomes this node's origin.
  eng::Vec2 local = eng::RectTransform(*node()).worldToLocal(world.xy()).value_or(eng::Vec2{});
  return {local.x, local.y, 0};
}

void TesmerSDK_CoinAniNode::arrive(eng::Node* coin, const std::shared_ptr<Flight>& flight) {
  // The coin goes back and is counted even when the callbacks' owner is gone; only the callbacks
  // are skipped then.
  if (pool) pool->PushObj(coin);
  ++flight->arrived;
  const TesmerSDK_CoinAniNodeData& data = flight->data;
  if (data.owner.lost()) return;
  if (data.stepCallback) data.stepCallback(flight->arrived);
  // For the last coin both callbacks run, the step first: with 15 coins, stepCallback(15) and then
  // callback().
  if (flight->arrived == flight->count && data.callback) data.callback();
}

void TesmerSDK_CoinAniNode::SpreadShowAni(const TesmerSDK_CoinAniNodeData& data) {
  auto flight = std::make_shared<Flight>(Flight{data, kSpreadCoins});
  auto& tweens = eng::Tweens::current();
  auto& random = eng::Random::cosmetic();
  const float scale = node()->localScale().x;
  const eng::Vec3 goal = toLocal(data.toPos);
  for (int i = 0; i < kSpreadCoins; ++i) {
    eng::Node* coin = takeCoin();
    if (!coin) return;
    eng::RectTransform(*coin).setWorldPosition(data.fromPos);
    coin->setLocalScale({1, 1, 1});
    // The division is a whole-number one: 360 / 15 gives 24, so coin 5 leaves at 120 degrees. A
    // coin count that does not divide 360 would leave an uneven gap in the ring.
    const float radians = static_cast<float>(360 / kSpreadCoins * i) * std::numbers::pi_v<float> / 180;
    const float radius = smooth ? scale * 120 : random.range(scale * 100, scale * 200);
    const eng::Vec3 spread = data.fromPos + eng::Vec3{std::cos(radians), std::sin(radians), 0} * radius;
    // The index term staggers the arrivals: coin 10, with 600 units to go, takes 0.15 + 0.6 =
    // 0.75, while coin 0 at the same distance takes 0.6.
    const float flyTime = 0.015f * static_cast<float>(i) + distance(spread, data.toPos) / 1000;
    // Held weakly, because the node may be destroyed before its sequence completes.
    eng::Weak<eng::Node> flying = coin;
    tweens.sequence()
        .append(tweens.move(coin, toLocal(spread), 0.3f).setEase(eng::Ease::OutSine))
        .append(tweens.move(coin, goal, flyTime).setEase(eng::Ease::InSine))
        .setOwner(this)
        .onComplete([this, flying, flight] { arrive(flying.get(), flight); });
  }
}

void TesmerSDK_CoinAniNode::ScalToRandomPosShowAni(const TesmerSDK_CoinAniNodeData& data) {
  auto& random = eng::Random::cosmetic();
  auto flight = std::make_shared<Flight>(Flight{data, random.range(10, 15)});
  auto& tweens = eng::Tweens::current();
  // Sixteen cells serve at most 14 coins, so taking a cell out for each coin never empties the
  // list.
  std::vector<std::pair<int, int>> cells;
  for (int gx = -2; gx <= 1; ++gx) {
    for (int gy = -2; gy <= 1; ++gy) cells.emplace_back(gx, gy);
  }
  const eng::Vec3 base = toLocal(data.fromPos);
  const eng::Vec3 goal = toLocal(data.toPos);
  for (int i = 0; i < flight->count; ++i) {
    const float rise = random.range(20.0f, 40.0f);
    eng::Node* coin = takeCoin();
    if (!coin) return;
    coin->setLocalScale({0, 0, 0});
    const size_t pick = static_cast<size_t>(random.range(0, static_cast<int>(cells.size())));
    const auto [gx, gy] = cells[pick];
    cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(pick));
    // The jitter runs from -10 to 9 against a spacing of 46, so coins in neighbouring cells start
    // at least 46 - 19 = 27 apart.
    const eng::Vec3 start{base.x + 46.0f * static_cast<float>(gx) + static_cast<float>(random.range(-10, 10)),
                          base.y + 46.0f * static_cast<float>(gy) + static_cast<float>(random.range(-10, 10)), 0};
    coin->setLocalPosition(start);
    const eng::Vec3 target{data.toPos.x, data.toPos.y, 0};
    // Reads the position set just above, so it has to follow setLocalPosition(). The distance is
    // measured in world space, unlike the tween's goal.
    const float flyDistance = distance(target, eng::RectTransform(*coin).worldPosition());
    const float bob = rise / 70;
    eng::Weak<eng::Node> flying = coin;
    // The growth and the relative rise are inserted at set times and may overlap; the appended
    // moves follow them. With a start height of 100 and a rise of 35, the coin goes up to 135,
    // down to 65 and then to the goal, each bob taking 35 / 70 = 0.5.
    tweens.sequence()
        .insert(random.range(0.0f, 0.5f), tweens.scale(coin, eng::Vec3{1, 1, 0}, 0.3f))
        .insert(0.3f, tweens.moveY(coin, rise, bob).setRelative())
        .append(tweens.moveY(coin, start.y - rise, bob))
        .append(tweens.move(coin, goal, bob + flyDistance / 1000))
        .setOwner(this)
        .onComplete([this, flying, flight] { arrive(flying.get(), flight); });
  }
}
