#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/ui/PointerHandlers.h"
#include "tools/devhost/DevHostSettings.h"

namespace eng {
class Node;
class Text;
}  // namespace eng

namespace devhost {

// What the development host shows in place of a phone's adverts, drawn with the engine's UI on
// a canvas above everything else:
//   - a rewarded video: a dark full-screen overlay saying "rewarded video" with a countdown; when
//     it runs out the video has been watched. Enter watches it to the end at once, Escape or the
//     close button closes it early, F makes it fail; the settings may choose failure or an early
//     close instead. The host's answer goes to "androidReceiverObj" as a phone sends it.
//   - an interstitial: a card over a dimmed screen, closed by its button, Escape or its time;
//   - the banner: a strip along the bottom while it is shown.
// Times are real time: a paused game does not hold a video.
class StandIns : public eng::Component, public eng::KeyboardHandler {
 public:
  static constexpr int kSortingOrder = 32000;

  explicit StandIns(const DevHostSettings& settings);

  // Rewarded video `number` (the host's count), replacing one that plays.
  void playVideo(int number);
  void finishVideo() { endVideo(true, "watched"); }
  void closeVideo() { endVideo(false, "closed early"); }
  void failVideo() { endVideo(false, "failed"); }
  bool videoPlaying() const { return videoNumber_ != 0; }

  // `place`: "pause", "result" or "Other".
  void showInterstitial(std::string_view place);
  void closeInterstitial();
  bool interstitialShowing() const;

  void showBanner(bool shown);
  bool bannerShowing() const;

  bool acceptsFocus() const override { return videoPlaying() || interstitialShowing(); }
  void onFocus() override {}
  void onBlur() override {}
  void onTextInput(std::string_view utf8) override;
  void onKey(eng::Key key) override;

 protected:
  void awake() override;
  void update(float deltaTime) override;

 private:
  void build();
  void endVideo(bool watched, const char* how);
  void takeFocus();
  void showVideoText();

  VideoOutcome outcome_;
  float videoSeconds_;
  float interstitialSeconds_;

  eng::Weak<eng::Node> video_;
  eng::Weak<eng::Text> videoTitle_;
  eng::Weak<eng::Text> videoCountdown_;
  eng::Weak<eng::Node> interstitial_;
  eng::Weak<eng::Text> interstitialTitle_;
  eng::Weak<eng::Text> interstitialCountdown_;
  eng::Weak<eng::Node> banner_;

  int videoNumber_ = 0;  // the video playing; 0: none
  float videoLeft_ = 0;
  float interstitialLeft_ = 0;
};

}  // namespace devhost
