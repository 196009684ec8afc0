/*
 * Builds the album grid from the set of cleared codes and slides the back button along with the
 * dialog. refresh() walks the codes from 1 to albumSize(), has showCell() make a cell for each and
 * writes both totals to the count label. start() and btnCall() add animaBack() to the base class's
 * part; it saves the button's resting place on the way in and measures from it on the way out.
 */
#include "game/meta/G1_Pondro_AlbumPage.h"

#include <set>
#include <string>

#include "engine/assets/Template.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/level/G1_Pondro_Global.h"
#include "game/meta/G1_Pondro_AlbumMgr.h"
#include "game/meta/G1_Pondro_i18nLabel.h"

void G1_Pondro_AlbumPage::bind(eng::Fields& fields) {
  G1_Pondro_DiaBase::bind(fields);
  fields.ref("grid", grid, eng::Required);
  fields.asset("cellItem", cellItem);
  fields.ref("countLab", countLab);
  fields.value("metColor", metColor);
  fields.value("unmetColor", unmetColor);
}

void G1_Pondro_AlbumPage::start() {
  G1_Pondro_DiaBase::start();
  if (autoAnima) animaBack(true);
}

void G1_Pondro_AlbumPage::btnCall(const std::string& type) {
  // Tested before the base class handles the press, so that a second "close" during the closing
  // animation does not start the button's tweens again.
  if (type == "close" && !isClosing()) animaBack(false);
  G1_Pondro_DiaBase::btnCall(type);
}

void G1_Pondro_AlbumPage::animaBack(bool show) {
  eng::Node* back = node()->find("back");
  if (!back) return;
  auto* group = back->getComponent<eng::CanvasGroup>();
  if (!group) group = &back->addComponent<eng::CanvasGroup>();
  auto& tweens = eng::Tweens::current();
  // Stops a move still running on the button, so that closing the page while it opens does not
  // leave two tweens pulling at it.
  tweens.kill(back);
  if (show) {
    backRest_ = back->localPosition();
    group->setAlpha(0);
    back->setLocalPosition(backRest_ + eng::Vec3{0, kBodyDrop, 0});
  }
  tweens.moveY(back, backRest_.y + (show ? 0 : kBodyDrop), kAnimaTime).setOwner(this);
  tweens.fade(group, show ? 1 : 0, kAnimaTime).setOwner(this);
}

void G1_Pondro_AlbumPage::refresh() {
  if (!cellItem) {
    eng::Log::error("G1_Pondro_AlbumPage: " + node()->name() + " has no cellItem; it shows no pictures");
    return;
  }
  const std::set<int32_t> album = G1_Pondro_Global::getAlbumCodes();
  const int32_t size = G1_Pondro_AlbumMgr::albumSize();
  int32_t met = 0;
  for (int32_t code = 1; code <= size; ++code) {
    const bool seen = album.contains(code);
    // The bool adds 1 or 0. Stored codes above the size are not counted: {2, 5, 40} with a size of
    // 24 gives 2.
    met += seen;
    showCell(code, seen);
  }
  if (G1_Pondro_i18nLabel* count = countLab.get()) {
    count->init(kCountLabel, {std::to_string(met), std::to_string(size)});
  }
}

void G1_Pondro_AlbumPage::showCell(int32_t code, bool met) {
  eng::Node* cell = cellItem->instantiate(grid.get());
  cell->setName(std::to_string(code));
  if (eng::Node* picture = cell->find("picture")) {
    auto* image = picture->getComponent<eng::Image>();
    if (met) {
      G1_Pondro_AlbumMgr::setLinkImage(image, code);
    } else {
      G1_Pondro_AlbumMgr::setGreyLinkImage(image, code);
    }
  }
  if (eng::Node* name = cell->find("name")) {
    if (auto* text = name->getComponent<eng::Text>()) text->setColor(met ? metColor : unmetColor);
    if (auto* label = name->getComponent<G1_Pondro_i18nLabel>()) label->init(kNameLabel + std::to_string(code), {});
  }
}
