/*
 * Measures and places children one axis at a time, for rows, columns and grids. Each group
 * collects its active children, works out the length of the content block, shifts that block by
 * the alignment's share of the free room, and hands every child's offset and size to the shared
 * placing step, which writes them into the child's rect. Measuring for a parent and placing use
 * the same size helpers, so the two agree. A flexible grid derives its column count from its own
 * width, so its height is only right once the width is settled.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <utility>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Axis.h"
#include "engine/ui/FieldChecks.h"

namespace eng {

void RectOffset::bind(Fields& fields) {
  fields.value("left", left);
  fields.value("right", right);
  fields.value("top", top);
  fields.value("bottom", bottom);
}

void LayoutGroup::bind(Fields& fields) {
  fields.record("padding", padding_);
  bindEnum(fields, "LayoutGroup", "childAlignment", childAlignment_, TextAnchor::LowerRight);
}

std::vector<Node*> LayoutGroup::layoutChildren() const {
  std::vector<Node*> children;
  for (const auto& child : node()->children()) {
    if (child->activeSelf()) children.push_back(child.get());
  }
  return children;
}

// Negative when the padding is larger than the rect; callers use the result as it is.
float LayoutGroup::innerSize(int axis) const { return along(node()->layoutRect().size, axis) - padding_.total(axis); }

// Relies on the enum running row by row, three to a row: value 5 gives column 2 and row 1, so 1 on
// the x axis and 0.5 on the y axis.
float LayoutGroup::alignmentFraction(int axis) const {
  int place = static_cast<int>(childAlignment_);
  int step = axis == 0 ? place % 3 : place / 3;  // column from the left, row from the top
  return 0.5f * static_cast<float>(step);
}

// Changes only the given axis, so the other axis keeps what an earlier call or the child itself
// set. Both anchors meet on one edge, which makes sizeDelta the full size. The position is that of
// the pivot, and y points up, so offsets from the top turn negative: offset 10, size 40 and pivot
// 0.25 give 20 on x, but -(10 + 30) = -40 on y.
void LayoutGroup::place(Node& child, int axis, float offset, float size) {
  // The const overload reads the rect without asking for a redraw; the change goes in through
  // setRect below.
  RectData rect = std::as_const(child).rect();
  Vec2 position = child.anchoredPosition();
  float pivot = along(rect.pivot, axis);
  // The left edge (x) or the top edge (y) of the parent's rect becomes the anchor.
  float edge = axis == 0 ? 0.0f : 1.0f;
  along(rect.anchorMin, axis) = edge;
  along(rect.anchorMax, axis) = edge;
  along(rect.sizeDelta, axis) = size;
  along(position, axis) = axis == 0 ? offset + pivot * size : -(offset + (1 - pivot) * size);
  child.setRect(rect);
  child.setAnchoredPosition(position);
}

// Returns one size per child in the same order, so callers can pair both vectors by index. A
// controlled child that is itself a group is measured recursively through preferredSizeOf.
std::vector<float> HorizontalOrVerticalLayoutGroup::childSizes(const std::vector<Node*>& children, int axis) const {
  std::vector<float> sizes;
  sizes.reserve(children.size());
  for (Node* child : children) {
    sizes.push_back(controlSize_[axis] ? preferredSizeOf(*child, axis) : along(child->layoutRect().size, axis));
  }
  return sizes;
}

float HorizontalOrVerticalLayoutGroup::preferredSize(int axis) const {
  std::vector<float> sizes = childSizes(layoutChildren(), axis);
  float content = 0;
  if (axis == mainAxis_) {
    content = std::accumulate(sizes.begin(), sizes.end(), 0.0f);
    // Gaps lie only between children; without the check, an empty group would subtract 1 from an
    // unsigned 0.
    if (!sizes.empty()) content += spacing_ * static_cast<float>(sizes.size() - 1);
  } else if (!sizes.empty()) {
    content = *std::max_element(sizes.begin(), sizes.end());
  }
  return padding().total(axis) + content;
}

void HorizontalOrVerticalLayoutGroup::layOutChildren(int axis) {
  std::vector<Node*> children = layoutChildren();
  if (children.empty()) return;
  std::vector<float> sizes = childSizes(children, axis);
  float room = innerSize(axis);
  // Expanding counts only together with control of the same axis, since otherwise children keep
  // their own size.
  bool expand = controlSize_[axis] && forceExpand_[axis];
  float start = padding().start(axis);
  if (axis != mainAxis_) {
    for (size_t i = 0; i < children.size(); ++i) {
      // Across the main axis each child is aligned on its own, not as part of a block.
      float size = expand ? room : sizes[i];
      place(*children[i], axis, start + (room - size) * alignmentFraction(axis), size);
    }
    return;
  }
  auto count = static_cast<float>(children.size());
  float total = std::accumulate(sizes.begin(), sizes.end(), 0.0f) + spacing_ * (count - 1);
  // Free room is split equally, not in proportion: sizes 50 and 70 with spacing 10 in a room of
  // 190 leave 60, so they become 80 and 100. Content that is too long is never shrunk.
  if (expand && total < room) {
    for (float& size : sizes) size += (room - total) / count;
    total = room;
  }
  // Overflowing content makes the free room negative: 130 units centred in 100 start 15 before the
  // padding edge and stick out equally on both sides.
  float offset = start + (room - total) * alignmentFraction(axis);
  for (size_t i = 0; i < children.size(); ++i) {
    place(*children[i], axis, offset, sizes[i]);
    offset += sizes[i] + spacing_;
  }
}

void HorizontalOrVerticalLayoutGroup::bind(Fields& fields) {
  LayoutGroup::bind(fields);
  fields.value("spacing", spacing_);
  fields.value("childControlWidth", controlSize_[0]);
  fields.value("childControlHeight", controlSize_[1]);
  fields.value("childForceExpandWidth", forceExpand_[0]);
  fields.value("childForceExpandHeight", forceExpand_[1]);
}

// The count is a divisor in shapeFor(), so it must not drop below 1.
void GridLayoutGroup::setConstraintCount(int count) { constraintCount_ = std::max(count, 1); }

float GridLayoutGroup::preferredSize(int axis) const {
  // The column count comes from this width, so deriving the width from the columns would be
  // circular.
  if (axis == 0 && constraint_ == GridConstraint::Flexible) return node()->layoutRect().size.x;
  Shape shape = shapeFor(static_cast<int>(layoutChildren().size()));
  return padding().total(axis) + blockSize(axis == 0 ? shape.columns : shape.rows, axis);
}

void GridLayoutGroup::layOutChildren(int axis) {
  std::vector<Node*> children = layoutChildren();
  Shape shape = shapeFor(static_cast<int>(children.size()));
  // Zero columns means no children; past this point the modulo and division by columns are
  // defined.
  if (shape.columns == 0) return;
  float block = blockSize(axis == 0 ? shape.columns : shape.rows, axis);
  float start = padding().start(axis) + (innerSize(axis) - block) * alignmentFraction(axis);
  float cell = along(cellSize_, axis);
  float pitch = cell + along(spacing_, axis);
  for (size_t i = 0; i < children.size(); ++i) {
    int index = static_cast<int>(i);
    // With 3 columns, child 4 lands in column 1 and row 1, both counted from 0.
    int line = axis == 0 ? index % shape.columns : index / shape.columns;
    place(*children[i], axis, start + static_cast<float>(line) * pitch, cell);
  }
}

void GridLayoutGroup::bind(Fields& fields) {
  LayoutGroup::bind(fields);
  fields.value("cellSize", cellSize_);
  fields.value("spacing", spacing_);
  bindEnum(fields, "GridLayoutGroup", "constraint", constraint_, GridConstraint::FixedRowCount);
  // Bound through a local copy, so a rejected value never replaces the valid count.
  int count = constraintCount_;
  fields.value("constraintCount", count);
  if (count < 1) {
    Log::warning("GridLayoutGroup: constraintCount " + std::to_string(count) + " is less than 1; keeping " +
                 std::to_string(constraintCount_));
  } else {
    constraintCount_ = count;
  }
}

GridLayoutGroup::Shape GridLayoutGroup::shapeFor(int count) const {
  if (count == 0) return {};
  int columns = count;
  switch (constraint_) {
    case GridConstraint::FixedColumnCount:
      columns = constraintCount_;
      break;
    case GridConstraint::FixedRowCount:
      // Rounds up: 7 children in 3 rows need 3 columns.
      columns = (count + constraintCount_ - 1) / constraintCount_;
      break;
    case GridConstraint::Flexible: {
      float pitch = cellSize_.x + spacing_.x;
      // With no positive pitch the division is skipped and all children stay in one row.
      // Otherwise, a room of 320 with cells of 100 and gaps of 10 gives 330 / 110 = 3 columns.
      if (pitch > 0) {
        // The last cell needs no gap after it; a little slack keeps an exact fit from rounding away.
        float fit = std::floor((innerSize(0) + spacing_.x + 0.001f) / pitch);
        columns = static_cast<int>(std::clamp(fit, 1.0f, static_cast<float>(count)));
      }
      break;
    }
  }
  // Columns never outnumber children, so alignment works on the cells in use: 3 children under a
  // fixed count of 5 make a block 3 wide.
  columns = std::clamp(columns, 1, count);
  return {columns, (count + columns - 1) / columns};
}

float GridLayoutGroup::blockSize(int cells, int axis) const {
  if (cells <= 0) return 0;
  return static_cast<float>(cells) * along(cellSize_, axis) + static_cast<float>(cells - 1) * along(spacing_, axis);
}

}  // namespace eng
