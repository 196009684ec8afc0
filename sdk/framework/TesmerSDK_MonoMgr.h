#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/core/TaskRunner.h"
#include "sdk/framework/TesmerSDK_MonoController.h"
#include "sdk/framework/TesmerSDK_Singletons.h"

namespace eng {
class Component;
}

// Frame services for plain objects: frame listeners, and tasks that run on the persistent
// controller, so they survive scene changes and need no component of the caller's.
//
// Lifetime of the tasks: they run until they end or are stopped, across scene switches and
// whatever becomes of the caller, unless they are bound to an `owner` (a node or a component
// whose objects their steps reach into, such as a panel waiting for a load): then they end,
// without another step, once the owner is destroyed. Its deactivation does not stop them.
// Waits for scaled seconds hold while the game's time scale is 0.
class TesmerSDK_MonoMgr : public TesmerSDK_BaseManager<TesmerSDK_MonoMgr> {
 public:
  TesmerSDK_MonoMgr();

  // --- frame listeners (see TesmerSDK_MonoController)
  void AddUpdateListener(TesmerSDK_Action<> fun);
  void RemoveUpdateListener(const TesmerSDK_Action<>& fun);
  void AddFixedUpdateListener(TesmerSDK_Action<> fun);
  void RemoveFixedUpdateListener(const TesmerSDK_Action<>& fun);
  void AddLateUpdateListener(TesmerSDK_Action<> fun);
  void RemoveLateUpdateListener(const TesmerSDK_Action<>& fun);

  // --- frame-stepped tasks on the controller
  eng::TaskHandle StartCoroutine(eng::Task task, const eng::Object* owner = nullptr);
  // A task known by a method name, which StopCoroutine(name) stops.
  eng::TaskHandle StartCoroutine(std::string methodName, eng::Task task, const eng::Object* owner = nullptr);
  void StopCoroutine(eng::TaskHandle handle);
  void StopCoroutine(std::string_view methodName);
  void StopAllCoroutines();

  // --- the engine's delayed calls by name, on a given component, which they end with
  void Invoke(eng::Component& target, std::string methodName, float time, std::function<void()> call);
  void InvokeRepeating(eng::Component& target, std::string methodName, float time, float repeatRate,
                       std::function<void()> call);
  void CancelInvoke(eng::Component& target);
  void CancelInvoke(eng::Component& target, std::string_view methodName);
  bool IsInvoking(const eng::Component& target) const;
  bool IsInvoking(const eng::Component& target, std::string_view methodName) const;

  // The controller, made anew should its node ever have been destroyed.
  TesmerSDK_MonoController& Controller();

 private:
  eng::Weak<TesmerSDK_MonoController> controller;
};
