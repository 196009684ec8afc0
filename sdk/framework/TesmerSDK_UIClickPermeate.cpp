#include "sdk/framework/TesmerSDK_UIClickPermeate.h"

#include <algorithm>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Guarded.h"
#include "engine/core/Node.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Raycast.h"

namespace {

// The control that would take a click on `node`: the first enabled click handler on it or on
// its nearest ancestor, as the input finds it.
eng::Component* clickTargetOf(eng::Node* node) {
  for (; node; node = node->parent()) {
    for (const auto& component : node->components()) {
      if (component->isActiveAndEnabled() && dynamic_cast<eng::ClickHandler*>(component.get())) {
        return component.get();
      }
    }
  }
  return nullptr;
}

}  // namespace

void TesmerSDK_UIClickPermeate::bind(eng::Fields& fields) {
  fields.value("isPermeateAll", isPermeateAll);
  fields.value("permeateNum", permeateNum);
}

void TesmerSDK_UIClickPermeate::onPointerDown(const eng::PointerEvent& event) {
  // Held weakly: a click may take down what lies further below.
  std::vector<eng::Weak<eng::Graphic>> under;
  for (eng::Graphic* graphic : eng::raycastAll(event.position)) under.emplace_back(graphic);
  if (under.empty()) return;
  // The front-most element took the press, and takes its own click on the release.
  std::vector<eng::Weak<eng::Component>> clicked{clickTargetOf(under.front()->node())};
  int delivered = 0;
  for (size_t i = 1; i < under.size(); ++i) {
    if (!isPermeateAll && delivered >= permeateNum) break;
    eng::Graphic* element = under[i].get();
    eng::Component* target = element ? clickTargetOf(element->node()) : nullptr;
    if (!target || std::find(clicked.begin(), clicked.end(), target) != clicked.end()) continue;
    clicked.emplace_back(target);
    ++delivered;
    eng::runGuarded("TesmerSDK_UIClickPermeate: a click handler threw",
                    [&] { dynamic_cast<eng::ClickHandler*>(target)->onPointerClick(event); });
  }
}
