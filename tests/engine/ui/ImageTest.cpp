/*
 * Checks the outline an image shows for its fill settings, and its clamping, native size and final
 * colour. Images sit on boxes below a canvas, are set up through their setters and are then read
 * back. Shapes are compared point by point, so the order of the corners is part of what is
 * expected.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/assets/Sprite.h"
#include "engine/ui/CanvasGroup.h"

namespace {

using eng::FillMethod;
using eng::ImageType;
using eng::Vec2;
using Shape = std::vector<Vec2>;

class ImageTest : public UiTest {};

// Straight fills list bottom-left, top-left, top-right and bottom-right: a quarter of 200 is 50,
// so a fill from the left ends at x = -50. Radial fills begin at the centre, go to the middle of
// the starting side, then add each corner passed. Their origins are 0 bottom, 1 right, 2 top and 3
// left.
TEST_F(ImageTest, FilledShapesCoverTheFilledPartOfTheRect) {
  // A 200 × 100 rect around its pivot: from (-100, -50) to (100, 50).
  struct Case {
    const char* name;
    ImageType type;
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    Shape shape;
  };
  // Also expected for a full radial fill, which drops the centre point and becomes the plain rect.
  const Shape whole{{-100, -50}, {-100, 50}, {100, 50}, {100, -50}};
  // The radial share is not the true angle on a wide rect: an eighth from the top ends exactly in
  // the corner (100, 50), as it would in a square stretched to 200 by 100.
  const Case cases[] = {
      {"simple ignores the amount", ImageType::Simple, FillMethod::Horizontal, 0, true, 0.3f, whole},
      {"full", ImageType::Filled, FillMethod::Radial360, 0, true, 1, whole},
      {"empty", ImageType::Filled, FillMethod::Horizontal, 0, true, 0, {}},
      {"horizontal from the left",
       ImageType::Filled,
       FillMethod::Horizontal,
       0,
       true,
       0.25f,
       {{-100, -50}, {-100, 50}, {-50, 50}, {-50, -50}}},
      {"horizontal from the right",
       ImageType::Filled,
       FillMethod::Horizontal,
       1,
       true,
       0.25f,
       {{50, -50}, {50, 50}, {100, 50}, {100, -50}}},
      {"vertical from the bottom",
       ImageType::Filled,
       FillMethod::Vertical,
       0,
       true,
       0.5f,
       {{-100, -50}, {-100, 0}, {100, 0}, {100, -50}}},
      {"vertical from the top",
       ImageType::Filled,
       FillMethod::Vertical,
       1,
       true,
       0.5f,
       {{-100, 0}, {-100, 50}, {100, 50}, {100, 0}}},
      {"radial, an eighth from the top, clockwise",
       ImageType::Filled,
       FillMethod::Radial360,
       2,
       true,
       0.125f,
       {{0, 0}, {0, 50}, {100, 50}}},
      {"radial, a quarter from the bottom, clockwise",
       ImageType::Filled,
       FillMethod::Radial360,
       0,
       true,
       0.25f,
       {{0, 0}, {0, -50}, {-100, -50}, {-100, 0}}},
      {"radial, a quarter from the bottom, anticlockwise",
       ImageType::Filled,
       FillMethod::Radial360,
       0,
       false,
       0.25f,
       {{0, 0}, {0, -50}, {100, -50}, {100, 0}}},
      {"radial, a half from the right, clockwise",
       ImageType::Filled,
       FillMethod::Radial360,
       1,
       true,
       0.5f,
       {{0, 0}, {100, 0}, {100, -50}, {-100, -50}, {-100, 0}}},
      {"radial, three quarters from the left, clockwise",
       ImageType::Filled,
       FillMethod::Radial360,
       3,
       true,
       0.75f,
       {{0, 0}, {-100, 0}, {-100, 50}, {100, 50}, {100, -50}, {0, -50}}},
  };
  eng::Node* canvas = makeCanvas();
  for (const Case& c : cases) {
    // A new box for each case keeps fill settings from carrying over.
    auto& image = *makeBox(canvas, c.name, {}, {200, 100})->getComponent<eng::Image>();
    image.setType(c.type);
    image.setFillMethod(c.method);
    image.setFillOrigin(c.origin);
    image.setFillClockwise(c.clockwise);
    image.setFillAmount(c.amount);
    Shape shape = image.visibleShape();
    // Asserted because the loop below indexes both shapes by the same number; unequal sizes would
    // read past the end of one.
    ASSERT_EQ(shape.size(), c.shape.size()) << c.name;
    for (size_t i = 0; i < shape.size(); ++i) {
      EXPECT_NEAR(shape[i].x, c.shape[i].x, 1e-3f) << c.name << " point " << i;
      EXPECT_NEAR(shape[i].y, c.shape[i].y, 1e-3f) << c.name << " point " << i;
    }
  }
}

TEST_F(ImageTest, FillAmountIsClampedToZeroToOne) {
  auto& image = *makeBox(makeCanvas(), "bar")->getComponent<eng::Image>();
  // NaN needs its own case because it compares false with both limits and would slip through an
  // ordinary clamp; it has to become 0. The first pair is spelled out so that the list has a type
  // for the others to follow.
  for (auto [given, kept] : {std::pair{1.5f, 1.0f}, {-0.5f, 0.0f}, {0.4f, 0.4f}, {NAN, 0.0f}}) {
    image.setFillAmount(given);
    EXPECT_FLOAT_EQ(image.fillAmount(), kept) << given;
  }
}

TEST_F(ImageTest, NativeSizeTakesTheSpritesPixelsAndCollapsesTheAnchors) {
  eng::Node* node = makeBox(makeCanvas(), "icon");
  // Stretched anchors tie the size to the parent, so a native size can only hold once both anchors
  // meet in one point.
  eng::RectTransform(*node).setAnchors({0, 0}, {1, 1});
  auto& image = *node->getComponent<eng::Image>();

  image.setNativeSize();  // no sprite: nothing to size to
  EXPECT_EQ(node->rect().anchorMax, (Vec2{1, 1}));

  // The pixel buffer is 64 * 32 pixels of four bytes each.
  image.setSprite(std::make_shared<eng::Sprite>("icon", 64, 32, std::vector<uint8_t>(64 * 32 * 4)));
  image.setNativeSize();
  EXPECT_EQ(node->rect().anchorMax, (Vec2{0, 0}));
  EXPECT_EQ(eng::RectTransform(*node).size(), (Vec2{64, 32}));
}

TEST_F(ImageTest, DrawColourCarriesTheAlphaOfTheGroupsAbove) {
  eng::Node* canvas = makeCanvas();
  eng::Node* panel = makeBox(canvas, "panel");
  eng::Node* icon = makeBox(panel, "icon");
  auto& image = *icon->getComponent<eng::Image>();
  image.setColor({1, 0.5f, 0, 0.8f});
  panel->addComponent<eng::CanvasGroup>().setAlpha(0.5f);
  auto& own = icon->addComponent<eng::CanvasGroup>();
  own.setAlpha(0.5f);
  EXPECT_FLOAT_EQ(image.drawColor().a, 0.8f * 0.25f);
  EXPECT_FLOAT_EQ(image.drawColor().g, 0.5f);

  // Now the walk stops at the icon's own group, leaving 0.8 * 0.5 = 0.4.
  own.setIgnoreParentGroups(true);
  EXPECT_FLOAT_EQ(image.drawColor().a, 0.8f * 0.5f);
  // A disabled group loses its alpha and its ignore flag together. If the flag still held, the
  // panel would be skipped as well and the alpha would be 0.8.
  own.setEnabled(false);
  EXPECT_FLOAT_EQ(image.drawColor().a, 0.8f * 0.5f);  // only the panel's group now
}

}  // namespace
