#pragma once

#include <functional>

#include "engine/core/Math.h"

namespace eng {

// The size of the screen (the window, or the offscreen surface) in pixels. Screen coordinates
// have their origin at the bottom-left corner and y growing upwards, so a platform layer that
// receives window coordinates from the top flips y before passing them on.
class Screen {
 public:
  static constexpr int kDefaultWidth = 720;
  static constexpr int kDefaultHeight = 1280;

  static int width();
  static int height();
  static Vec2 size();
  // Set by the platform layer (and tests); sizes below one pixel are raised to one. The
  // listeners hear of every change.
  static void setSize(int width, int height);

  // Called after each change of size; returns an id for removeListener.
  static int addListener(std::function<void()> listener);
  static void removeListener(int id);
};

}  // namespace eng
