#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "sdk/framework/TesmerSDK_Action.h"

// Runs the per-frame, per-physics-step and late per-frame listeners of plain objects, and the
// tasks they start through TesmerSDK_MonoMgr, on the persistent node "MonoController".
// Listeners are TesmerSDK_Action, the SDK's callables that know when they are the same and
// whom they belong to.
//
// Lifetime: a listener is called every frame (physics-step listeners every physics step, so
// not while the game's time scale is 0) until it is removed or its owner is destroyed; its
// owner being inactive does not hold it. A listener whose owner is gone is skipped and dropped.
// One that throws is logged and the others still run. Scene switches leave the lists alone.
class TesmerSDK_MonoController : public eng::Component {
 public:
  // Appends `fun`; the same listener may be added more than once.
  void AddUpdateListener(TesmerSDK_Action<> fun);
  void AddFixedUpdateListener(TesmerSDK_Action<> fun);
  void AddLateUpdateListener(TesmerSDK_Action<> fun);
  // Takes away the most recent registration of `fun`; one never added does nothing.
  void RemoveUpdateListener(const TesmerSDK_Action<>& fun);
  void RemoveFixedUpdateListener(const TesmerSDK_Action<>& fun);
  void RemoveLateUpdateListener(const TesmerSDK_Action<>& fun);

  // In order of registration.
  std::vector<TesmerSDK_Action<>> updateEvent;
  std::vector<TesmerSDK_Action<>> fixedupdateEvent;
  std::vector<TesmerSDK_Action<>> LateUpdateEvent;

 protected:
  void fixedUpdate(float fixedDeltaTime) override;
  void update(float deltaTime) override;
  void lateUpdate(float deltaTime) override;
  // Every frame while a listener waits for its calls.
  double nextFrameIn(const eng::Time& time) const override;

 private:
  static void remove(std::vector<TesmerSDK_Action<>>& listeners, const TesmerSDK_Action<>& fun);
  // `phase` names the list in the log line of a listener that throws.
  static void call(std::vector<TesmerSDK_Action<>>& listeners, const char* phase);
};
