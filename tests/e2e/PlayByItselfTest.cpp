// The player playing by itself (--autoplay), as a user runs it: headless seeded runs print one
// line per level and replay byte for byte; and a player killed at any moment leaves its progress
// whole, so that the next start resumes the level as of its last clear or deals a fresh one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/PlayerProcess.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "support/MountedDisk.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const PlayerProcess::Environment kHeadless = {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}};
// Three levels at the full picture size take a debug or sanitizer build on a busy machine well
// over a minute; the limit only stops a run that hangs.
constexpr std::chrono::seconds kLongRun{300};

// The JSON lines of a run's standard output.
std::vector<Json> levelLines(const std::string& out) {
  std::vector<Json> lines;
  std::istringstream text(out);
  for (std::string line; std::getline(text, line);) lines.push_back(Json::parse(line));
  return lines;
}

// What the store of a player's data folder holds of its progress.
struct Progress {
  int level = 0;
  std::string coins;
  std::string archive;
  std::string giftBox;

  static Progress of(const std::filesystem::path& dataDir) {
    eng::World world;
    auto& prefs = world.service<eng::Prefs>();
    EXPECT_TRUE(prefs.open(dataDir));
    Progress progress;
    const std::string level = prefs.getString("pondro_cur_level");
    progress.level = level.empty() ? 1 : std::stoi(Json::parse(level)["data"].get<std::string>());
    progress.coins = prefs.getString("Key_Gold");
    progress.archive = prefs.getString("pondro_game_archive_record");
    progress.giftBox = prefs.getString("pondro_giftboxdata_record");
    return progress;
  }
};

// The tiles of a saved level, after checking that it is one the board can resume: 14 rows of 10
// cells, the ring empty, tiles and blockers inside, and a clock with time left.
int tilesOf(const std::string& archive) {
  Json record = Json::parse(archive);
  const int time = record["time"];
  EXPECT_GE(time, 1);
  EXPECT_LE(time, 14400);
  EXPECT_GE(record["curStar"].get<int>(), 0);
  const Json& stage = record["stage"];
  EXPECT_EQ(stage.size(), 14u);
  int tiles = 0;
  for (size_t n = 0; n < stage.size(); ++n) {
    EXPECT_EQ(stage[n].size(), 10u);
    for (size_t m = 0; m < stage[n].size(); ++m) {
      const int code = stage[n][m];
      const bool ring = n == 0 || m == 0 || n == 13 || m == 9;
      if (ring) {
        EXPECT_EQ(code, -1) << n << "," << m;
      }
      tiles += code >= 1;
    }
  }
  EXPECT_EQ(tiles % 2, 0) << "tiles go in pairs";
  return tiles;
}

// A store at level 5, to be resumed with its last pair and 7 stars; the gift-box meter 5 short
// of its gift.
void saveLastPairOfLevel5(const std::filesystem::path& dataDir) {
  eng::World world;
  auto& prefs = world.service<eng::Prefs>();
  ASSERT_TRUE(prefs.open(dataDir));
  std::vector<std::vector<int>> stage(14, std::vector<int>(10, -1));
  stage[4][4] = stage[4][5] = 3;
  prefs.setString("pondro_game_archive_record",
                  nlohmann::ordered_json{{"time", 9000}, {"stage", stage}, {"curStar", 7}}.dump());
  prefs.setString("pondro_cur_level", R"({"v":5,"data":"5"})");
  prefs.setString("pondro_giftboxdata_record", R"({"curStar":1495,"configIndex":2,"goalStar":1500})");
}

class PlayByItself : public testing::Test {
 protected:
  std::filesystem::path dataDir() const { return dir.path() / "data"; }
  TempDir dir;
};

// Without the board's tile template no level can start: the run says so and fails, with or
// without a frame count, instead of waiting for a level that never comes.
TEST_F(PlayByItself, ABoardThatCannotStartFailsTheRunWithOneLine) {
  dir.write("broken/G1_Pondro/prefab/item/linkItem.json", "{\"broken");
  PlayerProcess::Environment environment = kHeadless;
  environment.emplace_back("PONDRO_ASSETS",
                           (dir.path() / "broken").string() + ":" PONDRO_SOURCE_ASSETS ":" PONDRO_GENERATED_ASSETS);
  for (const std::vector<std::string>& frames : {std::vector<std::string>{"--frames", "600"}, {}}) {
    std::vector<std::string> args = {"--headless", "--autoplay", "1"};
    args.insert(args.end(), frames.begin(), frames.end());
    auto exit = PlayerProcess(dir.path(), args, environment).wait(std::chrono::seconds(60));
    EXPECT_EQ(exit.status, 1) << frames.size();
    EXPECT_EQ(exit.out, "");
    EXPECT_THAT(exit.err, testing::StartsWith("pondro: --autoplay cannot play: the board's template "
                                              "G1_Pondro/prefab/item/linkItem does not load"));
    EXPECT_EQ(std::count(exit.err.begin(), exit.err.end(), '\n'), 1) << exit.err;
  }
}

