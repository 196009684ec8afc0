#pragma once

// The board scene as the player loads it, in a stepped headless world: the resource tree's own
// templates with the generated art, a seeded deal, and taps through the real input at the tiles'
// places on the screen.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneTemplates.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputHelpers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/board/G1_Pondro_Link.h"
#include "game/level/G1_Pondro_Game.h"
#include "game/level/G1_Pondro_Global.h"
#include "game/level/G1_Pondro_LinkItem.h"
#include "game/meta/G1_Pondro_i18nMgr.h"
#include "game/meta/MO_Tool.h"
#include "sdk/framework/TesmerSDK_AudioMgr.h"
#include "sdk/framework/TesmerSDK_Types.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

class BoardSceneTest : public WorldTest {
 protected:
  static constexpr int kPopInFrames = 80;  // the longest pop-in: 0.6 s of wait and 0.6 s of growth
  static constexpr const char* kArchiveKey = "pondro_game_archive_record";

  void SetUp() override {
    eng::registerEngineTypes();
    registerSdkFrameworkTypes();
    registerGameTypes();
    eng::Random::seed(1);
    auto& resources = world.service<eng::Resources>();
    resources.setRoots({extra.path(), SOURCE_ASSETS, GENERATED_ASSETS});
    world.scenes().addSource(eng::sceneTemplates(resources, {"G1_Pondro/scenes"}));
    G1_Pondro_i18nMgr::setLanguage("en");
  }

  // Loads the board on a screen of `width` × `height` and steps until its level has been dealt
  // and its tiles have popped in.
  void loadBoard(int width = 720, int height = 1280) {
    eng::Screen::setSize(width, height);
    world.scenes().loadScene("G1_Pondro_Game");
    for (int frame = 0; frame < 60 && (!game() || game()->levelRun().serial == 0); ++frame) stepFrames(1);
    ASSERT_NE(game(), nullptr);
    ASSERT_EQ(game()->levelRun().serial, 1) << "dealt";
    stepFrames(kPopInFrames);
  }

  G1_Pondro_Game* game() const {
    eng::Node* canvas = world.find("Canvas");
    return canvas ? canvas->getComponent<G1_Pondro_Game>() : nullptr;
  }
  Grid& grid() { return game()->linkConfig; }

  // Saves a level of the default board: `tiles` gives the code of each listed cell, every other
  // cell is empty.
  void saveLevel(const std::vector<std::pair<Pos, int32_t>>& tiles, int32_t time = 9000, int32_t curStar = 7) {
    G1_Pondro_Game::ArchiveData data{time, std::vector<std::vector<int32_t>>(14, std::vector<int32_t>(10, -1)),
                                     curStar};
    for (const auto& [cell, code] : tiles) data.stage[size_t(cell[0])][size_t(cell[1])] = code;
    prefs().setString(kArchiveKey, G1_Pondro_Game::archiveText(data));
  }
  eng::Prefs& prefs() { return world.service<eng::Prefs>(); }

  // The tile on cell (n, m), or null.
  eng::Node* tileAt(const Pos& cell) const { return game()->getNdByIndex(cell[0], cell[1]); }
  G1_Pondro_LinkItem* viewAt(const Pos& cell) const {
    eng::Node* tile = tileAt(cell);
    return tile ? tile->getComponent<G1_Pondro_LinkItem>() : nullptr;
  }
  // Taps the tile on `cell` where it shows on the screen.
  void tapTile(const Pos& cell) {
    eng::Node* tile = tileAt(cell);
    ASSERT_NE(tile, nullptr) << "no tile on " << cell[0] << "," << cell[1];
    eng::tap(world, eng::RectTransform(*tile).worldPosition().xy());
  }
  bool tapNode(const std::string& path) { return eng::tapNode(world, path); }

  // The tile on `cell` shows the selection highlight.
  bool highlighted(const Pos& cell) const { return activeChildren(tileAt(cell), "streak") > 0; }

  int activeTiles() const {
    int count = 0;
    for (const auto& child : game()->stage->children()) count += child->name() == "linkItem" && child->activeSelf();
    return count;
  }
  int activeChildren(eng::Node* parent, const std::string& name) const {
    int count = 0;
    for (const auto& child : parent->children()) count += child->name() == name && child->activeSelf();
    return count;
  }

  // Two tiles of one picture that do not link, and a pair that does, on the current board.
  Path linkablePair() const { return G1_Pondro_Link::checkHasLink(game()->linkConfig); }
  Path unlinkablePair() const {
    const Grid& board = game()->linkConfig;
    for (size_t a = 0; a < board.size() * board[0].size(); ++a) {
      for (size_t b = a + 1; b < board.size() * board[0].size(); ++b) {
        Pos A{int(a / board[0].size()), int(a % board[0].size())};
        Pos B{int(b / board[0].size()), int(b % board[0].size())};
        const linkData& first = board[size_t(A[0])][size_t(A[1])];
        const linkData& second = board[size_t(B[0])][size_t(B[1])];
        if (first.valid && second.valid && first.code == second.code && first.code > 0 &&
            G1_Pondro_Link::linkCheck(A, B, board).empty()) {
          return {A, B};
        }
      }
    }
    return {};
  }
  Path differentPictures() const {
    const Grid& board = game()->linkConfig;
    Pos first{1, 1};
    for (int m = 2; m <= 8; ++m) {
      if (board[1][size_t(m)].code != board[1][1].code) return {first, Pos{1, m}};
    }
    return {};
  }

  // Steps `frames` frames and returns the names of the sounds that started meanwhile, in order.
  std::vector<std::string> soundsDuring(int frames) {
    std::vector<std::string> started;
    for (int frame = 0; frame < frames; ++frame) {
      stepFrames(1);
      for (const auto& live : MO_Tool::audioMgr().audioList) {
        if (live.source && seenSources.insert(live.source->instanceId()).second) started.push_back(live.name);
      }
    }
    return started;
  }

  TempDir extra;  // templates of a test's own, found before the tree's
  std::set<int> seenSources;
};
