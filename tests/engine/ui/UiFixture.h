#pragma once

#include <string>

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "support/WorldFixture.h"

// A world with UI: canvases over the default 720 × 1280 screen at scale 1, so canvas units are
// screen pixels and a canvas's centre is the screen point (360, 640).
class UiTest : public WorldTest {
 protected:
  static constexpr eng::Vec2 kCentre{360, 640};

  eng::Node* makeCanvas(std::string name = "Canvas", int sortingOrder = 0) {
    eng::Node* node = world.createNode(std::move(name));
    node->addComponent<eng::Canvas>().setSortingOrder(sortingOrder);
    return node;
  }
  // A node with an Image of `size`, centred `offset` away from the centre of its parent.
  eng::Node* makeBox(eng::Node* parent, std::string name, eng::Vec2 offset = {}, eng::Vec2 size = {100, 100}) {
    eng::Node* node = world.createNode(std::move(name), parent);
    node->addComponent<eng::Image>();
    eng::RectTransform layout(*node);
    layout.setSizeDelta(size);
    layout.setAnchoredPosition(offset);
    return node;
  }
  eng::Input& input() { return world.service<eng::Input>(); }
};
