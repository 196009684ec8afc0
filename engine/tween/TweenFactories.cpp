// What can be tweened: one property table for each kind of target, and the factories of Tweens.
#include <string>

#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace eng {
namespace {

using detail::Tweener;
using Values = Tweener::Values;

// How a tween reads and writes one property of its target. The factory that picks a property
// also picks the target's class, so the accessors may cast.
struct Property {
  const char* name;  // for log lines
  int size;          // numbers used of the four
  // Plain function pointers, so the accessors below capture nothing and a whole table can be
  // constexpr. An accessor of size 1 uses only values[0].
  void (*read)(const Object& target, Values& values);
  void (*write)(Object& target, const Values& values);
};

template <class T>
T& as(Object& target) {
  // Nothing is checked at run time: a table used with a target of another class is undefined
  // behaviour, so a new factory must take the type its table casts to.
  return static_cast<T&>(target);
}
template <class T>
const T& as(const Object& target) {
  return static_cast<const T&>(target);
}

// The fourth number is padding, which vec3() drops on the way back.
Values of(Vec3 v) { return {v.x, v.y, v.z, 0}; }
Vec3 vec3(const Values& v) { return {v[0], v[1], v[2]}; }

constexpr Property kPosition{"move", 3, [](const Object& t, Values& v) { v = of(as<Node>(t).localPosition()); },
                             [](Object& t, const Values& v) { as<Node>(t).setLocalPosition(vec3(v)); }};

// One table per axis. The size is 1, so the number travels in v[0] whichever axis it belongs to:
// with Axis 1 and a node at (3, 5, 0), read gives 5, and writing 8 sets (3, 8, 0).
template <int Axis>
constexpr Property kPositionAxis{"move", 1,
                                 [](const Object& t, Values& v) { v[0] = of(as<Node>(t).localPosition())[Axis]; },
                                 [](Object& t, const Values& v) {
                                   // The position is read anew at each write, so the other two
                                   // axes keep what other code or another tween gave them: a moveX
                                   // and a moveY can run on one node together.
                                   Values position = of(as<Node>(t).localPosition());
                                   position[Axis] = v[0];
                                   as<Node>(t).setLocalPosition(vec3(position));
                                 }};

constexpr Property kScale{"scale", 3, [](const Object& t, Values& v) { v = of(as<Node>(t).localScale()); },
                          [](Object& t, const Values& v) { as<Node>(t).setLocalScale(vec3(v)); }};

constexpr Property kRotation{"rotate", 1, [](const Object& t, Values& v) { v[0] = as<Node>(t).localEulerAngles().z; },
                             [](Object& t, const Values& v) {
                               // Only z is animated; x and y go back as the node reports them now,
                               // not as they were when the tween started.
                               Vec3 angles = as<Node>(t).localEulerAngles();
                               angles.z = v[0];
                               as<Node>(t).setLocalEulerAngles(angles);
                             }};

constexpr Property kSize{"size", 2,
                         [](const Object& t, Values& v) {
                           Vec2 size = as<Node>(t).rect().sizeDelta;
                           v = {size.x, size.y, 0, 0};
                         },
                         [](Object& t, const Values& v) {
                           as<Node>(t).rect().sizeDelta = {v[0], v[1]};
                         }};

constexpr Property kGroupAlpha{"fade", 1, [](const Object& t, Values& v) { v[0] = as<CanvasGroup>(t).alpha(); },
                               [](Object& t, const Values& v) { as<CanvasGroup>(t).setAlpha(v[0]); }};

constexpr Property kGraphicAlpha{"fade", 1, [](const Object& t, Values& v) { v[0] = as<Graphic>(t).color().a; },
                                 [](Object& t, const Values& v) {
                                   // Taking the current color first lets red, green and blue
                                   // change while the fade runs.
                                   Color color = as<Graphic>(t).color();
                                   color.a = v[0];
                                   as<Graphic>(t).setColor(color);
                                 }};

constexpr Property kFill{"fill", 1, [](const Object& t, Values& v) { v[0] = as<Image>(t).fillAmount(); },
                         [](Object& t, const Values& v) { as<Image>(t).setFillAmount(v[0]); }};

// Unlike a fade this writes alpha too, so when both run on one graphic, the one that writes later
// in the frame decides the alpha.
constexpr Property kColor{"color", 4,
                          [](const Object& t, Values& v) {
                            Color color = as<Graphic>(t).color();
                            v = {color.r, color.g, color.b, color.a};
                          },
                          [](Object& t, const Values& v) {
                            as<Graphic>(t).setColor({v[0], v[1], v[2], v[3]});
                          }};

// A tween of a property of a node, or of a component on a node.
class PropertyTweener final : public Tweener {
 public:
  // `property` is kept by reference and must outlive the tween, which the tables above do as
  // namespace-scope constants. For a node's own property, `target` and `node` are the same object.
  PropertyTweener(Object& target, Node* node, const Property& property, Values end)
      : Tweener(property.size, end), target_(&target), node_(node), property_(property) {}

  // Tweens::animate asks this before each move of a top-level tween and kills it without
  // onComplete when it is true.
  bool targetLost() const override { return !target_ || Tweener::targetLost(); }
  // For a component this compares the node it was on when the tween was made, which is how
  // Tweens::kill(node) finds the fade of a graphic.
  bool animates(const Node& node) const override { return node_ == &node; }

