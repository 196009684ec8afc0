#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/meta/G1_Pondro_DiaBase.h"

namespace eng {
class Image;
class Sprite;
class Toggle;
}  // namespace eng

// The settings dialog ("setting"): music and sound on or off, and the vibration strength of four
// levels. On the board it is the pause dialog: the level clock stands still while it is open, and
// it offers to continue, restart, go home, or look at the album or the prop list. On the home
// screen it is 450 units high, titled "setting", without those buttons, and leaves the pause flag
// alone.
//
// Every change is stored at once, unprefixed: "Key_BgMusic" and "Key_Sound" (true when absent),
// "Key_Vibrate_Force" (the level: 0 off, 1 medium, 2 light, 3 heavy; 1 when absent or outside
// 0 … 3) and "Key_Vibrate", kept equal to (level > 0). The audio manager hears of them through
// "musTogChange", "soundTogChange" and "vibrateTogChange".
class G1_Pondro_Setting : public G1_Pondro_DiaBase {
 public:
  static constexpr int32_t kVibrationLevels = 4;
  static constexpr int32_t kDefaultVibrationLevel = 1;
  static constexpr float kHomeBodyHeight = 450;
  static constexpr float kHomeDelay = 0.1f;
  static constexpr const char* kHomeScene = "G1_Pondro_Home";

  std::vector<eng::Weak<eng::Node>> musicSwitch;    // [0] the music switch's "on" look, [1] its "off" look
  std::vector<eng::Weak<eng::Node>> effectSwitch;   // the same for the sound switch
  std::vector<eng::Weak<eng::Node>> shakeSwitch;    // the template's vibration switch; not driven
  eng::Weak<eng::Node> panel;                       // the body
  std::vector<eng::Weak<eng::Node>> btns;           // the board's own buttons
  std::vector<std::shared_ptr<eng::Sprite>> vibSf;  // a picture per vibration level, 0 … 3
  eng::Weak<eng::Image> vibImg;                     // shows the level's picture; a tap steps to the next level
  // The levels as a row of toggles in one ToggleGroup, by level 0 … 3: the one of the stored
  // level is on, and a tap on another chooses that level.
  std::vector<eng::Weak<eng::Toggle>> vibLevels;
  std::function<void()> restartFun;  // run by the restart button, when set

  // The stored vibration level, 0 … 3: one outside them (the store can be edited) reads as 1.
  static int32_t vibrationLevel();

  // 0 flips the music, 1 the sound, 2 steps the vibration 1 → 2 → 3 → 0 → 1.
  void switchClick(int index);
  void updateSwitch();
  void continueGame() { close(); }
  void restartGame();
  // Back to the home screen, 0.1 s after the click sound.
  void homeClick();
  void albumClick();
  // Opens the prop list in this dialog's place; the level stays paused.
  void showPropListDia();
  // Closes the dialog; on the board the level clock runs again.
  void close();

  bool onBoard() const { return onBoard_; }

  // "music", "sound", "vibration", "continue", "restart", "home", "album", "propList", "close".
  void btnCall(const std::string& type) override;
  void bind(eng::Fields& fields) override;

 protected:
  void start() override;
  void onDestroy() override;

 private:
  // Stores the level and "Key_Vibrate", tells the audio manager and plays the level's strength.
  void setVibrationLevel(int32_t level);
  void flip(const char* key);
  void listenToLevels();
  void showAsHomeVariant();

  bool onBoard_ = false;
};
