#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"

namespace eng {

class CanvasGroup;
class Graphic;
class Image;
class Node;

namespace detail {
class TweenCore;
class Tweener;
}  // namespace detail

// Runs the world's tweens, once a frame in the animate phase (after the updates and tasks).
//
//   auto& tweens = world.service<eng::Tweens>();
//   tweens.scale(node, 1.05f, 0.1f).setEase(eng::Ease::OutSine);
//   tweens.sequence()
//       .append(tweens.moveY(star, 35, 0.3f).setRelative())
//       .appendInterval(0.1f)
//       .append(tweens.move(star, goal, 0.9f).setEase(eng::Ease::InSine))
//       .onComplete([] { ... });
//
// A tween plays from the animate phase of the frame it is made in: there it stands at its
// start, and it moves on from the next frame. It takes its start values from the target when its
// delay is over and reaches exactly its end value in the frame its time is used up.
//
// Lifetime: a tween whose target node or component, id node or owner (setOwner) is destroyed
// stops quietly, without onComplete; so does a sequence as soon as that happens to any tween in
// it. Nothing else ends a tween early: it plays on while its node is inactive (a panel's tweens
// run while it is hidden and built), across scene switches when what it animates survives them,
// and it holds still while the game's time scale is 0 unless it ignores the time scale.
//
// A null target or a negative duration is logged; a null target gives an empty handle.
class Tweens final : public Service {
 public:
  explicit Tweens(World& world) : world_(world) {}
  ~Tweens() override;
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  // The tweens of the current world.
  static Tweens& current() { return World::current().service<Tweens>(); }

  // --- a node's transform and rect (local values)
  Tween move(Node* node, Vec3 to, float duration);
  Tween moveX(Node* node, float to, float duration);
  Tween moveY(Node* node, float to, float duration);
  Tween moveZ(Node* node, float to, float duration);
  Tween scale(Node* node, float to, float duration);  // every axis
  Tween scale(Node* node, Vec3 to, float duration);
  // The z angle in degrees.
  Tween rotate(Node* node, float to, float duration, RotateMode mode = RotateMode::Fast);
  // The rect's sizeDelta.
  Tween size(Node* node, Vec2 to, float duration);

  // --- UI components
  Tween fade(CanvasGroup* group, float alpha, float duration);
  Tween fade(Graphic* graphic, float alpha, float duration);  // an Image or a Text
  Tween fill(Image* image, float amount, float duration);
  Tween color(Graphic* graphic, Color to, float duration);

  // --- plain values
  // From `from` to `to`, handing each value to `onValue`.
  Tween value(float from, float to, float duration, std::function<void(float)> onValue);
  // From what `get` returns when the tween starts to `to`, through `set`.
  Tween value(std::function<float()> get, std::function<void(float)> set, float to, float duration);

  // An empty sequence, to be filled in the same frame.
  Sequence sequence();

  // Stops the tweens and sequences (not those inside a sequence) with that id; for a node,
  // also those that animate it or hold a tween that does. With `complete` each first jumps to
  // its end and fires onComplete. Returns how many were stopped. Safe inside callbacks.
  int kill(int id, bool complete = false);
  int kill(std::string_view id, bool complete = false);
  int kill(const Node* node, bool complete = false);
  int killAll(bool complete = false);

  // Tweens and sequences still running (not those inside a sequence).
  size_t activeCount() const;

  void animate(const Time& time) override;
  // Every frame while a tween plays (waiting out its delay included).
  double nextFrameIn(const Time& time) const override;

 private:
  // Runs `tween` from now on; an empty handle for null.
  Tween adopt(std::shared_ptr<detail::Tweener> tween);
  int killWhere(bool complete, const std::function<bool(const detail::TweenCore&)>& matches);

  World& world_;
  std::vector<std::shared_ptr<detail::TweenCore>> tweens_;  // in order of creation
};

}  // namespace eng
