#include "engine/render/Textures.h"

#include <gtest/gtest.h>

#include <future>

#include "engine/assets/Sprite.h"

namespace {

// A picture of 16 × 16 whose file decodes through a counter.
std::shared_ptr<eng::Sprite> countedPicture(int& decodes) {
  auto decode = [&decodes] {
    ++decodes;
    return eng::Sprite::Decoded{std::vector<uint8_t>(16 * 16 * 4, 200), {}};
  };
  return std::make_shared<eng::Sprite>("counted", 16, 16, std::future<eng::Sprite::Decoded>{}, decode);
}

TEST(TexturesTest, APictureDecodesOnceForAllTheSizesItGrowsThrough) {
  int decodes = 0;
  auto picture = countedPicture(decodes);
  eng::Textures textures(nullptr);
  for (int size : {8, 12, 20}) {
    textures.beginFrame();
    eng::TextureRef texture = textures.sprite(picture, size, size);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture.width, size);
  }
  EXPECT_EQ(decodes, 1);

  // Drawn at one size for a long while, it lets its pixels go: a new size decodes the file again.
  for (int frame = 0; frame < 300; ++frame) {
    textures.beginFrame();
    textures.sprite(picture, 20, 20);
  }
  EXPECT_EQ(decodes, 1) << "a size already made needs no pixels";
  textures.beginFrame();
  EXPECT_TRUE(textures.sprite(picture, 24, 24));
  EXPECT_EQ(decodes, 2);
}

}  // namespace
