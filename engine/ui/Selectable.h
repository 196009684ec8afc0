#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"

namespace eng {

// Base of the controls a player operates (buttons, input fields): an interactable flag and the
// graphic that shows the control.
class Selectable : public Component {
 public:
  bool interactable() const { return interactable_; }
  void setInteractable(bool interactable) { interactable_ = interactable; }
  // Interactable, enabled in an active node, and allowed by every CanvasGroup above it.
  bool isInteractable() const;

  // The graphic that shows the control; the node's own graphic when none is set.
  Graphic* targetGraphic() const;
  void setTargetGraphic(Graphic* graphic) { targetGraphic_ = graphic; }

  void bind(Fields& fields) override;

 protected:
  Selectable() = default;

 private:
  bool interactable_ = true;
  Weak<Graphic> targetGraphic_;
};

}  // namespace eng
