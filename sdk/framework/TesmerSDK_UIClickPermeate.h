#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerHandlers.h"

// Lets a press on its node also click what lies below: every other UI element under the pointer
// (front to back) receives a click, each control once; with isPermeateAll off, only the first
// permeateNum of them.
class TesmerSDK_UIClickPermeate : public eng::Component, public eng::PressHandler {
 public:
  bool isPermeateAll = true;
  int permeateNum = 1;

  void onPointerDown(const eng::PointerEvent& event) override;
  void onPointerUp(const eng::PointerEvent& /*event*/) override {}

  void bind(eng::Fields& fields) override;
};
