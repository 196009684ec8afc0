#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Redraw.h"

namespace eng {

// The root of a UI tree, drawn over the screen. A root canvas (one with no canvas above it)
// drives its node: the rectangle covers the screen at the canvas scale, so one canvas unit is
// scaleFactor() screen pixels, and it follows every change of the screen size. A canvas below
// another is part of that one's tree: it neither moves its node nor sorts on its own.
class Canvas : public Component {
 public:
  // Canvases draw in ascending order (ties in the order they were enabled); raycasts ask the
  // front-most first.
  int sortingOrder() const { return sortingOrder_; }
  void setSortingOrder(int order) { Redraw::set(sortingOrder_, order); }

  bool isRootCanvas() const;
  // Screen pixels per canvas unit: from an enabled CanvasScaler on the node, otherwise 1.
  float scaleFactor() const;
  // Lays a root canvas's node over the screen; the engine calls it on enable, on screen changes
  // and when the scaler changes.
  void fitToScreen();

  // The enabled root canvases in the world, back to front.
  static std::vector<Canvas*> rootCanvasesInDrawOrder();

  void bind(Fields& fields) override;

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  int sortingOrder_ = 0;
  int screenListener_ = 0;
  uint64_t enableOrder_ = 0;
};

// Scales a canvas with the screen size: the canvas keeps the reference resolution's width, its
// height, or a blend of the two (on a logarithmic scale), as matchWidthOrHeight goes from 0 to 1.
class CanvasScaler : public Component {
 public:
  Vec2 referenceResolution() const { return referenceResolution_; }
  void setReferenceResolution(Vec2 resolution);
  float matchWidthOrHeight() const { return matchWidthOrHeight_; }
  void setMatchWidthOrHeight(float match);  // clamped to 0..1

  float scaleFactorFor(Vec2 screenSize) const;

  void bind(Fields& fields) override;

 protected:
  void onEnable() override { refitCanvas(); }
  void onDisable() override { refitCanvas(); }

 private:
  void refitCanvas();

  Vec2 referenceResolution_{720, 1280};
  float matchWidthOrHeight_ = 0;
};

}  // namespace eng
