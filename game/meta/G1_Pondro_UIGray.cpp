#include "game/meta/G1_Pondro_UIGray.h"

#include "engine/core/Node.h"
#include "engine/ui/Graphic.h"

namespace {

// The tint of the greyed-out look. It is the graphics' state tint, which their button leaves
// alone while it is disabled.
const eng::Color kGrayTint{0.55f, 0.55f, 0.55f, 1};

void tintGraphics(const eng::Node& node, eng::Color tint) {
  for (eng::Graphic* graphic : node.getComponents<eng::Graphic>()) graphic->setTint(tint);
}

}  // namespace

void G1_Pondro_UIGray::onEnable() { tintGraphics(*node(), kGrayTint); }

void G1_Pondro_UIGray::onDisable() { tintGraphics(*node(), eng::Color::white()); }
