/*
 * Builds the log message for a listener's exception, with the event's name in front.
 */
#include "engine/ui/UiEvent.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace eng {

void reportListenerException(const char* event) { Log::currentException(std::string(event) + ": a listener threw"); }

}  // namespace eng
