#pragma once

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace eng {
class Graphic;
class Node;
class RectTransform;
}  // namespace eng

// One weighted choice: the caller's identifier and its weight.
struct TesmerSDK_ChanceBase {
  TesmerSDK_ChanceBase(int choice, float weight) : ind(choice), Chance(weight) {}
  int ind;
  float Chance;
};

// Small helpers: shuffling, weighted choice, and UI sizing, placing and ordering.
class TesmerSDK_OtherTool {
 public:
  // Shuffles an array or list in place (every position swaps with a uniformly drawn one) and
  // returns it.
  template <class List>
  static List& RandomList(List& list) {
    using std::swap;
    auto count = static_cast<int>(std::size(list));
    for (int i = 0; i < count; ++i) swap(list[i], list[eng::Random::range(0, count)]);
    return list;
  }

  // The position in `table` of a choice drawn by weight. A weight of 0 is never drawn, except
  // for the first entry, which also answers the draw that lands on the very end of the range.
  static int getChanceByRateTable(const std::vector<TesmerSDK_ChanceBase>& table);

  // Where `self` must stand, in its parent's space, to sit on the point `po` of `goal`'s space.
  static eng::Vec3 relativeOtherPo(eng::Node& goal, const eng::Node& self, eng::Vec3 po);
  static std::string GetCurSceneName();

  // Sets the height and/or the width of a rectangle; a value of 0 or below keeps that side.
  static void setHOrW(eng::RectTransform rectTra, float H = -1, float W = -1);
  static void setHOrW(eng::Node* tra, float H = -1, float W = -1);
  // The graphic's colour with `opa` (0 to 1) as its alpha.
  static void setOpacity(eng::Graphic* gra, float opa);

  // The first `num` children of `pa`, active, with copies of `pre` added where children are
  // missing; the children past them are deactivated.
  static std::vector<eng::Node*> cloneItemsPool(const eng::Node* pre, eng::Node* pa, int num);
  // Orders the nodes' drawing by position, rows by whole-number local y and within a row by
  // whole-number local x: with both flags set, lower rows and nodes further right come on top.
  static void SetSlib(std::vector<eng::Node*> list, bool isRightHigher, bool isDownHeigher);
};
