/*
 * Static helpers with no state of their own: a weighted draw, and sizing, placing, fading, pooling
 * and ordering of UI nodes. Each call works straight on the nodes or table it is given, so results
 * depend only on the arguments, the engine's random source and the current scene tree. Null nodes
 * and graphics passed by pointer are mostly tolerated as a no-op or an empty result, while those
 * passed by reference must exist.
 */
#include "sdk/framework/TesmerSDK_OtherTool.h"

#include <algorithm>

#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

// Lays the weights end to end and returns the entry whose stretch holds the draw. Weights 1, 0, 3
// give a total of 4: a draw of 0.5 returns 0, a draw of 1 returns 2. Weights are expected to be
// non-negative, or the running sum would not rise. An empty table logs a warning and still returns
// 0, which is then no valid position.
int TesmerSDK_OtherTool::getChanceByRateTable(const std::vector<TesmerSDK_ChanceBase>& table) {
  if (table.empty()) eng::Log::warning("getChanceByRateTable: the table is empty");
  float total = 0;
  for (const auto& entry : table) total += entry.Chance;
  float draw = eng::Random::range(0.0f, total);
  float runningSum = 0;
  for (size_t i = 0; i < table.size(); ++i) {
    runningSum += table[i].Chance;
    // The strict comparison is what skips a zero weight: its sum equals the one before it, which
    // the draw has already reached.
    if (draw < runningSum) return static_cast<int>(i);
  }
  return 0;
}

eng::Vec3 TesmerSDK_OtherTool::relativeOtherPo(eng::Node& goal, const eng::Node& self, eng::Vec3 po) {
  eng::RectTransform goalSpace(goal);
  eng::Vec2 world = goalSpace.localToWorld(po.xy());
  // Only x and y pass through the full transforms. Depth is a plain offset, added from the goal
  // here and taken off the parent below, so scale does not affect it.
  float worldZ = goalSpace.worldPosition().z + po.z;
  eng::Node* parent = self.parent();
  // A node without a parent has world space as its local space.
  if (!parent) return {world.x, world.y, worldZ};
  eng::RectTransform parentSpace(*parent);
  auto local = parentSpace.worldToLocal(world);
  if (!local) {
    eng::Log::warning("relativeOtherPo: " + parent->path() + " is scaled to nothing; position kept");
    return self.localPosition();
  }
  return {local->x, local->y, worldZ - parentSpace.worldPosition().z};
}

std::string TesmerSDK_OtherTool::GetCurSceneName() { return eng::World::current().scenes().activeScene().name(); }

void TesmerSDK_OtherTool::setHOrW(eng::RectTransform rectTra, float H, float W) {
  eng::Vec2 size = rectTra.size();
  rectTra.setSize({W > 0 ? W : size.x, H > 0 ? H : size.y});
}

void TesmerSDK_OtherTool::setHOrW(eng::Node* tra, float H, float W) {
  if (tra) setHOrW(eng::RectTransform(*tra), H, W);
}

void TesmerSDK_OtherTool::setOpacity(eng::Graphic* gra, float opa) {
  if (!gra) return;
  eng::Color color = gra->color();
  color.a = opa;
  gra->setColor(color);
}

std::vector<eng::Node*> TesmerSDK_OtherTool::cloneItemsPool(const eng::Node* pre, eng::Node* pa, int num) {
  std::vector<eng::Node*> items;
  if (!pa) return items;
  size_t wanted = num > 0 ? static_cast<size_t>(num) : 0;
  // Runs over whichever is longer, the request or the existing children. With 5 children and num
  // 3, the last two are deactivated; with 3 children and num 5, two copies are added. A negative
  // num counts as 0. The bound is fixed before copying, so children added on the way do not extend
  // the loop.
  size_t end = std::max(wanted, pa->childCount());
  for (size_t i = 0; i < end; ++i) {
    eng::Node* child = pa->child(i);
    if (i >= wanted) {
      child->setActive(false);
    } else if (child) {
      child->setActive(true);
      items.push_back(child);
    } else if (pre) {
      items.push_back(eng::instantiate(*pre, pa));
    } else {
      eng::Log::warning("cloneItemsPool: no item to copy for " + pa->path());
      break;
    }
  }
  return items;
}

void TesmerSDK_OtherTool::SetSlib(std::vector<eng::Node*> list, bool isRightHigher, bool isDownHeigher) {
  std::erase(list, nullptr);
  // The cast drops the fraction towards zero, so y values of 0.9 and -0.9 share row 0. Comparing
  // whole numbers also keeps the ordering consistent, which the sort requires; a tolerance on
  // floats would not. Nodes with equal row and column keep their order in the list.
  auto row = [](const eng::Node* node) { return static_cast<int>(node->localPosition().y); };
  auto column = [](const eng::Node* node) { return static_cast<int>(node->localPosition().x); };
  std::stable_sort(list.begin(), list.end(), [&](const eng::Node* a, const eng::Node* b) {
    if (row(a) != row(b)) return isDownHeigher ? row(a) > row(b) : row(a) < row(b);
    return isRightHigher ? column(a) < column(b) : column(a) > column(b);
  });
  // Going upwards means each node is placed after those already set, so siblings end in sorted
  // order with the last drawn on top.
  for (size_t i = 0; i < list.size(); ++i) list[i]->setSiblingIndex(static_cast<int>(i));
}
