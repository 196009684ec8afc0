/*
 * Turns a click on an interactable button into a call of the onClick listeners and then, if a
 * command is set, into one btnCall() on the closest active handler, searched from the button's own
 * node upwards.
 */
#include "engine/ui/Button.h"

#include "engine/core/Fields.h"
#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/CommandHandler.h"

namespace eng {

void Button::onPointerClick(const PointerEvent&) {
  if (!isInteractable()) return;
  onClick.invoke();
  // Looked at only after invoke(), since a listener may clear the command or destroy this button.
  if (command_.empty() || isDestroyed()) return;
  CommandHandler* handler = commandHandler();
  if (!handler) {
    Log::warning("Button " + node()->path() + ": no panel above takes the command '" + command_ + "'");
    return;
  }
  runGuarded([this] { return "btnCall(\"" + command_ + "\") from " + node()->path() + " failed"; },
             [&] { handler->btnCall(command_); });
}

CommandHandler* Button::commandHandler() const {
  for (Node* at = node(); at; at = at->parent()) {
    for (const auto& component : at->components()) {
      auto* handler = dynamic_cast<CommandHandler*>(component.get());
      if (handler && component->isActiveAndEnabled()) return handler;
    }
  }
  return nullptr;
}

void Button::bind(Fields& fields) {
  Selectable::bind(fields);
  fields.value("command", command_);
}

}  // namespace eng
