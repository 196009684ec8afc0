#pragma once

#include "engine/core/Component.h"

// The greyed-out look of a control that cannot be used now: while enabled, the graphics of its
// node are drawn dimmed to grey. Templates put it on a control disabled ("$enabled": false);
// MO_Tool::darkUI switches it together with the control's button.
class G1_Pondro_UIGray : public eng::Component {
 protected:
  void onEnable() override;
  void onDisable() override;
};
