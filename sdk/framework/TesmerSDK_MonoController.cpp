#include "sdk/framework/TesmerSDK_MonoController.h"

#include <algorithm>
#include <iterator>

void TesmerSDK_MonoController::AddUpdateListener(TesmerSDK_Action<> fun) { updateEvent.push_back(std::move(fun)); }

void TesmerSDK_MonoController::AddFixedUpdateListener(TesmerSDK_Action<> fun) {
  fixedupdateEvent.push_back(std::move(fun));
}

void TesmerSDK_MonoController::AddLateUpdateListener(TesmerSDK_Action<> fun) {
  LateUpdateEvent.push_back(std::move(fun));
}

void TesmerSDK_MonoController::RemoveUpdateListener(const TesmerSDK_Action<>& fun) { remove(updateEvent, fun); }

void TesmerSDK_MonoController::RemoveFixedUpdateListener(const TesmerSDK_Action<>& fun) {
  remove(fixedupdateEvent, fun);
}

void TesmerSDK_MonoController::RemoveLateUpdateListener(const TesmerSDK_Action<>& fun) { remove(LateUpdateEvent, fun); }

void TesmerSDK_MonoController::remove(std::vector<TesmerSDK_Action<>>& listeners, const TesmerSDK_Action<>& fun) {
  auto mostRecent = std::find(listeners.rbegin(), listeners.rend(), fun);
  if (mostRecent != listeners.rend()) listeners.erase(std::next(mostRecent).base());
}

void TesmerSDK_MonoController::call(const std::vector<TesmerSDK_Action<>>& listeners) {
  if (listeners.empty()) return;
  // Listeners may add or remove listeners: this frame calls the ones registered when it began.
  auto current = listeners;
  for (const auto& listener : current) listener();
}

void TesmerSDK_MonoController::fixedUpdate(float) { call(fixedupdateEvent); }

void TesmerSDK_MonoController::update(float) { call(updateEvent); }

void TesmerSDK_MonoController::lateUpdate(float) { call(LateUpdateEvent); }
