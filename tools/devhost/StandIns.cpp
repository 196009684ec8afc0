/*
 * Builds the three advert overlays once, hidden, and then shows and hides them as the host asks. A
 * nonzero videoNumber_ means that a video is playing, while the interstitial and the banner are
 * tracked by whether their nodes are active. update() counts both timers down, and keys, buttons
 * and run-out timers meet in the same closing methods. A video's end passes through endVideo(),
 * which posts one answer to the game; the other two send nothing back.
 */
#include "tools/devhost/StandIns.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/AndroidHost.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace devhost {
namespace {

constexpr int32_t kVideoAnswer = 2200;
constexpr float kFailureSeconds = 1;  // how long "failed to load" shows

using eng::Color;
using eng::Vec2;

// The size is added to the span between the anchors: anchors {0, 0} and {1, 0} with size {0, 110}
// give a strip as wide as the parent and 110 high, while equal anchors make the size absolute.
eng::Node* area(eng::Node* parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 size, Vec2 position = {}) {
  eng::Node* node = parent->createChild(name);
  eng::RectTransform rect(*node);
  rect.setAnchors(anchorMin, anchorMax);
  rect.setSizeDelta(size);
  rect.setAnchoredPosition(position);
  return node;
}

eng::Node* panel(eng::Node* parent, const char* name, Color color, Vec2 anchorMin, Vec2 anchorMax, Vec2 size,
                 Vec2 position = {}) {
  eng::Node* node = area(parent, name, anchorMin, anchorMax, size, position);
  node->addComponent<eng::Image>().setColor(color);
  return node;
}

eng::Text& label(eng::Node* parent, const char* name, std::string text, int fontSize, Color color, Vec2 size,
                 Vec2 position) {
  eng::Node* node = area(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, size, position);
  auto& label = node->addComponent<eng::Text>();
  label.setText(std::move(text));
  label.setFontSize(fontSize);
  label.setBestFit(true);
  label.setMinFontSize(12);
  label.setAlignment(eng::TextAnchor::MiddleCenter);
  label.setColor(color);
  // Labels lie over the close buttons, so they must not catch the pointer meant for the button
  // beneath.
  label.setRaycastTarget(false);
  return label;
}

// A round close button in the top-right corner of `parent`.
eng::Button& closeButton(eng::Node* parent, Vec2 position) {
  eng::Node* node = panel(parent, "close", Color::hex(0xffffff33), {1, 1}, {1, 1}, {88, 88}, position);
  label(node, "label", "×", 56, Color::white(), {88, 88}, {0, 4});
  return node->addComponent<eng::Button>();
}

// Rounds up, so 2.1 seconds left reads "3" and "0" appears only once the time is over; the clamp
// hides the negative remainder of the last frame.
std::string secondsText(float seconds) { return std::to_string(static_cast<int>(std::ceil(std::max(0.0f, seconds)))); }

}  // namespace

// Copies what it needs, so the settings object need not outlive the constructor.
StandIns::StandIns(const DevHostSettings& settings)
    : outcome_(settings.videoOutcome),
      videoSeconds_(settings.videoSeconds),
      interstitialSeconds_(settings.interstitialSeconds) {}

void StandIns::awake() { build(); }

// The stand-ins are made in drawing order: the banner, an interstitial over it, a video in front.
void StandIns::build() {
  auto& canvas = node()->addComponent<eng::Canvas>();
  // One canvas carries all three overlays, so this order places them against the game's canvases
  // and their creation order places them against each other.
  canvas.setSortingOrder(kSortingOrder);
  node()->addComponent<eng::CanvasScaler>();

  eng::Node* banner = panel(node(), "banner", Color::hex(0x24425fee), {0, 0}, {1, 0}, {0, 110}, {0, 55});
  label(banner, "label", "横幅广告 banner · development host", 30, Color::hex(0xdfeaf5ff), {680, 80}, {0, 0});
  banner->setActive(false);
  banner_ = banner;

  eng::Node* interstitial = panel(node(), "interstitial", Color::hex(0x000000b3), {0, 0}, {1, 1}, {0, 0});
  eng::Node* card = panel(interstitial, "card", Color::hex(0xfffaf0ff), {0.5f, 0.5f}, {0.5f, 0.5f}, {560, 760});
  // The texts start empty and are filled each time the overlay is shown.
  interstitialTitle_ = &label(card, "title", "", 44, Color::hex(0x5a3a1aff), {480, 140}, {0, 200});
  interstitialCountdown_ = &label(card, "countdown", "", 30, Color::hex(0x8a6a4aff), {480, 60}, {0, -240});
  eng::Node* cardClose = panel(card, "close", Color::hex(0x5a3a1aff), {1, 1}, {1, 1}, {88, 88}, {-56, -56});
  label(cardClose, "label", "×", 56, Color::white(), {88, 88}, {0, 4});
  cardClose->addComponent<eng::Button>().onClick.addListener([this] { closeInterstitial(); }, this);
  interstitial->setActive(false);
  interstitial_ = interstitial;

  eng::Node* video = panel(node(), "video", Color::hex(0x0b0f14f2), {0, 0}, {1, 1}, {0, 0});
  videoTitle_ = &label(video, "title", "", 48, Color::white(), {640, 140}, {0, 220});
  videoCountdown_ = &label(video, "countdown", "", 160, Color::hex(0xffc857ff), {400, 220}, {0, 0});
  label(video, "hint", "Enter 看完 watch · Esc 关闭 close · F 失败 fail", 26, Color::hex(0x9aa8b8ff), {640, 60},
        {0, -240});
  closeButton(video, {-64, -64}).onClick.addListener([this] { closeVideo(); }, this);
  video->setActive(false);
  video_ = video;
}