TEST_F(PlayByItself, ThreeLevelsAreWonAndTheStoreThenHoldsLevelFour) {
  auto exit =
      PlayerProcess(dir.path(), {"--headless", "--seed", "1", "--autoplay", "3", "--frames", "100000"}, kHeadless)
          .wait(kLongRun);
  ASSERT_EQ(exit.status, 0) << exit.err;
  EXPECT_EQ(exit.err, "");
  const std::vector<Json> lines = levelLines(exit.out);
  ASSERT_EQ(lines.size(), 3u) << exit.out;
  for (int i = 0; i < 3; ++i) {
    const Json& line = lines[size_t(i)];
    EXPECT_EQ(line["level"], i + 1);
    EXPECT_EQ(line["result"], "won");
    EXPECT_EQ(line["resumed"], false);
    EXPECT_EQ(line["tilesAtStart"], 96);
    EXPECT_EQ(line["pairs"], 48);
    EXPECT_GE(line["stars"].get<int>(), 96) << "at least one star for each tile";
    EXPECT_GT(line["ticksLeft"].get<int>(), 0);
    EXPECT_LT(line["ticksLeft"].get<int>(), 14400);
    EXPECT_GT(line["frames"].get<int>(), 0);
  }
  const std::vector<std::string> keys = {"level", "result", "resumed",   "tilesAtStart",
                                         "pairs", "stars",  "ticksLeft", "frames"};
  std::vector<std::string> order;
  for (const auto& member : lines[0].items()) order.push_back(member.key());
  std::sort(order.begin(), order.end());
  std::vector<std::string> sorted = keys;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(order, sorted);
  EXPECT_EQ(exit.out.substr(0, 10), R"({"level":1)") << "members in their order";
  const Progress progress = Progress::of(dataDir());
  EXPECT_EQ(progress.level, 4);
  EXPECT_EQ(progress.archive, "");
}

TEST_F(PlayByItself, ASeedReplaysTheRunByteForByteAndAnotherSeedDealsAnotherBoard) {
  // Level 1 is played out; level 2 is cut short by the frame count and so has no line.
  auto run = [this](const std::string& seed, const std::string& name) {
    TempDir runDir;
    const std::string shot = (dir.path() / (name + ".png")).string();
    auto exit = runPlayer(
        runDir.path(),
        {"--headless", "--seed", seed, "--autoplay", "2", "--frames", "500", "--size", "360x780", "--screenshot", shot},
        kHeadless);
    EXPECT_EQ(exit.status, 0) << exit.err;
    return std::pair{exit.out, readFile(shot)};
  };
  const auto [out, picture] = run("7", "first");
  const auto [again, pictureAgain] = run("7", "again");
  const auto [other, otherPicture] = run("8", "other");
  EXPECT_EQ(levelLines(out).size(), 1u) << out;
  EXPECT_EQ(again, out);
  EXPECT_FALSE(picture.empty());
  EXPECT_TRUE(pictureAgain == picture) << "the same pixels";
  EXPECT_FALSE(otherPicture == picture) << "another deal";
}

// Kills the player at random moments of its play, again and again in one data folder, and
// checks after each kill that the progress is whole and that the next start resumes it.
TEST_F(PlayByItself, APlayerKilledAtAnyMomentKeepsItsLevelItsCoinsAndItsLastClear) {
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> moment(150, 2500);
  SCOPED_TRACE("kill moments drawn with seed " + std::to_string(seed));

  Progress before = Progress::of(dataDir());
  std::optional<std::string> coins;
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    PlayerProcess player(dir.path(),
                         {"--headless", "--seed", std::to_string(round + 1), "--autoplay", "1000", "--size", "360x780",
                          "--frames", "100000000"},
                         kHeadless);
    std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
    player.signal(SIGKILL);
    auto exit = player.wait();
    EXPECT_EQ(exit.err, "");
    const std::vector<Json> lines = levelLines(exit.out);
    const Progress after = Progress::of(dataDir());

    // The first level finished is the one the store held: resumed exactly when it was saved.
    if (!lines.empty()) {
      EXPECT_EQ(lines[0]["level"], before.level);
      EXPECT_EQ(lines[0]["resumed"], !before.archive.empty());
      EXPECT_EQ(lines[0]["tilesAtStart"], before.archive.empty() ? 96 : tilesOf(before.archive));
    }
    int wins = 0;
    for (const Json& line : lines) wins += line["result"] == "won";
    // A win counts once the board clears; the kill may come between that and its line.
    EXPECT_GE(after.level, before.level + wins);
    EXPECT_LE(after.level, before.level + wins + 1);
    if (!after.archive.empty()) tilesOf(after.archive);
    if (coins) {
      EXPECT_EQ(after.coins, *coins) << "nobody spends coins";
    }
    coins = after.coins;
    before = after;
  }

  // A last start plays the level the store holds to its end.
  auto exit =
      runPlayer(dir.path(), {"--headless", "--autoplay", "1", "--size", "360x780", "--frames", "100000"}, kHeadless);
  ASSERT_EQ(exit.status, 0) << exit.err;
  const std::vector<Json> lines = levelLines(exit.out);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["level"], before.level);
  EXPECT_EQ(lines[0]["resumed"], !before.archive.empty());
  EXPECT_EQ(lines[0]["result"], "won");
  EXPECT_EQ(Progress::of(dataDir()).level, before.level + 1);
}

