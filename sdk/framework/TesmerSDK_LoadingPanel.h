#pragma once

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace eng {
class Node;
class Text;
}  // namespace eng

// The busy overlay's node (its template "prefab/other/loading"): a spinning icon and a pulsing
// label over a mask that takes the touches while it shows.
//
// A show stays up until two completion marks have come, the minimum time being over
// (loadOver) and the caller being done (TesmerSDK_Loading::hideLoading), whichever comes later;
// in any case it hides once it has been up for totleTime seconds. Each show starts a new count
// and a new minimum time: the minimum time of an earlier show can no longer mark this one.
class TesmerSDK_LoadingPanel : public eng::Component {
 public:
  static constexpr const char* kLoadOver = "loadOver";

  // --- set in the template
  eng::Weak<eng::Text> txt;   // pulses while the overlay shows
  eng::Weak<eng::Node> icon;  // turns by one degree a frame
  float lessShowTime = 0;     // seconds the overlay stays up at least
  float totleTime = 5;        // seconds the overlay stays up at most

  eng::Sequence sequence;  // the label's pulse, built on the first show
  bool isShow = false;
  float time = 0;  // seconds the overlay has been up

  // The completion marks since the overlay was shown; a count above 1 hides it.
  int finishedStemp() const { return _finishedStemp; }
  void finishedStemp(int value);

  // Shows the overlay from a count of 0, with its minimum time from now.
  void showLoading();
  // The minimum time is over: one mark.
  void loadOver();
  virtual void hideLoading();
  // Plays the label's pulse from its start.
  virtual void showAni();

  void bind(eng::Fields& fields) override;

 protected:
  void update(float deltaTime) override;

 private:
  int _finishedStemp = 0;
};
