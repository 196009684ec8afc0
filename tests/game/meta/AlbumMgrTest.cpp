// The album of tile pictures, the gift-box award list and the one clock of the lucky box.
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Template.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/ui/Image.h"
#include "game/GameTypes.h"
#include "game/level/G1_Pondro_Global.h"
#include "game/meta/G1_Pondro_AlbumMgr.h"
#include "sdk/framework/TesmerSDKTimer.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

namespace {

using Album = G1_Pondro_AlbumMgr;
using Award = G1_Pondro_AlbumMgr::GiftAwardItem;
using ::testing::ElementsAre;

// Runs the album against the game's real asset trees. The picture cache and the award list are
// reached through the class and not through an instance, so a test fills them first, by
// preloadAlbum or by starting a manager, and then looks at the shared result.
class AlbumMgrTest : public WorldTest {
 protected:
  void SetUp() override {
    eng::registerEngineTypes();
    registerGameTypes();
    world.service<eng::Resources>().setRoots({SOURCE_ASSETS, GENERATED_ASSETS});
  }

  // The path of the picture an image shows after setLinkImage with `code`, starting from
  // `before`.
  std::string pictureFor(int code, const std::string& before = "G1_Pondro/res/ui/panel") {
    // Each call builds a fresh tile showing `before`. Getting `before` back therefore means that
    // setLinkImage left the image alone.
    eng::Node* node = world.createNode("tile");
    auto& image = node->addComponent<eng::Image>();
    image.setSprite(world.service<eng::Resources>().load<eng::Sprite>(before));
    Album::setLinkImage(&image, code);
    return image.sprite() ? image.sprite()->path() : "none";
  }

  // An album manager on a new root node, given this award list, started.
  Album& startedWith(const std::string& awards) {
    auto& album = world.createNode("holder")->addComponent<Album>();
    // Has to be set before the frame is stepped, since the list is read as the manager starts.
    album.giftAwardTxt = std::make_shared<eng::TextAsset>("awards", awards);
    stepFrames(1);
    return album;
  }
};

TEST_F(AlbumMgrTest, ATileCodeShowsItsPictureAndACodeWithoutOneTheUnknownTile) {
  Album::preloadAlbum();
  ASSERT_EQ(Album::albumCache.size(), 44u);
  // Code c stands at index c of the cache and the files are numbered from 1, so code c shows file
  // c + 1: 0 gives link/1 and 43, the last, gives link/44.
  EXPECT_EQ(pictureFor(0), "G1_Pondro/res/link/1");
  EXPECT_EQ(pictureFor(1), "G1_Pondro/res/link/2") << "codes count from 0";
  EXPECT_EQ(pictureFor(43), "G1_Pondro/res/link/44");
  EXPECT_EQ(pictureFor(-1), "G1_Pondro/res/ui/panel") << "a cleared cell keeps its picture";
  EXPECT_EQ(pictureFor(44), Album::kUnknownTilePicture);
  // Only -1 means a cleared cell. Other negative codes count as unknown, just like codes past the
  // end.
  EXPECT_EQ(pictureFor(-2), Album::kUnknownTilePicture);
  // Uses code 44 a second time, so that the count below can tell one report per code from one per
  // call.
  pictureFor(44);
  EXPECT_EQ(
      std::count_if(log.lines().begin(), log.lines().end(),
                    [](const eng::LogLine& line) { return line.text.find("code 44 has no") != std::string::npos; }),
      1)
      << "logged once per code";
}

TEST_F(AlbumMgrTest, MissingPicturesAreSkippedAndTheLaterOnesMoveForward) {
  TempDir tree;
  // Picture 3 is left out on purpose. The cache then holds 1, 2 and 4 at indexes 0, 1 and 2, so
  // code 2 shows link/4 and code 3 is already past the end.
  for (int n : {1, 2, 4}) {
    std::filesystem::create_directories(tree.path() / "G1_Pondro/res/link");
    std::filesystem::copy_file(
        std::filesystem::path(GENERATED_ASSETS) / ("G1_Pondro/res/link/" + std::to_string(n) + ".png"),
        tree.path() / ("G1_Pondro/res/link/" + std::to_string(n) + ".png"));
  }
  world.service<eng::Resources>().setRoots({tree.path()});
  Album::preloadAlbum();
  EXPECT_EQ(Album::albumCache.size(), 3u);
  // Starts from link/1 because the default starting picture is not in this small tree.
  EXPECT_EQ(pictureFor(2, "G1_Pondro/res/link/1"), "G1_Pondro/res/link/4");
  EXPECT_EQ(pictureFor(3, "G1_Pondro/res/link/1"), "G1_Pondro/res/link/1")
      << "without the unknown tile in the tree the image keeps its picture";
  EXPECT_TRUE(log.contains("3 tile pictures", eng::LogLevel::Debug));
}

TEST_F(AlbumMgrTest, TheAwardListIsReadInFileOrderWithMissingOrBadAmountsAsZero) {
  startedWith(R"([{"id": 1, "coin": 200, "hint": 1},
                  {"id": 2, "bomb": "two", "upset": 3},
                  "not an award",
                  {"id": 3, "coin": 1e3}])");
  // The fields run id, coin, hint, bomb, upset. The string entry is dropped without leaving a gap,
  // "two" and 1e3 both count as 0, and the good amount beside a bad one is kept. Log messages
  // number the entries from 0, so awards [1] is the record with id 2.
  EXPECT_THAT(Album::giftAwardConfig, ElementsAre(Award{1, 200, 1, 0, 0}, Award{2, 0, 0, 0, 3}, Award{3, 0, 0, 0, 0}));
  EXPECT_TRUE(
      log.contains("awards [1] gives \"bomb\" as \"two\", no whole number; it counts 0", eng::LogLevel::Warning));
  EXPECT_TRUE(log.contains("awards [2] is no award record", eng::LogLevel::Warning));
}

