#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/assets/Sprite.h"
#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/ui/FieldChecks.h"
#include "engine/ui/RectTransform.h"

namespace eng {
namespace {

constexpr float kDegrees = std::numbers::pi_v<float> / 180;

// The point where a ray from the centre at `degrees` leaves the rect. Angles are measured with
// the rect seen as a unit square, so each corner sits at 45° + k·90° whatever the aspect: a
// quarter of the fill always reaches the next corner.
Vec2 edgePoint(const Rect& rect, float degrees) {
  float x = std::cos(degrees * kDegrees);
  float y = std::sin(degrees * kDegrees);
  float reach = 0.5f / std::max(std::abs(x), std::abs(y));
  return {rect.min.x + rect.size.x * (0.5f + x * reach), rect.min.y + rect.size.y * (0.5f + y * reach)};
}

std::vector<Vec2> radialShape(const Rect& rect, float amount, int origin, bool clockwise) {
  // Origins 0..3 start at the bottom, right, top and left edge.
  float start = -90.0f + 90.0f * static_cast<float>(((origin % 4) + 4) % 4);
  float sweep = 360.0f * amount * (clockwise ? -1.0f : 1.0f);
  std::vector<Vec2> shape{rect.center(), edgePoint(rect, start)};
  // Every corner strictly inside the swept arc (the start is an edge's middle, never a corner),
  // then the end of the arc.
  float direction = clockwise ? -1.0f : 1.0f;
  float corner = 45.0f + 90.0f * std::floor((start - 45.0f) / 90.0f) + (clockwise ? 0.0f : 90.0f);
  for (; (corner - start) * direction < std::abs(sweep); corner += 90.0f * direction) {
    shape.push_back(edgePoint(rect, corner));
  }
  shape.push_back(edgePoint(rect, start + sweep));
  return shape;
}

}  // namespace

void Image::setFillAmount(float amount) { Redraw::set(fillAmount_, clampUnit(amount)); }

void Image::setNativeSize() {
  if (!sprite_ || !node()) return;
  RectTransform layout(*node());
  layout.setAnchors(node()->rect().anchorMin, node()->rect().anchorMin);
  layout.setSizeDelta({static_cast<float>(sprite_->width()), static_cast<float>(sprite_->height())});
}

std::vector<Vec2> Image::visibleShape() const {
  if (!node()) return {};
  Rect rect = RectTransform(*node()).rect();
  float amount = type_ == ImageType::Filled ? fillAmount_ : 1.0f;
  if (amount <= 0) return {};
  Vec2 low = rect.min;
  Vec2 high = rect.max();
  if (amount < 1) {
    switch (fillMethod_) {
      case FillMethod::Horizontal:
        if (fillOrigin_ == 1)
          low.x = high.x - rect.size.x * amount;
        else
          high.x = low.x + rect.size.x * amount;
        break;
      case FillMethod::Vertical:
        if (fillOrigin_ == 1)
          low.y = high.y - rect.size.y * amount;
        else
          high.y = low.y + rect.size.y * amount;
        break;
      case FillMethod::Radial360:
        return radialShape(rect, amount, fillOrigin_, fillClockwise_);
    }
  }
  return {low, {low.x, high.y}, high, {high.x, low.y}};
}

void Image::bind(Fields& fields) {
  Graphic::bind(fields);
  fields.asset("sprite", sprite_);
  bindEnum(fields, "Image", "type", type_, ImageType::Filled);
  bindEnum(fields, "Image", "fillMethod", fillMethod_, FillMethod::Radial360);
  fields.value("fillOrigin", fillOrigin_);
  fields.value("fillClockwise", fillClockwise_);
  fields.value("fillAmount", fillAmount_);
  fillAmount_ = clampUnit(fillAmount_);
}

}  // namespace eng
