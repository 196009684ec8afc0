/*
 * Gives each object its instance id from a process-wide counter that a statics reset returns to 1.
 */
#include "engine/core/Object.h"

#include "engine/core/Statics.h"

namespace eng {
namespace {

int& nextInstanceId() {
  static int next = [] {
    Statics::onReset([] { nextInstanceId() = 1; });
    return 1;
  }();
  return next;
}

}  // namespace

Object::Object() : instanceId_(nextInstanceId()++) {}

}  // namespace eng