// ---------------------------------------------------------------- rewarded videos

void StandIns::playVideo(int number) {
  // The replaced video gets no answer of its own: its number is overwritten, and only the new one
  // is posted later.
  if (videoPlaying()) eng::Log::debug("devhost: video " + std::to_string(videoNumber_) + " gives way to the next");
  videoNumber_ = number;
  // With videoSeconds_ at 3, a success runs 3 seconds, an early close comes after 1.5, and a
  // failure shows for 1 whatever the setting.
  videoLeft_ = outcome_ == VideoOutcome::Failure  ? kFailureSeconds
               : outcome_ == VideoOutcome::Closed ? videoSeconds_ / 2
                                                  : videoSeconds_;
  video_->setActive(true);
  showVideoText();
  // Focus comes last because acceptsFocus() is true only once a video number is set or the
  // interstitial is active.
  takeFocus();
}

void StandIns::showVideoText() {
  bool failing = outcome_ == VideoOutcome::Failure;
  videoTitle_->setText(failing ? "视频加载失败\nno video to show" : "激励视频\nrewarded video");
  videoCountdown_->setText(failing ? "" : secondsText(videoLeft_));
}

void StandIns::endVideo(bool watched, const char* how) {
  // Makes the answer single: a key, the button and the timer may all try to end the same video,
  // and those after the first find none playing.
  if (!videoPlaying()) return;
  // A first video watched to the end posts {"code":2200,"flag":1,"action_id":1}; a failure and an
  // early close both send flag 0 and differ only in the log.
  nlohmann::ordered_json message = {{"code", kVideoAnswer}, {"flag", watched ? 1 : 0}, {"action_id", videoNumber_}};
  eng::Log::debug("devhost: rewarded video " + std::to_string(videoNumber_) + " " + how);
  // The number is cleared after the message has taken it and before the post, so a receiver that
  // asks for another video while handling the answer does not have the new one wiped out.
  videoNumber_ = 0;
  video_->setActive(false);
  eng::World::current().service<eng::HostBridge>().post("androidReceiverObj", "ReceiverResult", message.dump());
}

// ---------------------------------------------------------------- interstitials and the banner

void StandIns::showInterstitial(std::string_view place) {
  interstitialTitle_->setText("插屏广告\ninterstitial · " + std::string(place));
  // A second call while the card is showing restarts its time and replaces its title.
  interstitialLeft_ = interstitialSeconds_;
  interstitialCountdown_->setText("closes in " + secondsText(interstitialLeft_) + " s");
  interstitial_->setActive(true);
  takeFocus();
  eng::Log::debug("devhost: interstitial (" + std::string(place) + ")");
}

void StandIns::closeInterstitial() { interstitial_->setActive(false); }

// The null test covers calls made before build() has set the node.
bool StandIns::interstitialShowing() const { return interstitial_ && interstitial_->activeSelf(); }

void StandIns::showBanner(bool shown) {
  banner_->setActive(shown);
  eng::Log::debug(std::string("devhost: banner ") + (shown ? "shown" : "hidden"));
}

bool StandIns::bannerShowing() const { return banner_ && banner_->activeSelf(); }

// ---------------------------------------------------------------- time and keys

void StandIns::update(float /*deltaTime*/) {
  // The parameter is ignored in favour of unscaled time, which keeps running when the game sets
  // its time scale to 0.
  float elapsed = eng::World::current().time().unscaledDeltaTime;
  if (videoPlaying()) {
    videoLeft_ -= elapsed;
    showVideoText();
    // Each branch ends in endVideo(), which clears videoNumber_, so the countdown stops after this
    // frame. A setting of 0 seconds ends the video on its first update.
    if (videoLeft_ <= 0) {
      switch (outcome_) {
        case VideoOutcome::Success:
          finishVideo();
          break;
        case VideoOutcome::Failure:
          failVideo();
          break;
        case VideoOutcome::Closed:
          closeVideo();
          break;
      }
    }
  }
  // Runs during a video too, so an interstitial covered by one can time out unseen.
  if (interstitialShowing()) {
    interstitialLeft_ -= elapsed;
    interstitialCountdown_->setText("closes in " + secondsText(interstitialLeft_) + " s");
    if (interstitialLeft_ <= 0) closeInterstitial();
  }
}

void StandIns::takeFocus() { eng::World::current().service<eng::Input>().setFocus(this); }

void StandIns::onKey(eng::Key key) {
  // The video in front takes the keys first: with both showing, one Escape closes the video and a
  // second one the interstitial.
  if (videoPlaying()) {
    // A video that failed to load cannot be watched, only closed.
    if (key == eng::Key::Enter && outcome_ != VideoOutcome::Failure) finishVideo();
    if (key == eng::Key::Escape) closeVideo();
  } else if (key == eng::Key::Escape) {
    closeInterstitial();
  }
}

// F is read as typed text rather than as a key, so the whole input must be that one letter, in
// either case.
void StandIns::onTextInput(std::string_view utf8) {
  if (videoPlaying() && (utf8 == "f" || utf8 == "F")) failVideo();
}

}  // namespace devhost
