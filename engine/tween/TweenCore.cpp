#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Guarded.h"
#include "engine/core/Log.h"

namespace eng::detail {

double checkedSeconds(float seconds, std::string_view what) {
  if (seconds >= 0) return seconds;
  Log::warning("Tween: " + std::string(what) + " of " + std::to_string(seconds) + " s; using 0");
  return 0;
}

// ---------------------------------------------------------------- TweenCore

const TweenCore& TweenCore::root() const {
  const TweenCore* top = this;
  while (top->parent) top = top->parent;
  return *top;
}

double TweenCore::fullDuration() const {
  const int played = playedLoops();
  return played < 0 ? kInfinity : delay + duration * played;
}

bool TweenCore::targetLost() const { return (id.kind == TweenId::Kind::Node && !id.node) || owner.lost(); }

void TweenCore::advance(double seconds) {
  driving_ = true;
  const bool completed = seek(position_ + seconds);
  driving_ = false;
  if (killed) return;
  if (completeWhenDone_) {
    complete();
  } else if (completed) {
    killed = true;
  }
}

void TweenCore::complete() {
  if (driving_) {
    completeWhenDone_ = true;
    return;
  }
  if (targetLost()) {  // a paused tween may still hold a destroyed target
    killed = true;
    return;
  }
  driving_ = true;
  const int played = playedLoops();
  if (played > 0) {
    seek(delay + duration * played);
  } else {
    // An endless tween ends where its current loop does.
    renderAt(std::max<int64_t>(loop_, 0), duration, true);
  }
  driving_ = false;
  killed = true;
}

void TweenCore::restart() {
  if (loop_ >= 0) rewind();
  loop_ = -1;
  position_ = 0;
  completed_ = false;
}

bool TweenCore::seek(double position, bool backwards) {
  position_ = position;
  const double t = position - delay;
  if (t < 0 || (backwards && t <= 0)) {
    if (loop_ >= 0) {
      rewind();
      loop_ = -1;
    }
    completed_ = false;
    return false;
  }
  const int played = playedLoops();
  if (played > 0 && t + kTimeEpsilon >= duration * played) {
    renderAt(played - 1, duration, true);
  } else {
    // Not at the end, so the duration is above 0 (a tween of no duration plays once); t is not
    // negative, so truncating rounds down.
    const auto loop = static_cast<int64_t>((t + kTimeEpsilon) / duration);
    renderAt(loop, std::clamp(t - static_cast<double>(loop) * duration, 0.0, duration), false);
  }
  return completed_;
}

void TweenCore::renderAt(int64_t loop, double local, bool atEnd) {
  if (loop != loop_ && !reachLoop(loop)) return;
  renderLoop(loop, local);
  // A callback may have killed or restarted the tween: then this move is over.
  if (isKilled() || loop_ != loop) return;
  if (updateCall) runGuarded("Tween: onUpdate failed", updateCall);
  if (!atEnd) {
    completed_ = false;
    return;
  }
  // onUpdate may have killed or restarted it; a complete asked for from inside its own onComplete
  // comes back here and must not fire again.
  if (completed_ || isKilled() || loop_ != loop) return;
  completed_ = true;
  if (completeCall) runGuarded("Tween: onComplete failed", completeCall);
}

bool TweenCore::reachLoop(int64_t loop) {
  // A yoyo sequence plays the tweens in it backwards: then the loop goes down.
  loop_ = std::min(loop_, loop);
  while (loop_ < loop) {
    // Every loop passed is played to its end, so nothing in it is skipped.
    if (loop_ >= 0) renderLoop(loop_, duration);
    ++loop_;
    if (loop_ > 0) enterLoop(loopType == LoopType::Yoyo && loop_ % 2 == 1);
    if (isKilled() || loop_ < 0) return false;  // killed or restarted by a callback on the way
  }
  return true;
}

void TweenCore::renderLoop(int64_t loop, double local) {
  const double fraction = duration > 0 ? local / duration : 1;
  const bool mirrored = loopType == LoopType::Yoyo && loop % 2 == 1;
  render(mirrored ? 1 - fraction : fraction);
}

// ---------------------------------------------------------------- Tweener

bool Tweener::startUp() {
  Values current;
  if (!read(current)) return false;
  start_ = from.value_or(current);
  for (int i = 0; i < size_; ++i) {
    if (relative) end_[i] += start_[i];
    if (shortestTurn) {
      // Start from the same angle less whole turns, so that the turn is at most half a turn.
      const float turn = end_[i] - start_[i];
      start_[i] = end_[i] - (turn - 360 * std::round(turn / 360));
    }
  }
  started_ = true;
  return true;
}

void Tweener::render(double fraction) {
  if (!started_ && !startUp()) return;
  // The ends are written as they are: a tween reaches exactly its end value.
  if (fraction >= 1) {
    write(end_);
  } else if (fraction <= 0) {
    write(start_);
  } else {
    const float eased = evaluate(ease, static_cast<float>(fraction));
    // All four lanes, used or not: one vector operation.
    Values values;
    for (size_t i = 0; i < values.size(); ++i) values[i] = start_[i] + (end_[i] - start_[i]) * eased;
    write(values);
  }
}

void Tweener::rewind() {
  if (started_) write(start_);
}

// ---------------------------------------------------------------- SequenceCore

void SequenceCore::add(double at, std::shared_ptr<TweenCore> tween) {
  tween->parent = this;
  const double span = tween->fullDuration();
  duration = std::max(duration, at + span);
  lastAddedAt_ = at;
  insertItem({at, span, std::move(tween), {}});
}

void SequenceCore::addCallback(double at, std::function<void()> call) {
  duration = std::max(duration, at);
  lastAddedAt_ = at;
  insertItem({at, 0, nullptr, std::move(call)});
}

void SequenceCore::addInterval(double seconds) {
  lastAddedAt_ = duration;
  duration += seconds;
}

void SequenceCore::prependInterval(double seconds) {
  for (Item& item : items_) item.start += seconds;
  duration += seconds;
  lastAddedAt_ += seconds;
}

void SequenceCore::insertItem(Item item) {
  auto after = std::upper_bound(items_.begin(), items_.end(), item.start,
                                [](double start, const Item& other) { return start < other.start; });
  items_.insert(after, std::move(item));
}

bool SequenceCore::isOrLiesIn(const TweenCore& tween) const {
  for (const TweenCore* at = this; at; at = at->parent) {
    if (at == &tween) return true;
  }
  return false;
}

bool SequenceCore::targetLost() const {
  if (TweenCore::targetLost()) return true;
  return std::any_of(items_.begin(), items_.end(),
                     [](const Item& item) { return item.tween && item.tween->targetLost(); });
}

bool SequenceCore::animates(const Node& node) const {
  return std::any_of(items_.begin(), items_.end(),
                     [&](const Item& item) { return item.tween && item.tween->animates(node); });
}

void SequenceCore::render(double fraction) {
  if (fraction >= 1 || fraction <= 0 || ease == Ease::Linear) {
    sweep(std::clamp(fraction, 0.0, 1.0) * duration);
  } else {
    sweep(evaluate(ease, static_cast<float>(fraction)) * duration);
  }
}

void SequenceCore::rewind() { sweep(-kInfinity); }

void SequenceCore::enterLoop(bool backwards) {
  if (backwards) return;  // a yoyo turns back from where it is
  if (loopType == LoopType::Restart) rewind();
  playhead_ = -kInfinity;  // so that what stands at time 0 plays again
}

void SequenceCore::sweep(double time) {
  const double from = playhead_;
  playhead_ = time;
  // A callback may kill the sequence, or restart it (which moves the playhead): then stop.
  auto interrupted = [&] { return isKilled() || playhead_ != time; };
  if (time >= from) {
    for (size_t i = 0; i < items_.size() && !interrupted(); ++i) {
      Item& item = items_[i];
      if (item.start > time + kTimeEpsilon) break;
      if (!item.tween) {
        if (item.start > from + kTimeEpsilon) runGuarded("Tween: a sequence callback failed", item.call);
      } else if (item.start + item.span > from + kTimeEpsilon) {
        item.tween->seek(std::clamp(time - item.start, 0.0, item.span));
      }
    }
  } else {
    for (size_t i = items_.size(); i-- > 0 && !interrupted();) {
      Item& item = items_[i];
      if (!item.tween || item.start > from || item.start + item.span < time - kTimeEpsilon) continue;
      item.tween->seek(std::clamp(time - item.start, 0.0, item.span), true);
    }
  }
}

}  // namespace eng::detail
