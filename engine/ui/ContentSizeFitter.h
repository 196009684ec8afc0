#pragma once

#include "engine/ui/LayoutPass.h"

namespace eng {

// Whether a fitter leaves an axis of its rect alone or sizes it to the content.
enum class FitMode { Unconstrained, PreferredSize };

// Sizes its node's rect to the content on the axes asked for: a list that grows with its items
// (the preferred size of a layout group on the node), a label whose box follows its text. The
// rect grows or shrinks around its pivot, so a list pivoted at its top grows downwards. A layout
// group above that sizes this node has the last word.
class ContentSizeFitter final : public LayoutComponent {
 public:
  FitMode horizontalFit() const { return fit_[0]; }
  void setHorizontalFit(FitMode mode) { fit_[0] = mode; }
  FitMode verticalFit() const { return fit_[1]; }
  void setVerticalFit(FitMode mode) { fit_[1] = mode; }

  void layOutSelf(int axis) override;

  void bind(Fields& fields) override;

 private:
  FitMode fit_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

}  // namespace eng
