/*
 * Ties each of the game's component classes to a text name in the engine's component type table,
 * one call per class. The calls pass nothing to one another and keep no state here. The component
 * headers are included in this source file, so code that calls the function through its header
 * does not depend on them.
 */
#include "game/GameTypes.h"

#include "engine/core/ComponentTypes.h"
#include "game/level/G1_Pondro_Game.h"
#include "game/level/G1_Pondro_Home.h"
#include "game/level/G1_Pondro_LinkItem.h"
#include "game/level/G1_Pondro_Loading.h"
#include "game/meta/G1_Pondro_AlbumMgr.h"
#include "game/meta/G1_Pondro_AlbumPage.h"
#include "game/meta/G1_Pondro_AwardGetPanel.h"
#include "game/meta/G1_Pondro_CoinAnima.h"
#include "game/meta/G1_Pondro_CoinItem.h"
#include "game/meta/G1_Pondro_DiaBase.h"
#include "game/meta/G1_Pondro_Gameover.h"
#include "game/meta/G1_Pondro_GetProps.h"
#include "game/meta/G1_Pondro_GiftBox.h"
#include "game/meta/G1_Pondro_LuckyBox.h"
#include "game/meta/G1_Pondro_PropListShow.h"
#include "game/meta/G1_Pondro_Setting.h"
#include "game/meta/G1_Pondro_SignPage.h"
#include "game/meta/G1_Pondro_StorePage.h"
#include "game/meta/G1_Pondro_Turntable.h"
#include "game/meta/G1_Pondro_TweenAction.h"
#include "game/meta/G1_Pondro_UIGray.h"
#include "game/meta/G1_Pondro_i18nLabel.h"
#include "game/meta/G1_Pondro_i18nSprite.h"

// Has to run before a template that names one of these classes is used. The list is written by
// hand: a new component needs both its include above and its own line here.
void registerGameTypes() {
  // The type and the string are separate arguments, and the compiler does not check that they
  // agree. Renaming a class changes only the first; the string is what template data has to match.
  eng::ComponentTypes::add<G1_Pondro_AlbumMgr>("G1_Pondro_AlbumMgr");
  eng::ComponentTypes::add<G1_Pondro_AlbumPage>("G1_Pondro_AlbumPage");
  eng::ComponentTypes::add<G1_Pondro_AwardGetPanel>("G1_Pondro_AwardGetPanel");
  eng::ComponentTypes::add<G1_Pondro_CoinAnima>("G1_Pondro_CoinAnima");
  eng::ComponentTypes::add<G1_Pondro_CoinItem>("G1_Pondro_CoinItem");
  eng::ComponentTypes::add<G1_Pondro_DiaBase>("G1_Pondro_DiaBase");
  eng::ComponentTypes::add<G1_Pondro_Game>("G1_Pondro_Game");
  eng::ComponentTypes::add<G1_Pondro_Gameover>("G1_Pondro_Gameover");
  eng::ComponentTypes::add<G1_Pondro_GetProps>("G1_Pondro_GetProps");
  eng::ComponentTypes::add<G1_Pondro_GiftBox>("G1_Pondro_GiftBox");
  eng::ComponentTypes::add<G1_Pondro_Home>("G1_Pondro_Home");
  eng::ComponentTypes::add<G1_Pondro_LinkItem>("G1_Pondro_LinkItem");
  eng::ComponentTypes::add<G1_Pondro_Loading>("G1_Pondro_Loading");
  eng::ComponentTypes::add<G1_Pondro_LuckyBox>("G1_Pondro_LuckyBox");
  eng::ComponentTypes::add<G1_Pondro_PropListShow>("G1_Pondro_PropListShow");
  eng::ComponentTypes::add<G1_Pondro_Setting>("G1_Pondro_Setting");
  eng::ComponentTypes::add<G1_Pondro_SignPage>("G1_Pondro_SignPage");
  eng::ComponentTypes::add<G1_Pondro_StorePage>("G1_Pondro_StorePage");
  eng::ComponentTypes::add<G1_Pondro_TweenAction>("G1_Pondro_TweenAction");
  eng::ComponentTypes::add<G1_Pondro_Turntable>("G1_Pondro_Turntable");
  eng::ComponentTypes::add<G1_Pondro_UIGray>("G1_Pondro_UIGray");
  // The string repeats the class name exactly, here with its lowercase "i18n".
  eng::ComponentTypes::add<G1_Pondro_i18nLabel>("G1_Pondro_i18nLabel");
  eng::ComponentTypes::add<G1_Pondro_i18nSprite>("G1_Pondro_i18nSprite");
}
