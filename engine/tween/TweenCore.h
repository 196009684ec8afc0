#pragma once

// The tween objects behind the handles; only the tween module includes this.

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/OwnerLink.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace eng::detail {

// Frame times add up in float steps: a time within this much of a boundary counts as reaching it,
// so that a tween ends in the frame its time is used up rather than one frame later.
inline constexpr double kTimeEpsilon = 1e-5;
inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Seconds from a caller: a negative or NaN time is logged (naming `what`) and read as 0.
double checkedSeconds(float seconds, std::string_view what);

struct TweenId {
  enum class Kind : uint8_t { None, Number, Text, Node };
  Kind kind = Kind::None;
  int number = 0;
  std::string text;
  Weak<Node> node;
};

class SequenceCore;

// Timing shared by tweens and sequences: a delay, then `loops` plays of `duration` seconds.
// A tween is driven by seeking it to a position on its own timeline (delay included): the
// Tweens service does that for the tweens it runs, a sequence for the tweens in it.
class TweenCore {
 public:
  explicit TweenCore(Ease defaultEase) : ease(defaultEase) {}
  virtual ~TweenCore() = default;
  TweenCore(const TweenCore&) = delete;
  TweenCore& operator=(const TweenCore&) = delete;

  // --- settings
  Ease ease;
  double delay = 0;
  double duration = 0;
  int loops = 1;  // -1: forever
  LoopType loopType = LoopType::Restart;
  bool ignoreTimeScale = false;

  // --- state
  bool killed = false;
  bool paused = false;
  SequenceCore* parent = nullptr;  // the sequence that plays this tween
  uint64_t createdFrame = 0;       // the world frame it was made in

  TweenId id;
  OwnerLink owner;  // its destruction kills the tween quietly
  std::function<void()> completeCall;
  std::function<void()> updateCall;

  // The top-level tween this one belongs to: itself, or the outermost sequence holding it.
  const TweenCore& root() const;
  bool isKilled() const { return parent ? root().killed : killed; }
  // Whether it has been moved at all (a sequence can then no longer change).
  bool hasBegun() const { return loop_ >= 0 || position_ > 0; }
  // Delay and every loop; infinite for an endless tween.
  double fullDuration() const;

  // Moves a top-level tween on by `seconds`; it is killed once it has completed.
  void advance(double seconds);
  // Jumps a top-level tween to its end (of the current loop, for an endless one), fires
  // onComplete and kills it. Asked for from inside its own move, it happens when the move is over.
  void complete();
  // Back to the state before the first loop, and position 0.
  void restart();
  // Moves to `position` seconds of the timeline and writes the values there; fires onUpdate, and
  // onComplete on arriving at the end. True once it has completed. Going `backwards` (a yoyo
  // sequence playing it back), arriving at its start rewinds it.
  bool seek(double position, bool backwards = false);

  // True when something it animates, its id node or its owner has been destroyed: it must stop
  // quietly.
  virtual bool targetLost() const;
  // True when it animates `node` (or, for a sequence, a tween in it does).
  virtual bool animates(const Node& node) const = 0;

 protected:
  // Writes the state at `fraction` (0..1) of one loop, played forwards.
  virtual void render(double fraction) = 0;
  // Writes the state from before the first loop, if it has been played at all.
  virtual void rewind() = 0;
  // Called when a loop after the first begins; `backwards` for the odd loops of a yoyo.
  virtual void enterLoop(bool /*backwards*/) {}

 private:
  int playedLoops() const { return duration > 0 ? loops : 1; }
  void renderAt(int64_t loop, double local, bool atEnd);
  // Plays through to the start of `loop`; false when a callback on the way ended the move.
  bool reachLoop(int64_t loop);
  void renderLoop(int64_t loop, double local);

  double position_ = 0;
  int64_t loop_ = -1;  // the loop last written; -1 before the first
  bool completed_ = false;
  bool driving_ = false;           // inside advance() or complete()
  bool completeWhenDone_ = false;  // complete() was asked for while driving
};

// A tween of up to four numbers: a property of a target, or a plain value.
class Tweener : public TweenCore {
 public:
  using Values = std::array<float, 4>;

  Tweener(int size, Values end) : TweenCore(Ease::OutQuad), size_(size), end_(end) {}

  bool relative = false;
  std::optional<Values> from;
  // For angles: turn the shortest way to the end.
  bool shortestTurn = false;

 protected:
  // The current value; false when the target is gone.
  virtual bool read(Values& values) const = 0;
  virtual void write(const Values& values) = 0;

 private:
  void render(double fraction) override;
  void rewind() override;
  bool startUp();

  int size_;
  Values start_{};
  Values end_;
  bool started_ = false;
};

// A timeline of tweens and callbacks, each at a start time.
class SequenceCore final : public TweenCore {
 public:
  SequenceCore() : TweenCore(Ease::Linear) {}

  void add(double at, std::shared_ptr<TweenCore> tween);
  void addCallback(double at, std::function<void()> call);
  void addInterval(double seconds);
  void prependInterval(double seconds);
  // Where join() adds: the start time of the last thing added.
  double lastAddedAt() const { return lastAddedAt_; }
  // True when this sequence is `tween` or lies inside it (adding `tween` would make a loop).
  bool isOrLiesIn(const TweenCore& tween) const;

  bool targetLost() const override;
  bool animates(const Node& node) const override;

 private:
  struct Item {
    double start;
    double span;  // 0 for a callback
    std::shared_ptr<TweenCore> tween;
    std::function<void()> call;
  };

  void render(double fraction) override;
  void rewind() override;
  void enterLoop(bool backwards) override;
  // Moves the playhead to `time`, seeking every tween whose span it crosses, in timeline order
  // (reverse order when going back), and firing the callbacks it passes going forwards.
  void sweep(double time);
  void insertItem(Item item);

  std::vector<Item> items_;  // by start time; equal times in the order they were added
  double lastAddedAt_ = 0;
  double playhead_ = -kInfinity;
};

}  // namespace eng::detail
