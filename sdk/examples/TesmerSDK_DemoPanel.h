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

// The SDK's example scene "Demo": the tile pictures in a grid, a bar that fills and empties, a
// button that answers a tap with a bounce, a sound and a count, two that try the platform's
// adverts: a rewarded video, whose watched ones are counted, and an interstitial, and the
// compliance flows, which the game itself never opens: the consent panel, the user agreement,
// the real-name check, and the age and privacy icons in the top-right corner. The testers'
// inspector opens with its gesture in the top-left corner, as everywhere the SDK runs. The SDK is
// started when the panel wakes; with the development host (--host dev) the adverts show as its
// stand-ins, without a host a video is watched at once and an interstitial is a log line.
//
// It is built the way every panel of the game is: one template (TesmerSDK/scenes/Demo) lays the
// panel out and names its buttons' commands; this class binds the template's nodes by reference
// in bind() and handles the commands in btnCall().
class TesmerSDK_DemoPanel : public eng::Component, public eng::CommandHandler {
 public:
  // "tap": the button was tapped; "video": show a rewarded video; "interstitial": show an
  // interstitial advert; "consent", "terms", "realName": the consent panel, the user
  // agreement, the real-name check.
  void btnCall(const std::string& type) override;
  void bind(eng::Fields& fields) override;

  int taps() const { return taps_; }
  int videosWatched() const { return videos_; }

 protected:
  void awake() override;
  void start() override;

 private:
  void fillTiles();
  void tap();
  void playVideo();
  void videoWatched();

  eng::Weak<eng::Node> tileItem;  // the tile copied for each picture, left inactive
  int tileCount = 44;
  std::string tilePictures = "G1_Pondro/res/link/";  // picture N is this path followed by N
  eng::Weak<eng::Image> barFill;
  eng::Weak<eng::Node> tapBtn;  // bounces on a tap
  eng::Weak<eng::Text> tapLab;  // counts the taps
  eng::Weak<eng::AudioSource> clickSound;
  eng::Weak<eng::Text> videoLab;     // counts the videos watched
  eng::Weak<eng::Node> ageIcon;      // receives the age-rating icon
  eng::Weak<eng::Node> privacyIcon;  // receives the privacy entry icon

  int taps_ = 0;
  int videos_ = 0;
};

// Registers the components of the SDK's example scenes, so that their templates can name them.
void registerSdkExampleTypes();
