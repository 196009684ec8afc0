// The album of the pictures met: the codes of every pair cleared, stored with the saved level and
// kept across runs, and the page of the pause dialog that shows them, in colour when met and
// greyed when not, with their names and the count.
#include <gmock/gmock.h>

#include <set>
#include <string>

#include "BoardScene.h"
#include "engine/assets/Sprite.h"
#include "engine/ui/Input.h"
#include "game/meta/G1_Pondro_AlbumMgr.h"

namespace {

constexpr int kDialogFrames = 3 + 19;  // loaded, then its 0.3 s appear animation
constexpr const char* kAlbumKey = "pondro_album_met_record";

// Drives the album through the real scene: nodes are found by path and tapped, and the results are
// read from the page's nodes or from the stored preferences.
class AlbumTest : public BoardSceneTest {
 protected:
  // The album button sits in the pause dialog, so that dialog must open and finish appearing
  // first. A failed ASSERT leaves only this helper, not the test that called it.
  void openAlbum() {
    ASSERT_TRUE(tapNode("Canvas/topUI/pause"));
    stepFrames(kDialogFrames);
    openAlbumFromThePause();
  }
  // Kept apart from openAlbum so that a test whose pause dialog is already open can open the page
  // again.
  void openAlbumFromThePause() {
    ASSERT_TRUE(tapNode("Canvas/setting/panel/album"));
    stepFrames(kDialogFrames);
    ASSERT_NE(world.find("Canvas/albumPage2"), nullptr);
  }
  // Grid cells are named by their picture code in decimal. The page must be open, since the
  // helpers below use the result without a null check.
  eng::Node* cell(int code) { return world.find("Canvas/albumPage2/panel/grid/" + std::to_string(code)); }
  std::string picture(int code) { return cell(code)->find("picture")->getComponent<eng::Image>()->sprite()->path(); }
  eng::Text& name(int code) { return *cell(code)->find("name")->getComponent<eng::Text>(); }
  std::string count() { return world.find("Canvas/albumPage2/panel/count")->getComponent<eng::Text>()->text(); }
};

TEST_F(AlbumTest, EveryPairClearedAddsItsCodeStoredWithTheSavedLevelAndKeptForTheNextRun) {
  TempDir data;
  ASSERT_TRUE(prefs().open(data.path()));
  // Three pairs, of codes 3, 8 and 3 again, so the last clear meets a picture already in the
  // album.
  saveLevel({{{4, 4}, 3}, {{4, 5}, 3}, {{6, 2}, 8}, {{6, 7}, 8}, {{8, 1}, 3}, {{8, 2}, 3}});
  loadBoard();
  // Opens a second Prefs on the same folder, so it sees what has been written to disk and not what
  // the game holds in memory.
  auto stored = [&data] {
    eng::Prefs file;  // what a later run reads
    EXPECT_TRUE(file.open(data.path()));
    // The second value tells whether the saved board still holds the pair at {8, 1} and {8, 2}.
    // The opening bracket ties the match to the start of a row, so the pair at {4, 4} and {4, 5}
    // does not match.
    return std::pair{file.getString(kAlbumKey), file.getString(kArchiveKey).find("[-1,3,3,-1") != std::string::npos};
  };
  EXPECT_EQ(stored(), std::pair(std::string(), true)) << "nothing met before a clear";

  tapTile({4, 4});
  tapTile({4, 5});
  EXPECT_EQ(stored().first, "[3]");
  tapTile({6, 2});
  tapTile({6, 7});
  EXPECT_EQ(stored().first, "[3,8]");
  tapTile({8, 1});
  tapTile({8, 2});
  // The album text is unchanged, but the saved board has lost its last pair, so the level was
  // stored even though no new picture was met.
  EXPECT_EQ(stored(), std::pair(std::string("[3,8]"), false)) << "a picture met again adds nothing; its board is saved";
}

TEST_F(AlbumTest, ABombAddsThePictureItClears) {
  saveLevel({{{4, 4}, 3}, {{4, 5}, 3}, {{6, 2}, 8}, {{6, 7}, 8}});
  loadBoard();
  ASSERT_TRUE(tapNode("Canvas/bottomUI/props/bomb"));
  // Gives the bomb time to finish before the album is read; only one of the two codes on the board
  // may then be in it.
  stepFrames(120);
  EXPECT_EQ(prefs().getString(kAlbumKey), "[3]");
}

TEST_F(AlbumTest, ThePageShowsTheMetPicturesInColourTheOthersGreyedWithTheirNamesAndTheCount) {
  // Stored before the board loads, so the game starts with three pictures met.
  prefs().setString(kAlbumKey, "[1,3,24]");
  loadBoard();
  openAlbum();
  EXPECT_EQ(count(), "Collected 3 / 24");
  EXPECT_EQ(world.find("Canvas/albumPage2/panel/grid")->childCount(), 24u);
  // The file number is the code plus one: code 1 shows link/2 and code 24 shows link/25. A picture
  // not met takes the same number from the grey folder, so code 2 shows grey/3.
  EXPECT_EQ(picture(1), "G1_Pondro/res/link/2") << "as the tile of code 1 shows it";
  EXPECT_EQ(picture(3), "G1_Pondro/res/link/4");
  EXPECT_EQ(picture(24), "G1_Pondro/res/link/25");
  EXPECT_EQ(picture(2), "G1_Pondro/res/link/grey/3");
  EXPECT_EQ(picture(23), "G1_Pondro/res/link/grey/24");
  EXPECT_EQ(name(1).text(), "Puppy");
  EXPECT_EQ(name(3).text(), "Banana");
  EXPECT_EQ(name(2).text(), "Doughnut") << "a picture still to find has its name too";
  EXPECT_NE(name(2).color(), name(1).color());
  EXPECT_EQ(name(3).color(), name(1).color());
  EXPECT_TRUE(world.find("Canvas/albumPage2/back")->activeInHierarchy());
}

TEST_F(AlbumTest, EveryPictureOfTheAlbumHasANameOfItsOwnInBothLanguages) {
  ASSERT_EQ(G1_Pondro_AlbumMgr::albumSize(), 24);
  for (const char* language : {"zh", "en"}) {
    G1_Pondro_i18nMgr::setLanguage(language);
    std::set<std::string> names;
    for (int code = 1; code <= 24; ++code) {
      const std::string name = G1_Pondro_i18nMgr::getString("album_name_" + std::to_string(code));
      EXPECT_FALSE(name.empty()) << language << " " << code;
      // The set drops repeated names, so a size of 24 means that no two pictures share one in this
      // language.
      names.insert(name);
    }
    EXPECT_EQ(names.size(), 24u) << language;
    EXPECT_THAT(G1_Pondro_i18nMgr::getString("album_count", {"13", "24"}), ::testing::HasSubstr("13 / 24")) << language;
  }
}

TEST_F(AlbumTest, AnEmptyOrDamagedAlbumShowsEveryPictureGreyed) {
  // One entry that is not a number spoils the whole list: code 1 is not counted either, and its
  // picture is greyed like the rest.
  prefs().setString(kAlbumKey, "[1,\"x\"]");
  loadBoard();
  openAlbum();
  EXPECT_EQ(count(), "Collected 0 / 24");
  for (int code = 1; code <= 24; ++code) EXPECT_THAT(picture(code), ::testing::StartsWith("G1_Pondro/res/link/grey/"));
}

TEST_F(AlbumTest, BackClosesThePageAndLeavesThePauseDialog) {
  loadBoard();
  openAlbum();
  ASSERT_TRUE(tapNode("Canvas/albumPage2/back"));
  stepFrames(kDialogFrames);
  EXPECT_EQ(world.find("Canvas/albumPage2"), nullptr);
  ASSERT_NE(world.find("Canvas/setting"), nullptr);
  EXPECT_TRUE(G1_Pondro_Global::isPause) << "the level stays paused behind the pause dialog";
  openAlbumFromThePause();
  // The key must close only the page on top; the pause dialog beneath has to survive the same key
  // press.
  world.service<eng::Input>().keyDown(eng::Key::Escape);
  stepFrames(kDialogFrames);
  EXPECT_EQ(world.find("Canvas/albumPage2"), nullptr) << "the back key closes it as well";
  EXPECT_NE(world.find("Canvas/setting"), nullptr);
}

}  // namespace
