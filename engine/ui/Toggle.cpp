/*
 * Flips an on/off value on a tap and mirrors it in two optional looks, while a group keeps its
 * members exclusive. Taps and both setters run through set(), which checks the group's rule,
 * stores the value, updates the looks, has the group turn the others off and only then raises the
 * toggle's own event. The group holds plain pointers to its members, so joining in onEnable and
 * leaving in onDisable must stay paired.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace eng {

void Toggle::setOnGraphic(Node* look) {
  onGraphic_ = look;
  showState();
}

void Toggle::setOffGraphic(Node* look) {
  offGraphic_ = look;
  showState();
}

void Toggle::setGroup(ToggleGroup* group) {
  if (group_.get() == group) return;
  // Only an enabled toggle is in a group's list, so a disabled one just stores the new group here
  // and joins it in onEnable.
  bool taking = isActiveAndEnabled();
  if (ToggleGroup* previous = group_.get(); previous && taking) previous->leave(*this);
  group_ = group;
  if (group && taking) group->join(*this);
}

void Toggle::onPointerClick(const PointerEvent&) {
  if (isInteractable()) setIsOn(!isOn_);
}

void Toggle::bind(Fields& fields) {
  Selectable::bind(fields);
  fields.value("isOn", isOn_);
  fields.ref("onGraphic", onGraphic_);
  fields.ref("offGraphic", offGraphic_);
  fields.ref("group", group_);
}

void Toggle::onEnable() {
  Selectable::onEnable();
  if (ToggleGroup* group = group_.get()) group->join(*this);
  showState();
}

void Toggle::onDisable() {
  if (ToggleGroup* group = group_.get()) group->leave(*this);
  Selectable::onDisable();
}

void Toggle::set(bool on, bool notify) {
  if (on == isOn_) return;
  ToggleGroup* group = activeGroup();
  if (!on && group && !group->allowSwitchOff()) return;
  // The value is stored before any listener runs, so a listener that reads isOn() sees the new
  // one.
  isOn_ = on;
  showState();
  if (on && group) group->turnOthersOff(*this, notify);
  if (notify) onValueChanged.invoke(on);
}

ToggleGroup* Toggle::activeGroup() const {
  ToggleGroup* group = group_.get();
  return group && group->isActiveAndEnabled() && isActiveAndEnabled() ? group : nullptr;
}

void Toggle::showState() {
  if (Node* look = onGraphic_.get(); look && canShow(look)) look->setActive(isOn_);
  if (Node* look = offGraphic_.get(); look && canShow(look)) look->setActive(!isOn_);
}

bool Toggle::canShow(const Node* look) const {
  for (const Node* at = node(); at; at = at->parent()) {
    if (at == look) {
      Log::warning("Toggle on \"" + node()->name() + "\": its look \"" + look->name() +
                   "\" holds the toggle itself and is not hidden");
      return false;
    }
  }
  return true;
}

Toggle* ToggleGroup::activeToggle() const {
  auto found = std::find_if(toggles_.begin(), toggles_.end(), [](const Toggle* toggle) { return toggle->isOn(); });
  return found == toggles_.end() ? nullptr : *found;
}

void ToggleGroup::bind(Fields& fields) { fields.value("allowSwitchOff", allowSwitchOff_); }

void ToggleGroup::onEnable() {
  // Toggles that joined while the group was disabled were not checked against each other, so
  // several can be on here.
  if (Toggle* first = activeToggle()) turnOthersOff(*first, false);
}

void ToggleGroup::join(Toggle& toggle) {
  if (std::find(toggles_.begin(), toggles_.end(), &toggle) == toggles_.end()) toggles_.push_back(&toggle);
  if (toggle.isOn() && isActiveAndEnabled()) turnOthersOff(toggle, false);
}

void ToggleGroup::leave(Toggle& toggle) { std::erase(toggles_, &toggle); }

void ToggleGroup::turnOthersOff(const Toggle& keep, bool notify) {
  // A listener may change the group; work on a copy and skip whoever left meanwhile.
  std::vector<Weak<Toggle>> others;
  for (Toggle* toggle : toggles_) {
    if (toggle != &keep && toggle->isOn()) others.emplace_back(toggle);
  }
  for (const Weak<Toggle>& handle : others) {
    Toggle* toggle = handle.get();
    if (!toggle || !toggle->isOn_ || std::find(toggles_.begin(), toggles_.end(), toggle) == toggles_.end()) continue;
    // Writes the field directly, since set(false) would be refused when the group does not allow
    // switching off.
    toggle->isOn_ = false;
    toggle->showState();
    if (notify) toggle->onValueChanged.invoke(false);
  }
}

}  // namespace eng