TEST_F(AlbumMgrTest, AnAwardListThatIsNoListGivesNoAwardAndSaysSo) {
  // Valid JSON, but an object where a list is expected, so this takes the path for the wrong kind
  // of value and not the one for unreadable text.
  startedWith(R"({"id": 1})");
  EXPECT_TRUE(Album::giftAwardConfig.empty());
  EXPECT_TRUE(log.contains("awards is not a JSON array", eng::LogLevel::Error));
}

TEST_F(AlbumMgrTest, TheShippedTemplateGivesAListOfRealAwards) {
  auto manager = world.service<eng::Resources>().load<eng::Template>("G1_Pondro/prefab/other/albumMgr");
  ASSERT_TRUE(manager);
  manager->instantiate(nullptr);
  stepFrames(1);
  ASSERT_FALSE(Album::giftAwardConfig.empty());
  for (const Award& award : Album::giftAwardConfig) {
    // Checked apart from the sum below, which alone would accept a negative amount hidden behind a
    // larger positive one, such as -5 and 10.
    EXPECT_GE(std::min({award.coin, award.hint, award.bomb, award.upset}), 0) << "award " << award.id;
    EXPECT_GT(award.coin + award.hint + award.bomb + award.upset, 0) << "award " << award.id;
  }
  // The test never calls preloadAlbum; the started manager is expected to have filled the cache.
  EXPECT_EQ(Album::albumCache.size(), 44u);
}

// Every scene of the game may carry the album manager; the first one keeps running and ticks,
// the others remove themselves.
TEST_F(AlbumMgrTest, OneClockTicksTheLuckyBoxWhateverTheScenesCarry) {
  TesmerSDKTimer::Init();
  auto manager = world.service<eng::Resources>().load<eng::Template>("G1_Pondro/prefab/other/albumMgr");
  for (const char* scene : {"home", "board"}) {
    world.scenes().add(scene, [manager](eng::Scene& s) { manager->instantiate(&s.root()); });
  }
  // Starts the countdown. It runs from 600, as the 597 after three seconds shows.
  G1_Pondro_Global::getLuckyBox(0, true);
  world.scenes().loadScene("home");
  stepFrames(1);
  stepFrames(150, 0.02f);  // 3 s
  EXPECT_EQ(G1_Pondro_Global::getLuckyBox(0, false), 597);

  world.scenes().loadScene("board");
  stepFrames(1);
  stepFrames(100, 0.02f);  // 2 s
  // With a second clock running in the board scene, these two seconds would take four ticks and
  // leave 593.
  EXPECT_EQ(G1_Pondro_Global::getLuckyBox(0, false), 595) << "one tick a second, not two";
  size_t managers = 0;
  // Adds 1 for each root of that name. The surviving manager lives in the persistent scene, which
  // is why it outlasts the change to the board.
  for (eng::Node* root : world.scenes().persistentScene().rootNodes()) managers += root->name() == "G1_Pondro_AlbumMgr";
  EXPECT_EQ(managers, 1u);
  // Only the component is removed: the copy's node must still be found in the board scene for this
  // line to work.
  EXPECT_EQ(world.scenes().activeScene().find("G1_Pondro_AlbumMgr")->getComponent<Album>(), nullptr)
      << "the board's own copy removed itself";
}

TEST_F(AlbumMgrTest, TheAlbumIsShuffledFromTheSeededStream) {
  Album::preloadAlbum();
  // A copy and not a reference, because initAlbum reorders the cache in place.
  const auto original = Album::albumCache;
  auto shuffledWith = [&](uint64_t seed) {
    // Every shuffle has to begin from the same order. Without this reset the second run with seed
    // 7 would shuffle the result of the first and end up different.
    Album::albumCache = original;
    eng::Random::seed(seed);
    Album::initAlbum();
    return Album::albumCache;
  };
  const auto first = shuffledWith(7);
  EXPECT_EQ(shuffledWith(7), first) << "a seed gives the same order";
  EXPECT_NE(first, original);
  // Takes its list by value so that the constant inputs stay untouched. Sorting by path as text
  // puts link/10 before link/2, which does no harm as both sides are sorted alike.
  auto sortedByPath = [](std::vector<std::shared_ptr<eng::Sprite>> pictures) {
    std::sort(pictures.begin(), pictures.end(), [](const auto& a, const auto& b) { return a->path() < b->path(); });
    return pictures;
  };
  EXPECT_EQ(sortedByPath(first), sortedByPath(original)) << "the same pictures, each once";
}

}  // namespace