// The player is stopped the moment its board clears, by kill -9 and by SIGTERM, placed by the
// log line that says so: the win is kept all the same. The next start opens on the next level,
// the level's stars are in the gift-box meter once, and the gift box they made due is still due.
TEST_F(PlayByItself, AStopInTheWinsLastSecondKeepsTheWin) {
  for (int stop : {SIGKILL, SIGTERM}) {
    SCOPED_TRACE(strsignal(stop));
    TempDir run;
    saveLastPairOfLevel5(run.path() / "data");
    const fs::path log = run.path() / "debug.log";
    // In real time, so that the win page is 1.2 s of the clock away from the clear.
    PlayerProcess player(run.path(), {"--headless", "--autoplay", "1", "--size", "360x780", "--log", log.string()},
                         kHeadless);
    ASSERT_TRUE(waitForText(log, "game over~!", std::chrono::seconds(120))) << readFile(log);
    player.signal(stop);
    auto exit = player.wait();
    if (stop == SIGTERM) {
      EXPECT_EQ(exit.status, 0) << exit.err;
    }
    EXPECT_EQ(exit.err, "");

    const Progress stopped = Progress::of(run.path() / "data");
    EXPECT_EQ(stopped.level, 6);
    EXPECT_EQ(stopped.archive, "") << "no board of a won level to resume";
    EXPECT_EQ(stopped.giftBox, R"({"curStar":1504,"configIndex":2,"goalStar":1500})")
        << "7 stars and one for each of the two cells of the path; the gift is still due";

    auto next =
        runPlayer(run.path(), {"--headless", "--autoplay", "1", "--size", "360x780", "--frames", "100000"}, kHeadless);
    ASSERT_EQ(next.status, 0) << next.err;
    const std::vector<Json> lines = levelLines(next.out);
    ASSERT_EQ(lines.size(), 1u) << next.out;
    EXPECT_EQ(lines[0]["level"], 6);
    EXPECT_EQ(lines[0]["resumed"], false);
    EXPECT_EQ(lines[0]["tilesAtStart"], 96);
  }
}

// A store on a read-only disk, and on a disk too full to take a write: the player starts from
// the progress in it, says once that it keeps what follows in memory, and plays on; the store is
// left as it was, the saved level with the level it belongs to.
TEST_F(PlayByItself, AStoreOnAReadOnlyOrFullDiskIsPlayedOnFromWhatItHolds) {
  saveLastPairOfLevel5(dir.path() / "saved");
  const Progress saved = Progress::of(dir.path() / "saved");
  auto view = MountedDisk::readOnlyView(dir.path() / "saved", dir.path() / "view");
  SKIP_WITHOUT_DISK(view);
  auto disk = MountedDisk::tmpfs(dir.path() / "disk", 1 << 20);
  SKIP_WITHOUT_DISK(disk);
  fs::copy(dir.path() / "saved", disk->path() / "data");
  disk->fill();

  for (const fs::path& data : {view->path(), disk->path() / "data"}) {
    SCOPED_TRACE(data.string());
    TempDir run;
    auto exit = runPlayer(run.path(),
                          {"--data-dir", data.string(), "--headless", "--seed", "3", "--autoplay", "2", "--size",
                           "360x780", "--frames", "100000"},
                          kHeadless);
    ASSERT_EQ(exit.status, 0) << exit.err;
    EXPECT_THAT(exit.err, testing::MatchesRegex("pondro: Prefs: [^\n]*progress is kept in memory for this run\n"));
    const std::vector<Json> lines = levelLines(exit.out);
    ASSERT_EQ(lines.size(), 2u) << exit.out;
    EXPECT_EQ(lines[0]["level"], 5);
    EXPECT_EQ(lines[0]["resumed"], true);
    EXPECT_EQ(lines[0]["tilesAtStart"], 2);
    EXPECT_EQ(lines[1]["level"], 6) << "the win counts in memory";
    EXPECT_EQ(lines[1]["resumed"], false);
  }
  disk->unfill();
  for (const fs::path& data : {view->path(), disk->path() / "data"}) {
    const Progress after = Progress::of(data);
    EXPECT_EQ(after.level, saved.level);
    EXPECT_EQ(after.archive, saved.archive);
    EXPECT_EQ(after.giftBox, saved.giftBox);
  }
}

}  // namespace
