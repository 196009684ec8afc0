#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/LayoutPass.h"
#include "engine/ui/TextAnchor.h"

namespace eng {

// Space kept free inside a rect's edges.
struct RectOffset {
  float left = 0;
  float right = 0;
  float top = 0;
  float bottom = 0;

  // Both edges of an axis together, and the one the axis starts from (left, or top).
  float total(int axis) const { return axis == 0 ? left + right : top + bottom; }
  float start(int axis) const { return axis == 0 ? left : top; }

  void bind(Fields& fields);
};

// Base of the components that place their node's active children, in sibling order, inside the
// node's rect less its padding; inactive children are left alone. A group drives the axes it
// lays out: a child's anchors on them collapse to the rect's left or top edge, and its place
// (and, where the group says so, its size) is the group's. The content, as a block, sits where
// childAlignment says when it is smaller than the room.
class LayoutGroup : public LayoutComponent {
 public:
  const RectOffset& padding() const { return padding_; }
  void setPadding(RectOffset padding) { padding_ = padding; }
  TextAnchor childAlignment() const { return childAlignment_; }
  void setChildAlignment(TextAnchor alignment) { childAlignment_ = alignment; }

  // The size the content asks for along the axis, padding included.
  virtual float preferredSize(int axis) const = 0;

  void bind(Fields& fields) override;

 protected:
  LayoutGroup() = default;

  std::vector<Node*> layoutChildren() const;
  // The room inside the padding along the axis.
  float innerSize(int axis) const;
  // The share of the free room that goes before the content: 0, 0.5 or 1, from the left or
  // from the top.
  float alignmentFraction(int axis) const;
  // Puts `child` `offset` units from the rect's left (axis 0) or top (axis 1) edge, `size` long.
  static void place(Node& child, int axis, float offset, float size);

 private:
  RectOffset padding_;
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;
};

// Children in a row (horizontal) or a column (vertical, from the top), `spacing` apart.
//   childControlWidth / Height       size the children to their preferred size on that axis
//                                    (preferredSizeOf() in LayoutPass.h); otherwise they keep
//                                    their own size;
//   childForceExpandWidth / Height   with the control flag of the same axis: along the row or
//                                    column, the children share the free room; across it, each
//                                    fills the room.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing() const { return spacing_; }
  void setSpacing(float spacing) { spacing_ = spacing; }
  bool childControlWidth() const { return controlSize_[0]; }
  void setChildControlWidth(bool control) { controlSize_[0] = control; }
  bool childControlHeight() const { return controlSize_[1]; }
  void setChildControlHeight(bool control) { controlSize_[1] = control; }
  bool childForceExpandWidth() const { return forceExpand_[0]; }
  void setChildForceExpandWidth(bool expand) { forceExpand_[0] = expand; }
  bool childForceExpandHeight() const { return forceExpand_[1]; }
  void setChildForceExpandHeight(bool expand) { forceExpand_[1] = expand; }

  float preferredSize(int axis) const override;
  void layOutChildren(int axis) override;

  void bind(Fields& fields) override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(int mainAxis) : mainAxis_(mainAxis) {}

 private:
  std::vector<float> childSizes(const std::vector<Node*>& children, int axis) const;

  int mainAxis_;
  float spacing_ = 0;
  bool controlSize_[2] = {false, false};
  bool forceExpand_[2] = {false, false};
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(0) {}
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(1) {}
};

// How many cells a grid has across: as many columns as fit its width, a fixed number of
// columns, or a fixed number of rows (the columns then follow from the child count).
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

// Children in cells of cellSize, `spacing` apart, filling rows from the upper left. Every child
// takes the cell's size. A flexible grid's preferred width is its own width (it grows in height).
class GridLayoutGroup final : public LayoutGroup {
 public:
  Vec2 cellSize() const { return cellSize_; }
  void setCellSize(Vec2 size) { cellSize_ = size; }
  Vec2 spacing() const { return spacing_; }
  void setSpacing(Vec2 spacing) { spacing_ = spacing; }
  GridConstraint constraint() const { return constraint_; }
  void setConstraint(GridConstraint constraint) { constraint_ = constraint; }
  int constraintCount() const { return constraintCount_; }
  void setConstraintCount(int count);  // at least 1

  float preferredSize(int axis) const override;
  void layOutChildren(int axis) override;

  void bind(Fields& fields) override;

 private:
  struct Shape {
    int columns = 0;
    int rows = 0;
  };
  // The columns and rows that `count` children fill.
  Shape shapeFor(int count) const;
  // The length of `cells` cells and the gaps between them along the axis.
  float blockSize(int cells, int axis) const;

  Vec2 cellSize_{100, 100};
  Vec2 spacing_;
  GridConstraint constraint_ = GridConstraint::Flexible;
  int constraintCount_ = 2;
};

}  // namespace eng
