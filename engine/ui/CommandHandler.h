#pragma once

#include <string>

namespace eng {

// A panel that takes the commands of its buttons: every Button below it whose `command` is set
// calls btnCall with that text when clicked ("enterGame", "get", "double" …), so a template
// wires its buttons by naming their commands and the panel handles them in one place.
class CommandHandler {
 public:
  virtual ~CommandHandler() = default;
  virtual void btnCall(const std::string& type) = 0;
};

}  // namespace eng
