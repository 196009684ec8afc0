#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {
class Template;
}  // namespace eng

// The game's coin flight, on its own canvas "G1_Pondro_CoinAnima/Canvas2", which is kept across
// scenes: 10 to 14 coins pop up on distinct cells of a 4 × 4 grid around the start, bob and fly
// to the goal one after another. Coins are made from `coinItem` as needed and reused once they
// have landed (they wait inactive under the child "wrap").
class G1_Pondro_CoinAnima : public eng::Component {
 public:
  // A callback of a flight, with the number of coins arrived.
  using Arrival = std::function<void(float)>;

  static constexpr const char* kCanvasPath = "G1_Pondro_CoinAnima/Canvas2";
  // The template of the canvas, made on first need.
  static constexpr const char* kTemplate = "G1_Pondro/prefab/other/coinAnima";

  std::shared_ptr<eng::Template> coinItem;  // one flying coin
  std::vector<eng::Weak<eng::Node>> pool;   // the coins made so far
  eng::Weak<eng::Node> parent;              // "wrap", where coins wait

  // The flight on the persistent canvas, made from its template the first time it is asked for;
  // null, with a log line, when the template cannot be had.
  static G1_Pondro_CoinAnima* persistent();

  // Flies coins from where node `from` stands to where node `to` stands (world positions).
  void playAnimaCall(eng::Node* from, eng::Node* to, Arrival step, Arrival finish, const eng::Object* owner = nullptr);
  // Flies coins between two world positions. `step` is called as each coin lands and `finish`
  // once, after the last; with an `owner`, neither is called once it is destroyed.
  void playAnima(eng::Vec3 from, eng::Vec3 to, Arrival step, Arrival finish, const eng::Object* owner = nullptr);
  // An idle coin, active, or a new one under "wrap" at its origin, scale 1; null without a
  // coin template (logged).
  eng::Node* getItem();

  void bind(eng::Fields& fields) override;

 protected:
  void start() override;

 private:
  struct Flight;
  eng::Node* wrap();
  void land(eng::Node* coin, const std::shared_ptr<Flight>& flight);
};
