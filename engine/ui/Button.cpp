#include "engine/ui/Button.h"

namespace eng {

void Button::onPointerClick(const PointerEvent&) {
  if (isInteractable()) onClick.invoke();
}

}  // namespace eng
