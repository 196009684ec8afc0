#pragma once

#include <string>
#include <vector>

#include "game/meta/G1_Pondro_DiaBase.h"

namespace eng {
class Text;
}  // namespace eng

// The lucky box ("luckyBox"): one hint, one bomb and one shuffle for a rewarded video, once the
// countdown of 600 seconds of running time (G1_Pondro_Global::getLuckyBox, ticked by the album
// manager) has passed. While it counts the dialog shows the time left, once a second; when it
// has passed, the claim button. A claim pays through the reward panel (with its double on offer;
// once collected, the board counts the new props), closes the dialog and starts the countdown
// again.
//
// The box pays only if its countdown has passed when the video ends, and once per video: a
// second tap while a video is being watched asks for none.
class G1_Pondro_LuckyBox : public G1_Pondro_DiaBase {
 public:
  eng::Weak<eng::Text> timeLab;                   // the time left, "9:59"
  std::vector<eng::Weak<eng::Text>> propNumLabs;  // the amounts of the template; not written
  eng::Weak<eng::Node> btnTime;                   // shown while counting down; holds timeLab
  eng::Weak<eng::Node> btnFree;                   // the claim button, shown once the countdown has passed

  // Shows the time left and the button that goes with it.
  void updateTimer();
  // The claim: a video, then the reward.
  void FreeClick();
  bool waitsForVideo() const { return waitingForVideo_; }

  // "free" claims.
  void btnCall(const std::string& type) override;
  void bind(eng::Fields& fields) override;

 protected:
  // Redraws now and then once a second while the dialog is there.
  void start() override;

 private:
  void claim();

  bool waitingForVideo_ = false;
};
