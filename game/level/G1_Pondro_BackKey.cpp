#include "game/level/G1_Pondro_BackKey.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/CommandHandler.h"
#include "engine/ui/Input.h"
#include "game/level/G1_Pondro_Global.h"
#include "game/meta/G1_Pondro_DiaBase.h"

namespace {

struct BackKey {
  eng::Component* screen = nullptr;  // the listener is bound to it: valid whenever the key arrives
  std::string dialog;
  std::function<void(eng::Node*)> opened;
  std::vector<eng::Weak<eng::Node>> layout;  // the canvas's children when the screen listened
  bool opening = false;                      // the screen's dialog is loading

  bool ownLayout(const eng::Node* child) const {
    return std::any_of(layout.begin(), layout.end(), [child](const auto& own) { return own.get() == child; });
  }

  // The front-most panel over the canvas: an active child added after the screen's layout whose
  // root handles commands. None when nothing is in front of the screen.
  eng::CommandHandler* frontPanel() const {
    const eng::Node& canvas = *screen->node();
    for (size_t i = canvas.childCount(); i-- > 0;) {
      eng::Node* child = canvas.child(i);
      if (!child->activeInHierarchy() || ownLayout(child)) continue;
      for (const auto& component : child->components()) {
        if (auto* panel = dynamic_cast<eng::CommandHandler*>(component.get())) return panel;
      }
    }
    return nullptr;
  }
};

void press(const std::shared_ptr<BackKey>& key) {
  if (G1_Pondro_DiaBase::anyOpen()) return;  // the top-most dialog takes the key itself
  if (eng::CommandHandler* panel = key->frontPanel()) {
    panel->btnCall("close");
    return;
  }
  if (key->opening) return;
  key->opening = true;
  G1_Pondro_Global::showUiPrefab(
      key->dialog, true,
      [key](eng::Node* node) {
        key->opening = false;
        if (key->opened) key->opened(node);
      },
      nullptr, key->screen);
}

}  // namespace

namespace G1_Pondro_BackKey {

void listen(eng::Component& screen, std::string dialog, std::function<void(eng::Node*)> opened) {
  auto key = std::make_shared<BackKey>();
  key->screen = &screen;
  key->dialog = std::move(dialog);
  key->opened = std::move(opened);
  const eng::Node& canvas = *screen.node();
  for (size_t i = 0; i < canvas.childCount(); ++i) key->layout.emplace_back(canvas.child(i));
  eng::World::current().service<eng::Input>().onUnfocusedKey.addListener(
      [key](eng::Key pressed) {
        if (pressed == eng::Key::Escape) press(key);
      },
      &screen);
}

}  // namespace G1_Pondro_BackKey
