/*
 * Keeps a name from being delivered inside its own delivery and words the hub's log lines.
 * trigger() holds a Delivery on the stack around its listener loop, so delivering_ mirrors the
 * nesting of raises, while reportedNesting_ only grows, which limits the warning to one per name.
 */
#include "sdk/framework/TesmerSDK_EventCenter.h"

#include "engine/core/Log.h"

namespace {

bool holds(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

TesmerSDK_EventCenter::Delivery::Delivery(TesmerSDK_EventCenter& center, const std::string& name)
    : center_(center), entered_(!holds(center.delivering_, name)) {
  if (entered_) {
    center_.delivering_.push_back(name);
  } else if (!holds(center_.reportedNesting_, name)) {
    center_.reportedNesting_.push_back(name);
    eng::Log::warning("TesmerSDK_EventCenter: \"" + name +
                      "\" was raised again while it was being delivered; such nested raises are dropped (logged "
                      "once per event)");
  }
}

TesmerSDK_EventCenter::Delivery::~Delivery() {
  // Guards die in reverse order of construction, so the last entry is this one's; a guard that did
  // not enter pushed nothing and pops nothing.
  if (entered_) center_.delivering_.pop_back();
}

void TesmerSDK_EventCenter::warnPayloadMismatch(std::string_view name, const char* operation) {
  eng::Log::warning("TesmerSDK_EventCenter: \"" + std::string(name) + "\" was " + operation +
                    " with another payload type than its listeners take; ignored");
}

std::string TesmerSDK_EventCenter::listenerPlace(const std::string& name) {
  return "TesmerSDK_EventCenter: a listener of \"" + name + "\" failed";
}
