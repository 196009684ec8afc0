#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "engine/core/Math.h"
#include "engine/core/OwnerLink.h"
#include "sdk/framework/TesmerSDK_PoolData.h"
#include "sdk/framework/TesmerSDK_Singletons.h"

namespace eng {
class Node;
}

// One coin flight: from and to (world positions), what runs when the last coin has arrived, and
// what runs as each one arrives (with the number arrived so far). With an `owner`, the object the
// callbacks reach into, they are not called once it is destroyed.
struct TesmerSDK_CoinAniNodeData {
  TesmerSDK_CoinAniNodeData(eng::Vec3 from, eng::Vec3 to, std::function<void()> onLast = nullptr,
                            std::function<void(int)> onEach = nullptr, const eng::Object* callbacksOwner = nullptr)
      : fromPos(from), toPos(to), callback(std::move(onLast)), stepCallback(std::move(onEach)), owner(callbacksOwner) {}

  eng::Vec3 fromPos;
  eng::Vec3 toPos;
  std::function<void()> callback;
  std::function<void(int)> stepCallback;
  eng::OwnerLink owner;
};

// The SDK's coin flight, on its persistent canvas: coins of the template "prefab/other/gold"
// (from a pool of 15 made up front) burst out from one point and fly to another, in one of two
// figures (TesmerSDK_GlobalValue::CoinType):
//   Spread           15 coins fan out in a ring, 24 degrees apart, then fly in one by one;
//   ScalToRandomPos  10 to 14 coins pop up on distinct cells of a 4 × 4 grid, bob and fly in.
// Coins wait inactive under this node between flights. A missing template is logged and loaded
// again at the next flight.
class TesmerSDK_CoinAniNode : public TesmerSDK_SingletonMonoAddToDontCanvas<TesmerSDK_CoinAniNode> {
 public:
  static constexpr const char* SHOW_COIN_ANI = "SHOW_COIN_ANI";
  static constexpr const char* kCoinTemplate = "prefab/other/gold";
  static constexpr int kPoolSize = 15;
  static constexpr int kSpreadCoins = 15;

  void showAni(const TesmerSDK_CoinAniNodeData& data);
  void SpreadShowAni(const TesmerSDK_CoinAniNodeData& data);
  void ScalToRandomPosShowAni(const TesmerSDK_CoinAniNodeData& data);
  // Loads the coin template and fills the pool, unless that is done.
  void SetPool();

  std::optional<TesmerSDK_PoolData> pool;
  bool smooth = false;  // the spread ring is round rather than ragged

  void bind(eng::Fields& fields) override;

 protected:
  void awake() override { SetPool(); }

 private:
  struct Flight;

  // A coin from the pool, under this node, drawn above its other children.
  eng::Node* takeCoin();
  // The point of world space in this node's space.
  eng::Vec3 toLocal(eng::Vec3 world) const;
  void arrive(eng::Node* coin, const std::shared_ptr<Flight>& flight);
};
