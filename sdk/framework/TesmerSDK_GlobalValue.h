#pragma once

#include <string>
#include <vector>

#include "sdk/framework/TesmerSDK_Action.h"
#include "sdk/framework/TesmerSDK_CoinAniNodeType.h"

// Build-time and start-up settings of the SDK. The mutable members return to their first values
// on World::reset().
class TesmerSDK_GlobalValue {
 public:
  // The game's resource folder and the prefix of its storage keys; start-up sets it.
  static std::string GameName;
  // The resource folder of the SDK's own templates.
  static std::string SdkForderName;
  // The name of the background-music entry of the sound table.
  static std::string bgMus;
  // Storage keys of the SDK's settings and of the coin balance (used unprefixed).
  static constexpr const char* MusicSwitch = "Key_BgMusic";
  static constexpr const char* SoundSwitch = "Key_Sound";
  static constexpr const char* VibrateSwitch = "Key_Vibrate";
  static constexpr const char* AudioVolControl = "Key_AudioVol";
  static constexpr const char* Key_Gold = "Key_Gold";

  // How the SDK's coin flight moves; start-up sets it.
  static TesmerSDK_CoinAniNodeType CoinType;
  // Audit mode, from the host at start-up and from the online configuration.
  static bool isAudit;
  // Rewarded videos are offered.
  static bool isOpenVedio;
  // Rewarded videos succeed at once without being shown (a testers' switch).
  static bool isTestVideo;

  // Test mode (a testers' switch). Setting it calls every listener of GameTestModeEvent with the
  // new value, in the order they were added; a listener whose owner is gone is dropped instead.
  static bool GameTestMode() { return _GameTestMode; }
  static void GameTestMode(bool value);
  static std::vector<TesmerSDK_Action<bool>> GameTestModeEvent;
  // Adds the listener unless it is listed already.
  static void GameTestModeAddEvent(const TesmerSDK_Action<bool>& addEvent);
  // Removes the listener if it is listed.
  static void GameTestModeRemoveEvent(const TesmerSDK_Action<bool>& cutEvent);

 private:
  static bool _GameTestMode;
};
