#include "engine/ui/Selectable.h"

#include "engine/core/Fields.h"
#include "engine/ui/CanvasGroup.h"

namespace eng {

bool Selectable::isInteractable() const {
  return interactable_ && isActiveAndEnabled() && CanvasGroup::allowsInteraction(*node());
}

Graphic* Selectable::targetGraphic() const {
  if (Graphic* graphic = targetGraphic_.get()) return graphic;
  return getComponent<Graphic>();
}

void Selectable::bind(Fields& fields) {
  fields.value("interactable", interactable_);
  fields.ref("targetGraphic", targetGraphic_);
}

}  // namespace eng
