#include "engine/ui/UiEvent.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace eng {

void reportListenerException(const char* event) {
  try {
    throw;
  } catch (const std::exception& error) {
    Log::error(std::string(event) + ": a listener threw: " + error.what());
  } catch (...) {
    Log::error(std::string(event) + ": a listener threw");
  }
}

}  // namespace eng
