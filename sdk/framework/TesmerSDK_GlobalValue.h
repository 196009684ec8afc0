#pragma once

#include <string>

// Build-time and start-up settings of the SDK that the framework reads. The mutable members
// return to their first values on World::reset().
class TesmerSDK_GlobalValue {
 public:
  // The game's resource folder and the prefix of its storage keys; start-up sets it.
  static std::string GameName;
  // The resource folder of the SDK's own templates.
  static std::string SdkForderName;

  // Storage keys of the SDK's settings and of the coin balance (used unprefixed).
  static constexpr const char* MusicSwitch = "Key_BgMusic";
  static constexpr const char* SoundSwitch = "Key_Sound";
  static constexpr const char* VibrateSwitch = "Key_Vibrate";
  static constexpr const char* AudioVolControl = "Key_AudioVol";
  static constexpr const char* Key_Gold = "Key_Gold";
};
