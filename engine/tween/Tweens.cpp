#include "engine/tween/Tweens.h"

#include "engine/tween/TweenCore.h"

namespace eng {

using detail::TweenCore;
using detail::TweenId;

Tweens::~Tweens() = default;

Tween Tweens::adopt(std::shared_ptr<detail::Tweener> tween) {
  if (!tween) return {};
  tween->createdFrame = world_.time().frameCount;
  tweens_.push_back(tween);
  return Tween(std::move(tween));
}

Sequence Tweens::sequence() {
  auto sequence = std::make_shared<detail::SequenceCore>();
  sequence->createdFrame = world_.time().frameCount;
  tweens_.push_back(sequence);
  return Sequence(std::move(sequence));
}

int Tweens::kill(int id, bool complete) {
  return killWhere(complete, [id](const TweenCore& tween) {
    return tween.id.kind == TweenId::Kind::Number && tween.id.number == id;
  });
}

int Tweens::kill(std::string_view id, bool complete) {
  return killWhere(
      complete, [id](const TweenCore& tween) { return tween.id.kind == TweenId::Kind::Text && tween.id.text == id; });
}

int Tweens::kill(const Node* node, bool complete) {
  if (!node) return 0;
  return killWhere(complete, [node](const TweenCore& tween) {
    return (tween.id.kind == TweenId::Kind::Node && tween.id.node == node) || tween.animates(*node);
  });
}

int Tweens::killAll(bool complete) {
  return killWhere(complete, [](const TweenCore&) { return true; });
}

int Tweens::killWhere(bool complete, const std::function<bool(const TweenCore&)>& matches) {
  int stopped = 0;
  // Only the tweens there now: a completion may start new ones.
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    TweenCore& tween = *tweens_[i];
    if (tween.killed || tween.parent || !matches(tween)) continue;
    ++stopped;
    if (complete) {
      tween.complete();
    } else {
      tween.killed = true;
    }
  }
  return stopped;
}

size_t Tweens::activeCount() const {
  size_t count = 0;
  for (const auto& tween : tweens_) count += !tween->killed && !tween->parent;
  return count;
}

double Tweens::nextFrameIn(const Time& time) const {
  for (const auto& tween : tweens_) {
    if (tween->killed || tween->parent || tween->paused) continue;
    // Held by a time scale of 0, only a change of the scale moves it.
    if (tween->ignoreTimeScale || time.timeScale > 0) return 0;
  }
  return Time::kNever;
}

void Tweens::animate(const Time& time) {
  bool finishedAny = false;
  // Callbacks may start tweens (appended, and played in this pass) or kill any; the list only
  // shrinks after the pass.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    TweenCore& tween = *tweens_[i];
    if (tween.killed || tween.parent) {
      finishedAny = true;
      continue;
    }
    if (tween.targetLost()) {
      tween.killed = true;
      finishedAny = true;
      continue;
    }
    if (tween.paused) continue;
    const double seconds = tween.createdFrame == time.frameCount ? 0
                           : tween.ignoreTimeScale               ? time.unscaledDeltaTime
                                                                 : time.deltaTime;
    tween.advance(seconds);
    finishedAny = finishedAny || tween.killed;
  }
  if (!finishedAny) return;
  // Freeing a tween frees what its callbacks hold, which may run code: do it once the list is
  // whole again. Tweens now inside a sequence are held by it.
  std::vector<std::shared_ptr<TweenCore>> finished;
  size_t kept = 0;
  for (auto& tween : tweens_) {
    if (tween->killed || tween->parent) {
      finished.push_back(std::move(tween));
    } else {
      if (&tweens_[kept] != &tween) tweens_[kept] = std::move(tween);
      ++kept;
    }
  }
  tweens_.resize(kept);
}

}  // namespace eng
