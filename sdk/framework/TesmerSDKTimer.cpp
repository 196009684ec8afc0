#include "sdk/framework/TesmerSDKTimer.h"

#include <algorithm>
#include <string>

#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Statics.h"
#include "engine/core/World.h"
#include "sdk/framework/TesmerSDK_CanvasDontDestory.h"

namespace {

// Frame times add up in floats: ten frames of 0.1 s must count as the full second.
constexpr float kTimeTolerance = 1e-5f;

}  // namespace

void TesmerSDKTimer::registerReset() {
  static const bool registered = (eng::Statics::onReset([] {
                                    instance.reset();
                                    timers.clear();
                                    newAddTimers.clear();
                                    autoIncId = 1;
                                    toldToInit = false;
                                  }),
                                  true);
  (void)registered;
}

int TesmerSDKTimer::Once(float time, TimerHandler methodName, eng::Node* obj) {
  return add(std::move(methodName), time, time, 1, obj, nullptr);
}

int TesmerSDKTimer::Forever(TimerHandler methodName, float time, float repeatRate, int repeat, eng::Node* obj) {
  return add(std::move(methodName), time, repeatRate, repeat, obj, nullptr);
}

int TesmerSDKTimer::add(TimerHandler callback, float time, float repeatRate, int repeat, eng::Node* obj,
                        const eng::Component* owner) {
  registerReset();
  if (!instance && !toldToInit) {
    toldToInit = true;
    eng::Log::warning(
        "TesmerSDKTimer: no timer component runs yet; timers wait until TesmerSDKTimer::Init() "
        "has made one");
  }
  int id = autoIncId++;
  newAddTimers.push_back(TimerNode{
      .callback = std::move(callback),
      .repeatRate = repeatRate,
      .time = time,
      .repeat = repeat,
      .passedTime = repeatRate,
      .isRemoved = false,
      .timerId = id,
      .obj = obj,
      .hasObj = obj != nullptr,
      .owner = owner,
  });
  return id;
}

TimerNode* TesmerSDKTimer::find(std::vector<TimerNode>& list, int timerId) {
  auto found = std::lower_bound(list.begin(), list.end(), timerId,
                                [](const TimerNode& timer, int id) { return timer.timerId < id; });
  return found != list.end() && found->timerId == timerId ? &*found : nullptr;
}

void TesmerSDKTimer::removeTimer(int timerId) {
  // A timer made since the last tick still waits in newAddTimers; it is cancelled there too,
  // since a cancel that leaves the timer to fire would be a failure reported as success.
  TimerNode* timer = find(timers, timerId);
  if (!timer) timer = find(newAddTimers, timerId);
  if (timer) timer->isRemoved = true;
}

void TesmerSDKTimer::Init() {
  if (instance) return;
  TesmerSDK_CanvasDontDestory::GetInstance()->GetOtherInstance<TesmerSDKTimer>();
}

void TesmerSDKTimer::awake() {
  registerReset();
  instance = this;
}

bool TesmerSDKTimer::ownerGone(const TimerNode& timer) {
  return (timer.hasObj && (!timer.obj || !timer.obj->activeSelf())) || timer.owner.lost();
}

void TesmerSDKTimer::fire(TimerNode& timer) {
  // One failing callback must not hold up every other timer of the frame.
  eng::runGuarded([&] { return "timer " + std::to_string(timer.timerId) + " failed"; }, timer.callback);
}

double TesmerSDKTimer::nextFrameIn(const eng::Time& time) const {
  if (instance.get() != this) return eng::Time::kNever;
  // A new timer counts from the next tick, which adds the whole time slept until then.
  double next = eng::Time::kNever;
  for (const auto* list : {&timers, &newAddTimers}) {
    for (const TimerNode& timer : *list) {
      if (timer.isRemoved) continue;
      double due = static_cast<double>(timer.time) + timer.repeatRate - timer.passedTime - kTimeTolerance;
      next = std::min(next, time.unscaledFor(std::max(due, 0.0)));
    }
  }
  return next;
}

void TesmerSDKTimer::update(float deltaTime) {
  // Only the recorded instance ticks: a second timer component must not run the clock twice.
  if (instance.get() != this) return;

  timers.insert(timers.end(), std::make_move_iterator(newAddTimers.begin()),
                std::make_move_iterator(newAddTimers.end()));
  newAddTimers.clear();

  bool anyRemoved = false;
  for (TimerNode& timer : timers) {
    if (ownerGone(timer)) timer.isRemoved = true;
    if (!timer.isRemoved) {
      timer.passedTime += deltaTime;
      float due = timer.time + timer.repeatRate;
      if (timer.passedTime + kTimeTolerance >= due) {
        fire(timer);
        timer.passedTime -= due;
        timer.time = 0;
        // Endless timers (repeat 0 or below) keep their count, which could otherwise underflow.
        if (timer.repeat > 0 && --timer.repeat == 0) timer.isRemoved = true;
      }
    }
    anyRemoved = anyRemoved || timer.isRemoved;
  }
  if (anyRemoved) std::erase_if(timers, [](const TimerNode& timer) { return timer.isRemoved; });
}
