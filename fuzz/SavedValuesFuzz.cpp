// The game's readers of its stored values over any stored text: the input is the text under
// every key the game and the SDK read. Every reader gives a value it could have stored (a
// level of 1 or more, counts of 0 or more, at most a week of sign-in days), and what a reader
// writes back reads back the same.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "game/level/G1_Pondro_Game.h"
#include "game/level/G1_Pondro_Global.h"
#include "sdk/framework/TesmerSDK_CheckData.h"
#include "sdk/framework/TesmerSDK_CoinData.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static eng::World* world = new eng::World;  // lives as long as the process, its store in memory
  const std::string text(reinterpret_cast<const char*>(data), size);
  eng::LogCapture quiet;
  auto& prefs = world->service<eng::Prefs>();
  prefs.deleteAll();
  for (const std::string& key : G1_Pondro_Global::storedKeys()) prefs.setString(key, text);

  using Global = G1_Pondro_Global;
  const int32_t level = Global::addLevel(0);
  check(level >= 1);
  check(Global::addLevel(0) == level);
  check(Global::addStar(0) >= 0);
  check(Global::getPropNumByKey("hint", 0) >= 0);
  const int32_t bombs = Global::getPropNumByKey("bomb", -1);
  check(bombs >= 0 && Global::getPropNumByKey("bomb", 0) == bombs);
  const Global::GiftBoxData box = Global::getGiftBoxData(0);
  check(box.curStar >= 0 && box.configIndex >= 0 && box.goalStar >= 1);
  check(Global::getLuckyBox(0, false) <= Global::kLuckyBoxSeconds);
  check(Global::getSignData(false).size() <= 7);
  Global::checkCanSignToday();
  Global::isFreeTurnTable();
  check(Global::checkGameVersion() >= 1);
  check(Global::getDressUpCoin() >= 0);
  Global::getLinkLocal(Global::localKey::LEVEL_MODE_PROP_NUM, true);

  TesmerSDK_CheckData::OnInit();
  check(TesmerSDK_CheckData::checkCount >= 0 && TesmerSDK_CheckData::checkCount <= TesmerSDK_CheckData::kDaysOfAWeek);
  TesmerSDK_CoinData::OnInit();
  check(TesmerSDK_CoinData::coin() >= 0);

  std::string problem;
  if (auto archive = G1_Pondro_Game::parseArchive(text, 10, 8, 12000, problem)) {
    check(archive->stage.size() == 10 && archive->time >= 1 && archive->time <= 12000);
    check(G1_Pondro_Game::parseArchive(G1_Pondro_Game::archiveText(*archive), 10, 8, 12000, problem).has_value());
  } else {
    check(!problem.empty());
  }
  return 0;
}
