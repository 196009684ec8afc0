#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Component.h"

namespace eng {
class Image;
}  // namespace eng

// The view of one tile of the board (the pool's kind "linkItem"): its cell, the id of its cell
// record, its picture code and whether it can still be tapped. The level controller places it,
// sets its code and hands it the tap handler; a tap on it reaches that handler unless the tile
// has been cleared or is frozen by a prop marker.
class G1_Pondro_LinkItem : public eng::Component {
 public:
  int32_t n = 0;    // row of its cell, ring included
  int32_t m = 0;    // column of its cell, ring included
  int32_t id = -1;  // the id of its cell record
  int32_t _code = -1;
  bool valid = true;                                          // false from the moment the tile is cleared
  eng::Weak<eng::Node> propNd;                                // a prop marker attached to the tile, if any
  std::function<void(G1_Pondro_LinkItem*)> linkItemClickFun;  // set by the level controller
  eng::Weak<eng::Image> icon;                                 // the picture

  int32_t code() const { return _code; }
  // Stores the code and shows its picture (a cleared cell's −1 leaves the picture as it is).
  void code(int32_t value);

  // The tap: handed to linkItemClickFun unless the tile is cleared, frozen ("linkFrozen" marker)
  // or a copy.
  void linkItemClick();

  void bind(eng::Fields& fields) override;

 protected:
  // A new tile: full size, tappable, its button calling linkItemClick. Done when the tile is
  // made rather than when it first updates, so that the pop-in the controller starts in the same
  // frame is not undone.
  void awake() override;
  // Back in the pool: no cell, no code, no id.
  void onDisable() override;
};
