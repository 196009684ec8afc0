#pragma once

// Names of the settings events, raised when a switch or the volume changes (through the
// storage, the audio manager or the settings panel); none carries a payload.
class TesmerSDK_GlobalEventValue {
 public:
  static constexpr const char* musTogChange = "musTogChange";
  static constexpr const char* soundTogChange = "soundTogChange";
  static constexpr const char* vibrateTogChange = "vibrateTogChange";
  static constexpr const char* audioVolChange = "audioVolChange";
};
