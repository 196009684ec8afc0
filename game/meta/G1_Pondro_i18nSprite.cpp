/*
 * Keeps an image on the current language's version of a named picture, drawing when enabled or
 * renamed and whenever the manager reloads its sprites.
 */
#include "game/meta/G1_Pondro_i18nSprite.h"

#include <algorithm>

#include "engine/assets/Sprite.h"
#include "engine/core/Fields.h"
#include "engine/ui/Image.h"
#include "game/meta/G1_Pondro_i18nMgr.h"

void G1_Pondro_i18nSprite::bind(eng::Fields& fields) { fields.value("i8n_string", i8n_string); }

void G1_Pondro_i18nSprite::I18n_string(std::string name) {
  i8n_string = std::move(name);
  setSprite();
}

void G1_Pondro_i18nSprite::setSprite() {
  auto* image = getComponent<eng::Image>();
  if (!image) return;
  auto picture = G1_Pondro_i18nMgr::getSprite(i8n_string);
  if (!picture) return;
  image->setSprite(std::move(picture));
  image->setNativeSize();
}

void G1_Pondro_i18nSprite::chooseSpriteName() {
  auto* image = getComponent<eng::Image>();
  if (!image || !image->sprite()) return;
  const std::string& path = image->sprite()->path();
  // Keeps what follows the last slash: "a/b/coin" gives "coin". Without a slash, npos + 1 wraps to
  // 0 and the whole path is the name.
  I18n_string(path.substr(path.find_last_of('/') + 1));
}

void G1_Pondro_i18nSprite::onEnable() {
  const auto& listed = G1_Pondro_i18nMgr::spriteArr;
  // Enabling can happen repeatedly while removal waits for onDestroy, so this check prevents a
  // second entry and a double redraw.
  if (std::find(listed.begin(), listed.end(), eng::Weak<G1_Pondro_i18nSprite>(this)) == listed.end()) {
    G1_Pondro_i18nMgr::addOrDelSprite(this, true);
  }
  setSprite();
}

void G1_Pondro_i18nSprite::onDestroy() { G1_Pondro_i18nMgr::addOrDelSprite(this, false); }
