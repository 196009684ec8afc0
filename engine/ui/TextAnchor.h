#pragma once

namespace eng {

// One of nine places in a rect, row by row from the upper left: where a label's lines sit, or
// where a layout group puts its children.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

}  // namespace eng
