/*
 * Keeps three listener lists and calls each from its matching engine callback. The public add and
 * remove methods only edit a list; fixedUpdate, update and lateUpdate all go through call(), which
 * walks a copy, guards every listener against exceptions and drops those whose owner is gone.
 * nextFrameIn ties the need for frames to the lists being non-empty.
 */
#include "sdk/framework/TesmerSDK_MonoController.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/core/Guarded.h"

namespace {

bool ended(const TesmerSDK_Action<>& listener) { return listener.ended(); }

}  // namespace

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
  // base() of a reverse iterator points one past its element, hence the step with next. In A, B, A
  // the search for A stops at index 2, whose base() is 3; after next it is 2, so A, B remain.
  if (mostRecent != listeners.rend()) listeners.erase(std::next(mostRecent).base());
}

void TesmerSDK_MonoController::call(std::vector<TesmerSDK_Action<>>& listeners, const char* phase) {
  if (listeners.empty()) return;
  // Listeners may add or remove listeners: this frame calls the ones registered when it began.
  auto current = listeners;
  bool anyEnded = false;
  for (const auto& listener : current) {
    // Checked at its turn: the owner may be gone since the listener was added.
    if (listener.ended()) {
      anyEnded = true;
      continue;
    }
    eng::runGuarded([phase] { return std::string("TesmerSDK_MonoController: ") + phase + " listener failed"; },
                    listener);
  }
  // Erases from the live list, not from the copy, so additions and removals made by listeners
  // during the walk are kept.
  if (anyEnded) std::erase_if(listeners, ended);
}

void TesmerSDK_MonoController::fixedUpdate(float) { call(fixedupdateEvent, "a physics-step"); }

void TesmerSDK_MonoController::update(float) { call(updateEvent, "a per-frame"); }

double TesmerSDK_MonoController::nextFrameIn(const eng::Time&) const {
  // Physics-step and late listeners count too. A listener whose owner is gone still counts until
  // its phase runs and drops it, after which empty lists give kNever.
  bool listened = !updateEvent.empty() || !fixedupdateEvent.empty() || !LateUpdateEvent.empty();
  return listened ? 0 : eng::Time::kNever;
}

void TesmerSDK_MonoController::lateUpdate(float) { call(LateUpdateEvent, "a late per-frame"); }
