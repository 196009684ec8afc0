#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/CommandHandler.h"

namespace eng {
class Text;
}  // namespace eng

// The home screen: the level the player is on, the play button, the prize wheel, the store and
// the settings, the coin widget, and the SDK's age-rating icon and publication number. A moment
// after it starts it opens one daily panel: the sign-in when the player can sign in today,
// otherwise the prize wheel while today's free turn is there. The back key (Escape) asks
// whether to quit the game, unless a panel is open, which the key closes instead.
class G1_Pondro_Home : public eng::Component, public eng::CommandHandler {
 public:
  static constexpr const char* kGameScene = "G1_Pondro_Game";
  static constexpr float kDailyPanelDelay = 0.6f;
  static constexpr const char* kSignPage = "signPage";
  static constexpr const char* kTurnTable = "turnTable";
  static constexpr const char* kStorePage = "storePage";
  static constexpr const char* kSetting = "setting";
  static constexpr const char* kQuitDialog = "quitDia";

  eng::Weak<eng::Text> levelLab;  // the level the player is on

  // "enterGame" (the board), "setting", "turntable", "store".
  void btnCall(const std::string& type) override;
  void bind(eng::Fields& fields) override;

 protected:
  void start() override;

 private:
  void openDailyPanel();
  void enterGame();

  bool entering_ = false;  // the board is loading
};
