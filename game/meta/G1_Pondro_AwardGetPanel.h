#pragma once

#include <functional>

#include "game/meta/G1_Pondro_AwardPanelBase.h"

// The general reward panel ("awardGetPanel"): every award of the sign-in, the prize wheel, the
// lucky box, the store and the prop offer is shown and credited here. Its body pops in from half
// its size in 0.2 s; its buttons show once it is in place: "get" and, where the opener offers it,
// "double"; without the double the other get button (btnGet2) stands alone instead.
class G1_Pondro_AwardGetPanel : public G1_Pondro_AwardPanelBase {
 public:
  eng::Weak<eng::Node> btnGet2;    // "get" where no double is offered
  eng::Weak<eng::Node> awardWrap;  // the row of entries
  eng::Weak<eng::Node> panel;      // the body that pops in
  bool hasDouble = true;           // the double for a video is offered; the opener may clear it

  static constexpr const char* kTemplate = "awardGetPanel";

  // Opens the panel over the canvas with its own copy of `award`, the double offered or not, and
  // initPanel() called; `opened` hears of it first (to set closeCall, say). The panel opens even
  // when the opener is gone by the time it has loaded: whatever asks for it has paid already.
  static void open(const GiftAwardItem& award, bool withDouble,
                   std::function<void(G1_Pondro_AwardGetPanel&)> opened = nullptr);

  // Plays "reward" and shows the award.
  void initPanel() override;

  void bind(eng::Fields& fields) override;

 protected:
  void start() override;
  bool offersDouble() const override { return hasDouble; }
  eng::Node* entryParent() override;
  // In a row centred on the wrap, 150 units apart, each bobbing 5 units.
  void placeEntry(eng::Node& entry, int index, int count) override;

 private:
  void showButtons();
};
