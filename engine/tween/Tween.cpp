/*
 * Turns calls on handles into changes of the shared tween core behind them. Each call locks the
 * weak pointer afresh, and a finished or killed tween yields null, so the call does nothing and a
 * chain of setters can go on. Building a sequence passes two gates, one for the sequence and one
 * for the joining tween, before the sequence core lays the item on its timeline.
 */
#include "engine/tween/Tween.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/tween/TweenCore.h"

namespace eng {

using detail::checkedSeconds;
using detail::SequenceCore;
using detail::TweenCore;
using detail::Tweener;

// ---------------------------------------------------------------- TweenHandle

TweenCore* TweenHandle::core() const {
  auto core = core_.lock();
  // The Tweens service or a sequence owns the tween and frees it only between its own steps,
  // never during a call through a handle, so the pointer outlives this call.
  return core && !core->isKilled() ? core.get() : nullptr;
}

TweenCore* TweenHandle::timingCore(const char* setting) const {
  TweenCore* tween = core();
  if (tween && tween->parent) {
    Log::warning(std::string("Tween: ") + setting + " has no effect on a tween inside a sequence");
    return nullptr;
  }
  return tween;
}

bool TweenHandle::isActive() const { return core() != nullptr; }

// Asks the outermost sequence, because pausing is refused on a tween inside one and its own flag
// says nothing about whether the timeline moves.
bool TweenHandle::isPlaying() const {
  const TweenCore* tween = core();
  return tween && !tween->root().paused;
}

void TweenHandle::pause() {
  if (TweenCore* tween = timingCore("pause")) tween->paused = true;
}

void TweenHandle::play() {
  if (TweenCore* tween = timingCore("play")) tween->paused = false;
}

void TweenHandle::restart() {
  if (TweenCore* tween = timingCore("restart")) {
    // Rewinds to the start values if a loop has begun, but leaves the pause flag alone, so that is
    // cleared separately.
    tween->restart();
    tween->paused = false;
  }
}

void TweenHandle::kill(bool complete) {
  TweenCore* tween = timingCore("kill");
  if (!tween) return;
  if (complete) {
    // Called from inside the tween's own step, this only notes the wish, and the core completes
    // once that step is over.
    tween->complete();
  } else {
    tween->killed = true;
  }
}

void TweenHandle::applyEase(Ease ease) const {
  if (TweenCore* tween = core()) tween->ease = ease;
}

void TweenHandle::applyDelay(float seconds) const {
  if (TweenCore* tween = timingCore("setDelay")) tween->delay = checkedSeconds(seconds, "delay");
}

void TweenHandle::applyLoops(int count, LoopType type) const {
  if (TweenCore* tween = timingCore("setLoops")) {
    // Any negative count means endless and 0 still plays once: -5 becomes -1, 0 becomes 1, 3 stays
    // 3.
    tween->loops = count < 0 ? -1 : count == 0 ? 1 : count;
    tween->loopType = type;
  }
}

void TweenHandle::applyId(int id) const {
  if (TweenCore* tween = core()) tween->id = {detail::TweenId::Kind::Number, id, {}, {}};
}

void TweenHandle::applyId(std::string id) const {
  if (TweenCore* tween = core()) tween->id = {detail::TweenId::Kind::Text, 0, std::move(id), {}};
}

void TweenHandle::applyId(Node* node) const {
  TweenCore* tween = core();
  if (!tween) return;
  // A node id without a node counts as a lost target, which would end the tween, so null must not
  // be stored.
  if (!node) {
    Log::warning("Tween: setId with a null node; the id is left as it was");
    return;
  }
  tween->id = {detail::TweenId::Kind::Node, 0, {}, node};
}

void TweenHandle::applyOwner(const Object* owner) const {
  if (TweenCore* tween = core()) tween->owner = owner;
}

void TweenHandle::applyIgnoreTimeScale(bool ignore) const {
  if (TweenCore* tween = core()) tween->ignoreTimeScale = ignore;
}

void TweenHandle::applyOnComplete(std::function<void()> call) const {
  if (TweenCore* tween = core()) tween->completeCall = std::move(call);
}

void TweenHandle::applyOnUpdate(std::function<void()> call) const {
  if (TweenCore* tween = core()) tween->updateCall = std::move(call);
}

// ---------------------------------------------------------------- Tween

Tween& Tween::setRelative(bool relative) {
  // The unchecked cast relies on a Tween wrapping a Tweener. The flag is read when the start
  // values are taken: from 10 with an end value of 5, the tween runs to 15.
  if (auto* tweener = static_cast<Tweener*>(core())) tweener->relative = relative;
  return *this;
}

Tween& Tween::setFrom(float value) {
  applyFrom(value, value, value, value);
  return *this;
}

Tween& Tween::setFrom(Vec2 value) {
  applyFrom(value.x, value.y, 0, 0);
  return *this;
}

Tween& Tween::setFrom(Vec3 value) {
  applyFrom(value.x, value.y, value.z, 0);
  return *this;
}

Tween& Tween::setFrom(Color value) {
  applyFrom(value.r, value.g, value.b, value.a);
  return *this;
}

void Tween::applyFrom(float x, float y, float z, float w) {
  if (auto* tweener = static_cast<Tweener*>(core())) tweener->from = Tweener::Values{x, y, z, w};
}

// ---------------------------------------------------------------- Sequence

namespace {

// The sequence while it may still be built; logs why not otherwise. A sequence is fixed once it
// plays, or once it is inside another one (which has laid out its timeline around it).
SequenceCore* buildable(TweenCore* core) {
  if (!core) return nullptr;
  if (core->hasBegun() || core->parent) {
    Log::warning("Sequence: it has started playing or sits in another sequence, and can no longer change");
    return nullptr;
  }
  return static_cast<SequenceCore*>(core);
}

// The tween behind `handle`, ready to go into `sequence`; logs why not otherwise.
std::shared_ptr<TweenCore> joinable(const std::weak_ptr<TweenCore>& handle, const SequenceCore& sequence) {
  auto tween = handle.lock();
  // Nothing to add: a finished tween, or an empty handle (whose factory has logged why).
  if (!tween || tween->isKilled()) return nullptr;
  // A sequence put into itself or into something it holds would make the parent chain a ring, and
  // the walk up to the root would never end.
  if (tween->parent || sequence.isOrLiesIn(*tween)) {
    Log::warning("Sequence: the tween is already in a sequence, or holds this one");
    return nullptr;
  }
  if (tween->hasBegun()) {
    Log::warning("Sequence: the tween has started playing on its own and cannot join");
    return nullptr;
  }
  // Comes after the refusals, so a rejected tween keeps its loops, and before add, which reads the
  // full duration: an endless one would stretch the timeline to infinity.
  if (tween->loops < 0) {
    Log::warning("Sequence: an endless tween plays once inside a sequence");
    tween->loops = 1;
  }
  return tween;
}

}  // namespace

Sequence& Sequence::append(const TweenHandle& tween) {
  if (SequenceCore* sequence = buildable(core())) {
    // The span added covers delay and loops: a 2 s tween with a 1 s delay and 2 loops takes 5 s,
    // so the next append starts 5 s later.
    if (auto joined = joinable(tween.core_, *sequence)) sequence->add(sequence->duration, std::move(joined));
  }
  return *this;
}

Sequence& Sequence::join(const TweenHandle& tween) {
  if (SequenceCore* sequence = buildable(core())) {
    if (auto joined = joinable(tween.core_, *sequence)) sequence->add(sequence->lastAddedAt(), std::move(joined));
  }
  return *this;
}

Sequence& Sequence::insert(float seconds, const TweenHandle& tween) {
  if (SequenceCore* sequence = buildable(core())) {
    if (auto joined = joinable(tween.core_, *sequence))
      sequence->add(checkedSeconds(seconds, "insert time"), std::move(joined));
  }
  return *this;
}

Sequence& Sequence::appendInterval(float seconds) {
  // No item is stored, only the duration grows: with 3 s laid out, an interval of 2 makes a
  // following join start at 3 and an append at 5.
  if (SequenceCore* sequence = buildable(core())) sequence->addInterval(checkedSeconds(seconds, "interval"));
  return *this;
}

Sequence& Sequence::prependInterval(float seconds) {
  if (SequenceCore* sequence = buildable(core())) sequence->prependInterval(checkedSeconds(seconds, "interval"));
  return *this;
}

Sequence& Sequence::appendCallback(std::function<void()> call) {
  if (SequenceCore* sequence = buildable(core())) sequence->addCallback(sequence->duration, std::move(call));
  return *this;
}

Sequence& Sequence::insertCallback(float seconds, std::function<void()> call) {
  if (SequenceCore* sequence = buildable(core())) {
    // Past the end, the callback lengthens the sequence: at 4 in a 3 s timeline the duration
    // becomes 4.
    sequence->addCallback(checkedSeconds(seconds, "callback time"), std::move(call));
  }
  return *this;
}

}  // namespace eng
