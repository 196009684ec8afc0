#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "sdk/framework/TesmerSDK_EventCenter.h"

// Runs the per-frame, per-physics-step and late per-frame listeners of plain objects, and the
// tasks they start through TesmerSDK_MonoMgr, on the persistent node "MonoController".
// Listeners are TesmerSDK_Action, the SDK's callables that know when they are the same.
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

 private:
  static void remove(std::vector<TesmerSDK_Action<>>& listeners, const TesmerSDK_Action<>& fun);
  static void call(const std::vector<TesmerSDK_Action<>>& listeners);
};
