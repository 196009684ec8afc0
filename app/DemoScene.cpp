/*
 * Builds a small show scene from code alone, without any template. addDemoScene() registers
 * buildDemo() under the name "Demo"; the builder hangs the music on the scene root and everything
 * visible under one canvas. The helpers place(), image() and label() create a node, give it a
 * picture or give it a text, and the add functions combine them. What moves later is left to a
 * looping tween on the bar and to the button's listener.
 */
#include "app/DemoScene.h"

#include <string>

#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using eng::Color;
using eng::Node;
using eng::Vec2;

constexpr int kColumns = 8;
// 44 tiles in 8 columns fill five rows and put four tiles in a sixth, hence the grid's height of 6
// tiles.
constexpr int kTileCount = 44;
constexpr float kTileSize = 84;

eng::Resources& resources() { return eng::World::current().service<eng::Resources>(); }

Node* place(Node* parent, const char* name, Vec2 position, Vec2 size) {
  Node* node = parent->createChild(name);
  node->rect().sizeDelta = size;
  node->setAnchoredPosition(position);
  return node;
}

eng::Image& image(Node* node, const std::string& sprite, Color color = Color::white()) {
  auto& picture = node->addComponent<eng::Image>();
  picture.setSprite(resources().load<eng::Sprite>(sprite));
  picture.setColor(color);
  return picture;
}

eng::Text& label(Node* node, std::string text, int size, Color color) {
  auto& line = node->addComponent<eng::Text>();
  line.setText(std::move(text));
  line.setFontSize(size);
  line.setColor(color);
  line.setAlignment(eng::TextAnchor::MiddleCenter);
  // A text lets taps through; otherwise the button's label, which lies over the button, would be
  // hit in its place.
  line.setRaycastTarget(false);
  return line;
}

void addTiles(Node* canvas) {
  Node* grid = place(canvas, "tiles", {0, 20}, {kColumns * kTileSize, 6 * kTileSize});
  for (int code = 1; code <= kTileCount; ++code) {
    int index = code - 1;
    // Positions count from the middle of the grid, with y upwards. Code 10 has index 9, so column
    // 1 and row 1: x = (1 - 3.5) * 84 = -210 and y = (2.5 - 1) * 84 = 126.
    Vec2 position{(static_cast<float>(index % kColumns) - (kColumns - 1) / 2.0f) * kTileSize,
                  (2.5f - static_cast<float>(index / kColumns)) * kTileSize};
    // Each picture is 80 wide in a cell of 84, which leaves a gap of 4 between neighbours.
    image(place(grid, "tile", position, {kTileSize - 4, kTileSize - 4}), "G1_Pondro/res/link/" + std::to_string(code));
  }
}

void addBar(Node* canvas) {
  Node* bar = place(canvas, "bar", {0, -330}, {480, 40});
  image(bar, "G1_Pondro/res/ui/bar_frame");
  Node* fill = bar->createChild("fill");
  eng::RectTransform(*fill).fillParent();
  auto& amount = image(fill, "G1_Pondro/res/ui/bar_fill");
  amount.setType(eng::ImageType::Filled);
  amount.setFillMethod(eng::FillMethod::Horizontal);
  amount.setFillAmount(0.6f);
  // Runs from the 0.6 set above to 1 and back without end, 2.5 seconds each way.
  eng::Tweens::current().fill(&amount, 1, 2.5f).setEase(eng::Ease::InOutSine).setLoops(-1, eng::LoopType::Yoyo);
}

void addButton(Node* canvas) {
  Node* button = place(canvas, "button", {0, -460}, {240, 96});
  image(button, "G1_Pondro/res/ui/btn_green");
  auto& tapped = label(place(button, "label", {0, 4}, {240, 96}), "点我 Tap", 36, Color::white());
  auto& sound = button->addComponent<eng::AudioSource>();
  sound.clip = resources().load<eng::AudioClip>("G1_Pondro/audio/click");
  // The count has to outlive this function, and copies of the listener must share it, so it lives
  // on the heap.
  auto taps = std::make_shared<int>(0);
  // Weak references let the listener find out that a node or component is gone instead of using
  // it.
  eng::Weak<Node> weakButton = button;
  eng::Weak<eng::Text> weakLabel = &tapped;
  eng::Weak<eng::AudioSource> weakSound = &sound;
  button->addComponent<eng::Button>().onClick.addListener([weakButton, weakLabel, weakSound, taps] {
    if (!weakButton) return;
    auto& tweens = eng::Tweens::current();
    // A tap during a bounce would start the new tween from a half-grown button, and the button
    // would come back to that size. Ending the old tween and restoring scale 1 first avoids this;
    // the id set below is the button itself, which is what kill() is given.
    tweens.kill(weakButton.get());
    weakButton->setLocalScale({1, 1, 1});
    // Two yoyo loops are one way up to 1.15 and one way back, 0.24 seconds in all.
    tweens.scale(weakButton.get(), 1.15f, 0.12f).setLoops(2, eng::LoopType::Yoyo).setId(weakButton.get());
    if (weakSound) weakSound->play();
    eng::Log::debug("demo: tap " + std::to_string(++*taps) + " on the button");
    if (weakLabel) weakLabel->setText("点了 " + std::to_string(*taps) + " 次 · tapped");
  });
}

void addMusic(eng::Scene& scene) {
  auto& music = scene.root().createChild("music")->addComponent<eng::AudioSource>();
  music.clip = resources().load<eng::AudioClip>("G1_Pondro/audio/BGM");
  music.loop = true;
  music.playOnAwake = true;
}

void buildDemo(eng::Scene& scene) {
  addMusic(scene);
  Node* canvas = scene.root().createChild("Canvas");
  canvas->addComponent<eng::Canvas>();
  canvas->addComponent<eng::CanvasScaler>();
  Node* background = canvas->createChild("background");
  eng::RectTransform(*background).fillParent();
  background->addComponent<eng::Image>().setColor(Color::hex(0x8fc9a3ff));

  label(place(canvas, "title", {0, 480}, {680, 80}), "Pondro 连连看", 64, Color::hex(0x2f4f3aff));
  label(place(canvas, "english", {0, 400}, {680, 50}), "Match two equal tiles", 34, Color::hex(0x2f4f3aff));
  label(place(canvas, "chinese", {0, 350}, {680, 50}), "连接两张相同的图片", 34, Color::hex(0x2f4f3aff));
  addTiles(canvas);
  addBar(canvas);
  addButton(canvas);
}

}  // namespace

void addDemoScene(eng::SceneManager& scenes) { scenes.add("Demo", buildDemo); }
