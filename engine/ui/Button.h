#pragma once

#include <string>

#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace eng {

class CommandHandler;

// Calls its onClick listeners when a press on it is released over it, while it is interactable;
// shows its pressed and disabled looks as every Selectable does. A button with a `command` then
// also hands it to the nearest enabled CommandHandler on its node or above (its panel).
class Button : public Selectable, public ClickHandler {
 public:
  UiEvent<> onClick{"Button.onClick"};

  const std::string& command() const { return command_; }
  void setCommand(std::string command) { command_ = std::move(command); }

  void onPointerClick(const PointerEvent& event) override;
  void bind(Fields& fields) override;

 private:
  CommandHandler* commandHandler() const;

  std::string command_;
};

}  // namespace eng