 private:
  bool read(Values& values) const override {
    const Object* target = target_.get();
    if (target) property_.read(*target, values);
    return target != nullptr;
  }
  // A callback can destroy the target after targetLost() was asked, so the handle is checked again
  // here and the write is dropped if it is empty.
  void write(const Values& values) override {
    if (Object* target = target_.get()) property_.write(*target, values);
  }

  Weak<Object> target_;
  Weak<Node> node_;
  const Property& property_;
};

// A tween of a plain number, read and written through callbacks.
class ValueTweener final : public Tweener {
 public:
  ValueTweener(std::function<float()> get, std::function<void(float)> set, float to)
      : Tweener(1, {to, 0, 0, 0}), get_(std::move(get)), set_(std::move(set)) {}

  // The callbacks name no node, so Tweens::kill(node) finds this tween only when that node is its
  // id. What they capture is not watched either: only the loss of the owner or the id node stops
  // the tween quietly.
  bool animates(const Node&) const override { return false; }

 private:
  bool read(Values& values) const override {
    // This 0 is the start value when there is no getter, or when the getter fails before giving a
    // number. The result is still true, because false would mean that the target is gone.
    values[0] = 0;
    if (get_) runGuarded("Tween: a value getter failed", [&] { values[0] = get_(); });
    return true;
  }
  void write(const Values& values) override {
    if (set_) runGuarded("Tween: a value setter failed", [&] { set_(values[0]); });
  }

  std::function<float()> get_;
  std::function<void(float)> set_;
};

// `tween` must not be null. A duration read as 0 also makes TweenCore count a single play,
// whatever `loops` says.
std::shared_ptr<Tweener> timed(std::shared_ptr<Tweener> tween, float duration) {
  tween->duration = detail::checkedSeconds(duration, "duration");
  return tween;
}

// A null node gives a null pointer, which adopt() turns into an empty handle, so most factories
// can pass the result straight on.
std::shared_ptr<Tweener> tweenOf(Node* node, const Property& property, Values end, float duration) {
  if (!node) {
    Log::warning(std::string("Tweens: ") + property.name + " of a null node");
    return nullptr;
  }
  return timed(std::make_shared<PropertyTweener>(*node, node, property, end), duration);
}

std::shared_ptr<Tweener> tweenOf(Component* component, const Property& property, Values end, float duration) {
  if (!component) {
    Log::warning(std::string("Tweens: ") + property.name + " of a null component");
    return nullptr;
  }
  return timed(std::make_shared<PropertyTweener>(*component, component->node(), property, end), duration);
}

}  // namespace

Tween Tweens::move(Node* node, Vec3 to, float duration) { return adopt(tweenOf(node, kPosition, of(to), duration)); }

Tween Tweens::moveX(Node* node, float to, float duration) {
  // {to} fills the first number and zeroes the rest: for 7 the end is (7, 0, 0, 0), and the
  // accessors of a one-number property ignore the zeros.
  return adopt(tweenOf(node, kPositionAxis<0>, {to}, duration));
}

Tween Tweens::moveY(Node* node, float to, float duration) {
  return adopt(tweenOf(node, kPositionAxis<1>, {to}, duration));
}

Tween Tweens::moveZ(Node* node, float to, float duration) {
  return adopt(tweenOf(node, kPositionAxis<2>, {to}, duration));
}

// Each axis starts from its own value but all end alike: a node at (1, 2, 1) scaled to 3 ends at
// (3, 3, 3).
Tween Tweens::scale(Node* node, float to, float duration) { return scale(node, Vec3{to, to, to}, duration); }

Tween Tweens::scale(Node* node, Vec3 to, float duration) { return adopt(tweenOf(node, kScale, of(to), duration)); }

Tween Tweens::rotate(Node* node, float to, float duration, RotateMode mode) {
  auto tween = tweenOf(node, kRotation, {to}, duration);
  // tweenOf() gives null for a null node, hence the test. With Fast, a turn from 350 to 10 degrees
  // goes 20 forwards rather than 340 back.
  if (tween) tween->shortestTurn = mode == RotateMode::Fast;
  return adopt(std::move(tween));
}

Tween Tweens::size(Node* node, Vec2 to, float duration) {
  return adopt(tweenOf(node, kSize, {to.x, to.y, 0, 0}, duration));
}

Tween Tweens::fade(CanvasGroup* group, float alpha, float duration) {
  return adopt(tweenOf(group, kGroupAlpha, {alpha}, duration));
}

Tween Tweens::fade(Graphic* graphic, float alpha, float duration) {
  return adopt(tweenOf(graphic, kGraphicAlpha, {alpha}, duration));
}

Tween Tweens::fill(Image* image, float amount, float duration) {
  return adopt(tweenOf(image, kFill, {amount}, duration));
}

Tween Tweens::color(Graphic* graphic, Color to, float duration) {
  return adopt(tweenOf(graphic, kColor, {to.r, to.g, to.b, to.a}, duration));
}

Tween Tweens::value(float from, float to, float duration, std::function<void(float)> onValue) {
  auto tween = timed(std::make_shared<ValueTweener>(nullptr, std::move(onValue), to), duration);
  // With no getter, read() would yield 0, so the start has to be given here.
  tween->from = Values{from};
  return adopt(std::move(tween));
}

// Either callback may be empty: without `get` the value read is 0, and without `set` the tween
// still runs its time but writes nothing.
Tween Tweens::value(std::function<float()> get, std::function<void(float)> set, float to, float duration) {
  return adopt(timed(std::make_shared<ValueTweener>(std::move(get), std::move(set), to), duration));
}

}  // namespace eng
