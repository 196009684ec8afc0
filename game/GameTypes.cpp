/*
 * Adds the game's own component classes to the same ComponentTypes registry that holds the
 * engine's UI classes, each under a string equal to its class name.
 */
#include "game/GameTypes.h"

#include "engine/core/ComponentTypes.h"
#include "game/meta/G1_Pondro_AlbumMgr.h"
#include "game/meta/G1_Pondro_CoinAnima.h"
#include "game/meta/G1_Pondro_CoinItem.h"
#include "game/meta/G1_Pondro_DiaBase.h"
#include "game/meta/G1_Pondro_PropListShow.h"
#include "game/meta/G1_Pondro_TweenAction.h"
#include "game/meta/G1_Pondro_UIGray.h"
#include "game/meta/G1_Pondro_i18nLabel.h"
#include "game/meta/G1_Pondro_i18nSprite.h"

void registerGameTypes() {
  // Class and string are separate arguments, so a pair that does not match still compiles; keep
  // the two in step when a line is copied for a new component.
  eng::ComponentTypes::add<G1_Pondro_AlbumMgr>("G1_Pondro_AlbumMgr");
  eng::ComponentTypes::add<G1_Pondro_CoinAnima>("G1_Pondro_CoinAnima");
  eng::ComponentTypes::add<G1_Pondro_CoinItem>("G1_Pondro_CoinItem");
  eng::ComponentTypes::add<G1_Pondro_DiaBase>("G1_Pondro_DiaBase");
  eng::ComponentTypes::add<G1_Pondro_PropListShow>("G1_Pondro_PropListShow");
  eng::ComponentTypes::add<G1_Pondro_TweenAction>("G1_Pondro_TweenAction");
  eng::ComponentTypes::add<G1_Pondro_UIGray>("G1_Pondro_UIGray");
  eng::ComponentTypes::add<G1_Pondro_i18nLabel>("G1_Pondro_i18nLabel");
  eng::ComponentTypes::add<G1_Pondro_i18nSprite>("G1_Pondro_i18nSprite");
}
