/*
 * Ties a board tile's picture to its code and filters its taps before they reach the controller's
 * handler. Making the tile wires its button to linkItemClick, and disabling it clears the cell
 * data for the next use.
 */
#include "game/level/G1_Pondro_LinkItem.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/meta/G1_Pondro_AlbumMgr.h"

namespace {

constexpr const char* kFrozenMarker = "linkFrozen";
constexpr const char* kCopyName = "copy";

}  // namespace

void G1_Pondro_LinkItem::bind(eng::Fields& fields) { fields.ref("icon", icon, eng::Required); }

void G1_Pondro_LinkItem::code(int32_t value) {
  _code = value;
  G1_Pondro_AlbumMgr::setLinkImage(icon.get(), value);
}

void G1_Pondro_LinkItem::awake() {
  node()->setLocalScale({1, 1, 1});
  valid = true;
  auto* button = node()->getComponent<eng::Button>();
  if (!button) button = &node()->addComponent<eng::Button>();
  button->onClick.addListener([this] { linkItemClick(); }, this);
}

void G1_Pondro_LinkItem::onDisable() {
  n = 0;
  m = 0;
  code(-1);
  id = -1;
}

void G1_Pondro_LinkItem::linkItemClick() {
  if (!valid) return;
  // The name is searched, not compared, so a marker with extra text around "linkFrozen" also
  // blocks the tap. Once the marker is destroyed the weak reference reads null and the tile
  // responds again.
  if (eng::Node* marker = propNd.get(); marker && marker->name().find(kFrozenMarker) != std::string::npos) return;
  if (node()->name() == kCopyName) return;
  if (linkItemClickFun) linkItemClickFun(this);
}
