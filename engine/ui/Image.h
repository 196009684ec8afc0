#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

namespace eng {

class Sprite;

// How an Image covers its rect: the whole sprite, or the part that the fill amount reveals.
enum class ImageType { Simple, Filled };
// The direction a filled image grows in. The fill origin selects where it starts:
// Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial360 0 bottom, 1 right, 2 top, 3 left.
enum class FillMethod { Horizontal, Vertical, Radial360 };

// A sprite (or, without one, a plain rectangle of its colour) stretched over its node's rect and
// tinted by its colour.
class Image : public Graphic {
 public:
  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void setSprite(std::shared_ptr<Sprite> sprite) { Redraw::set(sprite_, std::move(sprite)); }

  ImageType type() const { return type_; }
  void setType(ImageType type) { Redraw::set(type_, type); }
  FillMethod fillMethod() const { return fillMethod_; }
  void setFillMethod(FillMethod method) { Redraw::set(fillMethod_, method); }
  int fillOrigin() const { return fillOrigin_; }
  void setFillOrigin(int origin) { Redraw::set(fillOrigin_, origin); }
  bool fillClockwise() const { return fillClockwise_; }
  void setFillClockwise(bool clockwise) { Redraw::set(fillClockwise_, clockwise); }
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float amount);  // clamped to 0..1

  // Sizes the rect to the sprite's pixels (the anchors collapse to anchorMin); no-op without one.
  void setNativeSize();

  // The visible part of the rect in the node's local space, as a polygon that is a triangle fan
  // around its first point (empty when nothing shows). The sprite maps linearly onto the rect,
  // so a point's texture coordinate is its position within the rect.
  std::vector<Vec2> visibleShape() const;

  void bind(Fields& fields) override;

 private:
  std::shared_ptr<Sprite> sprite_;
  ImageType type_ = ImageType::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  float fillAmount_ = 1;
};

}  // namespace eng
