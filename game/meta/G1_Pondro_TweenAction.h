#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

// The endless motions a decorative node can be given.
enum class G1_Pondro_ActionType : int32_t { none = 0, turnBtn = 1, scaleAnima = 2, lightRotate = 3, homeBtn = 4 };

// Gives its node the endless motion of `actionType`, set in the template:
//   turnBtn      a full turn backwards every 4 s, at an even speed;
//   scaleAnima   breathes to 1.05 and back, 0.8 s each way;
//   homeBtn      after 1 s, two soft pulses to 1.05 and back, 0.6 s each, over and over;
//   lightRotate  turns 0.3 degrees a frame (the speed follows the frame rate);
//   none         stands still.
// The motions end with the node, and rest, holding their pose, while a dialog is open over it.
class G1_Pondro_TweenAction : public eng::Component {
 public:
  G1_Pondro_ActionType actionType = G1_Pondro_ActionType::none;

  void bind(eng::Fields& fields) override;

 protected:
  void start() override;
  void update(float deltaTime) override;
  // Every frame for the light's turn while it shows; the tweens ask for their own frames.
  double nextFrameIn(const eng::Time& time) const override;

 private:
  void restUnderDialogs();

  eng::TweenHandle loop_;  // the tween motion
  bool resting_ = false;
};
