#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/CommandHandler.h"

namespace eng {
class AudioSource;
class Image;
class Node;
class Text;
}  // namespace eng

// The SDK's example scene "Demo": the tile pictures in a grid, a bar that fills and empties, and
// a button that answers a tap with a bounce, a sound and a count.
//
// It is built the way every panel of the game is: one template (TesmerSDK/scenes/Demo) lays the
// panel out and names its buttons' commands; this class binds the template's nodes by reference
// in bind() and handles the commands in btnCall().
class TesmerSDK_DemoPanel : public eng::Component, public eng::CommandHandler {
 public:
  // "tap": the button was tapped.
  void btnCall(const std::string& type) override;
  void bind(eng::Fields& fields) override;

  int taps() const { return taps_; }

 protected:
  void awake() override;
  void start() override;

 private:
  void fillTiles();
  void tap();

  eng::Weak<eng::Node> tileItem;  // the tile copied for each picture, left inactive
  int tileCount = 44;
  std::string tilePictures = "G1_Pondro/res/link/";  // picture N is this path followed by N
  eng::Weak<eng::Image> barFill;
  eng::Weak<eng::Node> tapBtn;  // bounces on a tap
  eng::Weak<eng::Text> tapLab;  // counts the taps
  eng::Weak<eng::AudioSource> clickSound;

  int taps_ = 0;
};

// Registers the components of the SDK's example scenes, so that their templates can name them.
void registerSdkExampleTypes();
