#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace eng {

class ToggleGroup;

// An on/off control (a switch, a check box, one choice of several). A tap flips it while it is
// interactable. Its looks are two nodes, either optional: onGraphic is active exactly while it is
// on (a check mark, a switch's "on" picture) and offGraphic exactly while it is off. A look that
// is the toggle's own node or one above it is refused with a log line, since hiding it would
// hide the toggle itself.
//
// In a group (the `group` field) at most one toggle is on: turning one on turns the others off.
// A toggle takes part in its group while it is enabled in an active node; one that joins while
// on turns the others off silently.
class Toggle : public Selectable, public ClickHandler {
 public:
  bool isOn() const { return isOn_; }
  // Raises onValueChanged when the value changes (the group's other toggles that turn off raise
  // theirs first). A group that does not allow switching off keeps its on toggle on.
  void setIsOn(bool on) { set(on, true); }
  // The same without any onValueChanged, for showing a stored setting.
  void setIsOnWithoutNotify(bool on) { set(on, false); }

  Node* onGraphic() const { return onGraphic_.get(); }
  void setOnGraphic(Node* look);
  Node* offGraphic() const { return offGraphic_.get(); }
  void setOffGraphic(Node* look);

  ToggleGroup* group() const { return group_.get(); }
  void setGroup(ToggleGroup* group);

  UiEvent<bool> onValueChanged{"Toggle.onValueChanged"};

  void onPointerClick(const PointerEvent& event) override;

  void bind(Fields& fields) override;

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class ToggleGroup;

  void set(bool on, bool notify);
  // The group, when its rules apply now: both it and this toggle are enabled in active nodes.
  ToggleGroup* activeGroup() const;
  void showState();
  bool canShow(const Node* look) const;

  bool isOn_ = false;
  Weak<Node> onGraphic_;
  Weak<Node> offGraphic_;
  Weak<ToggleGroup> group_;
};

// Keeps at most one of its toggles on (the levels of a setting). With allowSwitchOff false, the
// default, tapping the toggle that is on leaves it on, so one choice always stays made once a
// toggle has been turned on; the group never turns one on by itself.
class ToggleGroup : public Component {
 public:
  bool allowSwitchOff() const { return allowSwitchOff_; }
  void setAllowSwitchOff(bool allow) { allowSwitchOff_ = allow; }

  // The toggles taking part, in the order they joined.
  const std::vector<Toggle*>& toggles() const { return toggles_; }
  // The toggle that is on; null when none is.
  Toggle* activeToggle() const;

  void bind(Fields& fields) override;

 protected:
  // A group enabled with several toggles on keeps the first of them on.
  void onEnable() override;

 private:
  friend class Toggle;

  void join(Toggle& toggle);
  void leave(Toggle& toggle);
  void turnOthersOff(const Toggle& keep, bool notify);

  bool allowSwitchOff_ = false;
  std::vector<Toggle*> toggles_;  // each leaves before it is disabled or destroyed
};

}  // namespace eng
