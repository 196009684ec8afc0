/*
 * Gives a decorative node one endless motion, chosen once in start. Three of the motions are
 * looping tweens kept in loop_, while the light's turn is advanced by hand in update. Both kinds
 * stop through resting_, which follows whether a dialog covers the node.
 */
#include "game/meta/G1_Pondro_TweenAction.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "game/meta/G1_Pondro_DiaBase.h"

namespace {

constexpr float kLightDegreesPerFrame = 0.3f;

eng::TweenHandle turnForever(eng::Node* node) {
  eng::Log::debug("---------action---");
  // Beyond360 keeps the full turn from being reduced to no rotation at all, and the linear ease
  // avoids a change of speed where one loop meets the next.
  return eng::Tweens::current()
      .rotate(node, -360, 4, eng::RotateMode::Beyond360)
      .setRelative()
      .setEase(eng::Ease::Linear)
      .setLoops(-1);
}

eng::TweenHandle breatheForever(eng::Node* node) {
  auto& tweens = eng::Tweens::current();
  return tweens.sequence().append(tweens.scale(node, 1.05f, 0.8f)).append(tweens.scale(node, 1, 0.8f)).setLoops(-1);
}

eng::TweenHandle pulseForever(eng::Node* node) {
  // The pulses return to a scale of 1, so starting there keeps the first round the same as the
  // later ones. One round takes 4 * 0.6 = 2.4 s.
  node->setLocalScale({1, 1, 1});
  auto& tweens = eng::Tweens::current();
  eng::Sequence pulses = tweens.sequence();
  for (float to : {1.05f, 1.0f, 1.05f, 1.0f}) pulses.append(tweens.scale(node, to, 0.6f).setEase(eng::Ease::OutSine));
  pulses.setDelay(1).setId(node).setLoops(-1);
  return pulses;
}

}  // namespace

void G1_Pondro_TweenAction::bind(eng::Fields& fields) { fields.value("actionType", actionType); }

void G1_Pondro_TweenAction::start() {
  // The number comes from the template and may name no enumerator, so it is checked as an integer.
  // homeBtn is the upper bound: a motion added after it is refused until this test is raised too.
  const auto type = static_cast<int32_t>(actionType);
  if (type < 0 || type > static_cast<int32_t>(G1_Pondro_ActionType::homeBtn)) {
    eng::Log::warning("G1_Pondro_TweenAction: " + node()->name() + " has no motion " + std::to_string(type) +
                      "; it stands still");
    actionType = G1_Pondro_ActionType::none;
    return;
  }
  switch (actionType) {
    case G1_Pondro_ActionType::turnBtn:
      loop_ = turnForever(node());
      break;
    case G1_Pondro_ActionType::scaleAnima:
      loop_ = breatheForever(node());
      break;
    case G1_Pondro_ActionType::homeBtn:
      loop_ = pulseForever(node());
      break;
    case G1_Pondro_ActionType::lightRotate:
    case G1_Pondro_ActionType::none:
      break;
  }
}

void G1_Pondro_TweenAction::update(float /*deltaTime*/) {
  // Asked first, so that the light already stands still in the frame in which a dialog covers it.
  restUnderDialogs();
  if (actionType != G1_Pondro_ActionType::lightRotate || resting_) return;
  eng::Vec3 angles = node()->localEulerAngles();
  // The step is per frame, not per second: at 60 frames a second it makes 18 degrees a second, a
  // full turn in 20 s.
  angles.z += kLightDegreesPerFrame;
  node()->setLocalEulerAngles(angles);
}

double G1_Pondro_TweenAction::nextFrameIn(const eng::Time&) const {
  return actionType == G1_Pondro_ActionType::lightRotate && !resting_ ? 0 : eng::Time::kNever;
}

// A motion nobody sees under a dialog's mask would cost a frame every frame for nothing. A
// dialog opening or closing is a frame of its own, in which this is asked again.
void G1_Pondro_TweenAction::restUnderDialogs() {
  const bool covered = G1_Pondro_DiaBase::covers(*node());
  // Only a change is acted on, so the tween is paused or resumed once per covering, not in each
  // update.
  if (covered == resting_) return;
  resting_ = covered;
  if (covered) {
    loop_.pause();
  } else {
    loop_.play();
  }
}
