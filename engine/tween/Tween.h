#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace eng {

class Node;
class Object;
class Sequence;
class Tweens;

namespace detail {
class TweenCore;
}

// Restart plays every loop from the start; Yoyo plays every other loop backwards.
enum class LoopType { Restart, Yoyo };

// Fast turns the shortest way to the angle; Beyond360 turns to the literal angle, whole turns
// included (0 to -720 spins twice).
enum class RotateMode { Fast, Beyond360 };

// A light handle to a tween or sequence that the Tweens service runs. Copies refer to the same
// tween. Once the tween has completed or been killed every call is a no-op and the queries read
// false, so a handle may be kept and used long after its tween is gone. A tween inside a sequence
// is the sequence's to play: pause, play, restart, kill and the timing setters on it are logged
// and ignored.
class TweenHandle {
 public:
  TweenHandle() = default;

  // True until the tween completes or is killed.
  bool isActive() const;
  // Active and not paused.
  bool isPlaying() const;
  void pause();
  void play();
  // Back to the start values and the start of the delay, playing.
  void restart();
  // Stops the tween where it is; with `complete`, first jumps to its end values and fires
  // onComplete. Safe from inside any tween's callback, its own included.
  void kill(bool complete = false);

 protected:
  explicit TweenHandle(std::weak_ptr<detail::TweenCore> core) : core_(std::move(core)) {}
  // The tween while it is active.
  detail::TweenCore* core() const;
  // The tween while it is active and not inside a sequence; logs `setting` when it is inside one.
  detail::TweenCore* timingCore(const char* setting) const;

  void applyEase(Ease ease) const;
  void applyDelay(float seconds) const;
  void applyLoops(int count, LoopType type) const;
  void applyId(int id) const;
  void applyId(std::string id) const;
  void applyId(Node* node) const;
  void applyOwner(const Object* owner) const;
  void applyIgnoreTimeScale(bool ignore) const;
  void applyOnComplete(std::function<void()> call) const;
  void applyOnUpdate(std::function<void()> call) const;

 private:
  friend class Sequence;
  friend class Tweens;

  std::weak_ptr<detail::TweenCore> core_;
};

// The settings every tween and sequence shares, as chaining setters.
template <class Self>
class TweenSettings : public TweenHandle {
 public:
  // The shape of the progress; tweens ease OutQuad by default, sequences Linear.
  Self& setEase(Ease ease) {
    applyEase(ease);
    return self();
  }
  // Seconds to wait before the first loop. Start values are taken when the delay is over.
  Self& setDelay(float seconds) {
    applyDelay(seconds);
    return self();
  }
  // Plays `count` times (-1: forever). Inside a sequence a tween plays a finite number of times.
  Self& setLoops(int count, LoopType type = LoopType::Restart) {
    applyLoops(count, type);
    return self();
  }
  // A tag for Tweens::kill; a later setId replaces it. A node id also ties the tween's life to
  // the node: it stops quietly when the node is destroyed.
  Self& setId(int id) {
    applyId(id);
    return self();
  }
  Self& setId(std::string id) {
    applyId(std::move(id));
    return self();
  }
  Self& setId(Node* node) {
    applyId(node);
    return self();
  }
  // Ties the tween's life to `owner`, a node or a component that its callbacks or its value
  // reach into: once the owner is destroyed the tween is killed quietly, without onComplete
  // (a sequence, as soon as the owner of any tween in it is). Null unbinds it.
  Self& setOwner(const Object* owner) {
    applyOwner(owner);
    return self();
  }
  // Runs on the world's unscaled frame time, so it plays on while the game's time is scaled.
  Self& setIgnoreTimeScale(bool ignore = true) {
    applyIgnoreTimeScale(ignore);
    return self();
  }
  // Runs once, when the tween has reached its end (not when it is killed without completing).
  Self& onComplete(std::function<void()> call) {
    applyOnComplete(std::move(call));
    return self();
  }
  // Runs in every frame in which the tween has moved, after the values are written.
  Self& onUpdate(std::function<void()> call) {
    applyOnUpdate(std::move(call));
    return self();
  }

 protected:
  TweenSettings() = default;
  explicit TweenSettings(std::weak_ptr<detail::TweenCore> core) : TweenHandle(std::move(core)) {}

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

// A tween of one property of a target (a node's position, a group's alpha …) or of a plain value,
// made by the factories of Tweens.
class Tween : public TweenSettings<Tween> {
 public:
  Tween() = default;

  // Treats the end value as an amount to add to the start value.
  Tween& setRelative(bool relative = true);
  // Starts from this value instead of the target's value at the start. Components of the value
  // beyond those of the property are ignored; a single number sets every component.
  Tween& setFrom(float value);
  Tween& setFrom(Vec2 value);
  Tween& setFrom(Vec3 value);
  Tween& setFrom(Color value);

 private:
  friend class Tweens;
  explicit Tween(std::weak_ptr<detail::TweenCore> core) : TweenSettings(std::move(core)) {}

  void applyFrom(float x, float y, float z, float w);
};

// A timeline of tweens and callbacks that plays as one tween. Built before it starts playing
// (the frame it is made in); each tween in it takes its start values when the timeline reaches
// it, so relative moves chain. A tween added here is played by the sequence only.
class Sequence : public TweenSettings<Sequence> {
 public:
  Sequence() = default;

  // Adds `tween` at the end of the timeline.
  Sequence& append(const TweenHandle& tween);
  // Adds `tween` at the start time of the last tween, interval or callback added.
  Sequence& join(const TweenHandle& tween);
  // Adds `tween` at `seconds` from the start; the timeline grows to hold it.
  Sequence& insert(float seconds, const TweenHandle& tween);
  Sequence& appendInterval(float seconds);
  // Moves everything in the timeline later by `seconds`.
  Sequence& prependInterval(float seconds);
  Sequence& appendCallback(std::function<void()> call);
  Sequence& insertCallback(float seconds, std::function<void()> call);

 private:
  friend class Tweens;
  explicit Sequence(std::weak_ptr<detail::TweenCore> core) : TweenSettings(std::move(core)) {}
};

}  // namespace eng
