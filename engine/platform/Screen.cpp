/*
 * Keeps the screen size and tells listeners when it changes. setSize raises each side to at least
 * one pixel, stores the result and calls the listeners before it returns. The state is made on
 * first use, and a Statics reset restores the default size and drops all listeners.
 */
#include "engine/platform/Screen.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"

namespace eng {
namespace {

struct ScreenState {
  int width = Screen::kDefaultWidth;
  int height = Screen::kDefaultHeight;
  int nextListenerId = 1;
  std::vector<std::pair<int, std::function<void()>>> listeners;
};

ScreenState& state() {
  static ScreenState screen = [] {
    Statics::onReset([] { state() = ScreenState{}; });
    return ScreenState{};
  }();
  return screen;
}

}  // namespace

int Screen::width() { return state().width; }
int Screen::height() { return state().height; }
Vec2 Screen::size() { return {static_cast<float>(state().width), static_cast<float>(state().height)}; }

void Screen::setSize(int width, int height) {
  if (width < 1 || height < 1) {
    Log::warning("Screen: size " + std::to_string(width) + " x " + std::to_string(height) +
                 " is raised to at least one pixel a side");
  }
  ScreenState& screen = state();
  width = std::max(width, 1);
  height = std::max(height, 1);
  // Compared after the clamp: asking for 0 x 5 on a 1 x 5 screen warns but calls no listener.
  if (width == screen.width && height == screen.height) return;
  screen.width = width;
  screen.height = height;
  // A listener may add or remove listeners; the ones present at the change are told.
  auto listeners = screen.listeners;
  // Both sides are stored by now, so listeners read the new size. One removed during this round is
  // still called, from the copy.
  for (auto& [id, listener] : listeners) listener();
}

int Screen::addListener(std::function<void()> listener) {
  ScreenState& screen = state();
  // Ids count up and are not reused before a reset, so removing one twice does nothing.
  int id = screen.nextListenerId++;
  screen.listeners.emplace_back(id, std::move(listener));
  return id;
}

void Screen::removeListener(int id) {
  auto& listeners = state().listeners;
  std::erase_if(listeners, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace eng
