/*
 * Gives objects that are not components access to frame callbacks, tasks and delayed calls by
 * forwarding. Listener and task methods go through Controller(), which finds or makes the one
 * persistent component that holds them. The Invoke family bypasses it and works on the component
 * passed in.
 */
#include "sdk/framework/TesmerSDK_MonoMgr.h"

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"

// Makes the controller node along with the manager, so it exists before the first listener or task
// is added.
TesmerSDK_MonoMgr::TesmerSDK_MonoMgr() { Controller(); }

TesmerSDK_MonoController& TesmerSDK_MonoMgr::Controller() {
  // The weak reference is empty at first and again once the component is destroyed. A controller
  // made anew starts with empty lists: listeners added to the earlier one are not carried over and
  // must be added again.
  if (!controller) {
    eng::Node* node = eng::World::current().createNode("MonoController");
    node->dontDestroyOnLoad();
    controller = &node->addComponent<TesmerSDK_MonoController>();
  }
  return *controller;
}

void TesmerSDK_MonoMgr::AddUpdateListener(TesmerSDK_Action<> fun) { Controller().AddUpdateListener(std::move(fun)); }

void TesmerSDK_MonoMgr::RemoveUpdateListener(const TesmerSDK_Action<>& fun) { Controller().RemoveUpdateListener(fun); }

void TesmerSDK_MonoMgr::AddFixedUpdateListener(TesmerSDK_Action<> fun) {
  Controller().AddFixedUpdateListener(std::move(fun));
}

void TesmerSDK_MonoMgr::RemoveFixedUpdateListener(const TesmerSDK_Action<>& fun) {
  Controller().RemoveFixedUpdateListener(fun);
}

void TesmerSDK_MonoMgr::AddLateUpdateListener(TesmerSDK_Action<> fun) {
  Controller().AddLateUpdateListener(std::move(fun));
}

void TesmerSDK_MonoMgr::RemoveLateUpdateListener(const TesmerSDK_Action<>& fun) {
  Controller().RemoveLateUpdateListener(fun);
}

eng::TaskHandle TesmerSDK_MonoMgr::StartCoroutine(eng::Task task, const eng::Object* owner) {
  return StartCoroutine(std::string(), std::move(task), owner);
}

eng::TaskHandle TesmerSDK_MonoMgr::StartCoroutine(std::string methodName, eng::Task task, const eng::Object* owner) {
  // The two objects play different parts: `owner` is the controller, through which the Stop
  // methods below reach the task, while `boundTo` is the caller's object, whose destruction ends
  // it. With a null `owner` argument only the first applies.
  return eng::World::current().tasks().start(std::move(task),
                                             {.owner = &Controller(), .name = std::move(methodName), .boundTo = owner});
}

void TesmerSDK_MonoMgr::StopCoroutine(eng::TaskHandle handle) { Controller().stopTask(handle); }

void TesmerSDK_MonoMgr::StopCoroutine(std::string_view methodName) { Controller().stopTask(methodName); }

// The controller is shared by the whole process, so this also stops tasks that other callers
// started here.
void TesmerSDK_MonoMgr::StopAllCoroutines() { Controller().stopAllTasks(); }

void TesmerSDK_MonoMgr::Invoke(eng::Component& target, std::string methodName, float time, std::function<void()> call) {
  target.invoke(std::move(methodName), time, std::move(call));
}

void TesmerSDK_MonoMgr::InvokeRepeating(eng::Component& target, std::string methodName, float time, float repeatRate,
                                        std::function<void()> call) {
  target.invokeRepeating(std::move(methodName), time, repeatRate, std::move(call));
}

// Cancels on the component itself, so delayed calls it set up directly are included, not just
// those made through Invoke here.
void TesmerSDK_MonoMgr::CancelInvoke(eng::Component& target) { target.cancelInvoke(); }

void TesmerSDK_MonoMgr::CancelInvoke(eng::Component& target, std::string_view methodName) {
  target.cancelInvoke(methodName);
}

bool TesmerSDK_MonoMgr::IsInvoking(const eng::Component& target) const { return target.isInvoking(); }

bool TesmerSDK_MonoMgr::IsInvoking(const eng::Component& target, std::string_view methodName) const {
  return target.isInvoking(methodName);
}
