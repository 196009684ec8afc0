#pragma once

#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace eng {

// Calls its onClick listeners when a press on it is released over it, while it is interactable;
// shows its pressed and disabled looks as every Selectable does.
class Button : public Selectable, public ClickHandler {
 public:
  UiEvent<> onClick{"Button.onClick"};

  void onPointerClick(const PointerEvent& event) override;
};

}  // namespace eng
