#include "engine/core/Statics.h"

#include <vector>

namespace eng {
namespace {

std::vector<std::function<void()>>& resets() {
  static std::vector<std::function<void()>> list;
  return list;
}

}  // namespace

void Statics::onReset(std::function<void()> reset) { resets().push_back(std::move(reset)); }

void Statics::resetAll() {
  auto& list = resets();
  // A reset may register another one (a singleton touched by a reset), which may reallocate
  // the list: walk by index and call a copy.
  for (size_t i = list.size(); i-- > 0;) {
    auto reset = list[i];
    reset();
  }
}

}  // namespace eng
