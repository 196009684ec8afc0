/*
 * Plays a gift box from its appearance to its award. receiveGift stores the award and the
 * collection action, initPanel starts the clips, and after kOpenTime open shows the award and the
 * two buttons. The boxes share the static opened: awake either claims it or marks the newcomer
 * refused_, and the later steps check that flag.
 */
#include "game/meta/G1_Pondro_GiftBox.h"

#include <utility>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Statics.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "game/meta/MO_Tool.h"

namespace {

constexpr float kMaskTime = 0.2f;
constexpr float kEntryGap = 150;
constexpr float kEntryRise = 240;
constexpr float kEntryDelay = 0.1f;
constexpr float kFlyTime = 0.3f;
constexpr float kBob = 20;
constexpr float kBobTime = 0.8f;

// Weak, so a destroyed box frees the place for the next one without having to clear it.
eng::Weak<G1_Pondro_GiftBox> opened;

const bool resetRegistered = (eng::Statics::onReset([] { opened.reset(); }), true);

void show(const eng::Weak<eng::Node>& node, bool shown) {
  if (eng::Node* target = node.get()) target->setActive(shown);
}

}  // namespace

void G1_Pondro_GiftBox::bind(eng::Fields& fields) {
  G1_Pondro_AwardPanelBase::bind(fields);
  fields.ref("giftAnima", giftAnima);
}

void G1_Pondro_GiftBox::awake() {
  if (opened && opened.get() != this) {
    eng::Log::warning("G1_Pondro_GiftBox: a gift box is open already (" + opened->node()->path() +
                      "); this one removes itself and gives nothing");
    // Calls such as receiveGift or a button press may still reach this object; the flag keeps them
    // from showing or paying anything.
    refused_ = true;
    node()->destroy();
    return;
  }
  opened = this;
}

void G1_Pondro_GiftBox::start() {
  if (refused_) return;
  eng::Node* dim = mask.get();
  if (!dim) return;
  auto* group = dim->getComponent<eng::CanvasGroup>();
  if (!group) group = &dim->addComponent<eng::CanvasGroup>();
  group->setAlpha(0);
  eng::Tweens::current().fade(group, 1, kMaskTime).setOwner(this);
}

void G1_Pondro_GiftBox::initPanel() {
  if (refused_) return;
  // The buttons stay hidden until open, so nothing can be collected before the award is out.
  show(btnGet, false);
  show(btnVideo, false);
  if (eng::SkeletonAnimation* box = giftAnima.get()) {
    box->setAnimation(0, "01-appear", false);
    box->addAnimation(0, "02-idle", true);
  }
  invoke("open", kOpenTime, [this] { open(); });
}

void G1_Pondro_GiftBox::receiveGift(GiftAwardItem award, std::function<void()> collected) {
  data = std::move(award);
  closeCall = std::move(collected);
  initPanel();
}

void G1_Pondro_GiftBox::open() {
  MO_Tool::playEffect("gift_open");
  showAward();
  show(btnGet, true);
  show(btnVideo, true);
}

void G1_Pondro_GiftBox::btnCall(const std::string& type) {
  if (!refused_) G1_Pondro_AwardPanelBase::btnCall(type);
}

void G1_Pondro_GiftBox::placeEntry(eng::Node& entry, int index, int count) {
  const eng::SkeletonAnimation* box = giftAnima.get();
  const eng::Vec3 origin = box ? MO_Tool::relativeOtherPo(box->node(), &entry, {0, 0, 0}) : eng::Vec3{};
  entry.setLocalPosition(origin);
  entry.setLocalScale({0, 0, 1});
  // The row is centred on the box: three entries go to x -150, 0 and 150, two go to -75 and 75.
  const eng::Vec3 rise{(1 - count) * kEntryGap * 0.5f + index * kEntryGap, kEntryRise, 0};
  auto& tweens = eng::Tweens::current();
  eng::Node* flying = &entry;
  // Move and scale are both relative, so the scale adds 1 to the zero set above. With the delay,
  // the third entry starts at 0.2 seconds and arrives at 0.5.
  tweens.sequence()
      .append(tweens.move(flying, rise, kFlyTime).setRelative().setEase(eng::Ease::OutSine))
      .join(tweens.scale(flying, eng::Vec3{1, 1, 0}, kFlyTime).setRelative().setEase(eng::Ease::OutSine))
      .setDelay(index * kEntryDelay)
      .onComplete([flying] {
        auto& bob = eng::Tweens::current();
        // Down 20 and up 20 cancel out, so the endless loop does not drift.
        bob.sequence()
            .append(bob.moveY(flying, -kBob, kBobTime).setRelative().setEase(eng::Ease::InOutSine))
            .append(bob.moveY(flying, kBob, kBobTime).setRelative().setEase(eng::Ease::InOutSine))
            .setLoops(-1);
      });
}
