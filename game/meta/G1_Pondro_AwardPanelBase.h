#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/OwnerLink.h"
#include "engine/ui/CommandHandler.h"
#include "game/meta/G1_Pondro_AlbumMgr.h"

namespace eng {
class Sprite;
class Template;
}  // namespace eng

// What the general reward panel and the gift box share: the award record they show, its entries,
// the double for a video and the credit on "get". An award is paid once, for what the panel
// shows:
// - "get" credits the record, destroys the panel's node, runs closeCall and shows the toast
//   "toast_get_success"; a second "get" before the node is gone (two taps in one frame, or the
//   two get buttons) does nothing;
// - "double" asks for one rewarded video; while its answer is pending, and once the award is
//   doubled, "double" does nothing, so that one video doubles once. A video that is not watched
//   leaves the double on offer. An answer that comes after "get" finds the panel gone and gives
//   nothing.
// The record is the panel's own copy: doubling it changes nothing of what the opener holds.
class G1_Pondro_AwardPanelBase : public eng::Component, public eng::CommandHandler {
 public:
  using GiftAwardItem = G1_Pondro_AlbumMgr::GiftAwardItem;

  GiftAwardItem data;                               // the award shown and credited; doubled in place
  std::shared_ptr<eng::Template> propItem;          // one entry: an image with a text child
  std::vector<std::shared_ptr<eng::Sprite>> icons;  // coin, hint, upset, bomb
  eng::Weak<eng::Node> btnGet;                      // "get"
  eng::Weak<eng::Node> btnVideo;                    // "double"
  eng::Weak<eng::Node> mask;                        // the dimming layer
  std::function<void()> closeCall;                  // after the award has been credited
  std::vector<eng::Weak<eng::Node>> awardItemNds;   // the entries shown

  // The object closeCall reaches into: closeCall does not run once it is destroyed.
  void setOpener(const eng::Object* opener) { opener_ = opener; }

  // Shows the award; called by the opener once it has set data.
  virtual void initPanel() = 0;
  void btnCall(const std::string& type) override;
  void getCall();
  void doubleCall();
  // The entries of the award, placed by placeEntry, with the sounds "bonus" (0.07 s) and
  // "box_show" (0.5 s).
  void showAward();
  // One entry from propItem: its kind's icon, named after the kind, "x" and the amount in its
  // text, under entryParent() and listed in awardItemNds.
  eng::Node* getAwardItem(const std::string& key, int32_t value);
  // Rolls each entry's number from half its amount to its amount.
  void updateItem();

  bool isDoubled() const { return doubled_; }

  void bind(eng::Fields& fields) override;

 protected:
  // Whether this panel offers the double at all.
  virtual bool offersDouble() const { return true; }
  virtual eng::Node* entryParent() = 0;
  // Puts entry `index` of `count` in its place, with its motion.
  virtual void placeEntry(eng::Node& entry, int index, int count) = 0;

 private:
  void doubled();

  eng::OwnerLink opener_;
  bool collected_ = false;
  bool doubled_ = false;
  bool videoPending_ = false;
};
