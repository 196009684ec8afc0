// The file store under real failures: a writer killed at a random moment, and a store file
// overwritten with garbage.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "engine/prefs/Prefs.h"
#include "sdk/framework/TesmerSDK_StorageMgr.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

namespace {

namespace fs = std::filesystem;

std::string valueKey(int32_t value) { return "value" + std::to_string(value); }
// Texts of changing length, so that writes split and move pages rather than overwrite in place.
std::string valueText(int32_t value) { return std::string(static_cast<size_t>(16 + value % 700), 'x'); }

// In the child: writes 1, 2, 3 … onwards from what the store holds, each number under a key of
// its own and as "last", and reports each number over `report` once both writes have returned.
[[noreturn]] void writeUntilKilled(const fs::path& dir, int report) {
  eng::Prefs prefs;
  if (!prefs.open(dir)) _exit(3);
  for (int32_t value = prefs.getInt("last") + 1;; ++value) {
    prefs.setString(valueKey(value), valueText(value));
    prefs.setInt("last", value);
    if (write(report, &value, sizeof value) != sizeof value) _exit(4);
  }
}

struct Round {
  int32_t lastReported = 0;
  int status = 0;
};

// Runs a writer, kills it `after` its first report and returns the last number it reported.
Round killWriterAfter(const fs::path& dir, std::chrono::microseconds after) {
  int ends[2];
  if (pipe(ends) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    writeUntilKilled(dir, ends[1]);
  }
  close(ends[1]);
  Round round;
  int32_t value = 0;
  if (read(ends[0], &value, sizeof value) == sizeof value) {
    round.lastReported = value;
    std::this_thread::sleep_for(after);
  }
  kill(child, SIGKILL);
  waitpid(child, &round.status, 0);
  while (read(ends[0], &value, sizeof value) == sizeof value) round.lastReported = value;
  close(ends[0]);
  return round;
}

std::vector<fs::path> filesBeside(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path().filename());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(StorageDurability, AWriterKilledAtAnyMomentLosesNoWriteThatHadReturned) {
  TempDir dir;
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> pause(0, 200000);

  int32_t checkedUpTo = 0;
  for (int roundNumber = 0; roundNumber < 6; ++roundNumber) {
    Round round = killWriterAfter(dir.path(), std::chrono::microseconds(pause(random)));
    ASSERT_TRUE(WIFSIGNALED(round.status) && WTERMSIG(round.status) == SIGKILL)
        << "the writer stopped by itself, status " << round.status;
    ASSERT_GT(round.lastReported, checkedUpTo) << "each writer carries on from the last number";

    eng::LogCapture log;
    eng::Prefs reopened;
    ASSERT_TRUE(reopened.open(dir.path()));
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
    EXPECT_GE(reopened.getInt("last"), round.lastReported);
    for (int32_t value = 1; value <= round.lastReported; ++value) {
      ASSERT_EQ(reopened.getString(valueKey(value), "<lost>"), valueText(value)) << "number " << value;
    }
    checkedUpTo = reopened.getInt("last");
  }
  EXPECT_EQ(filesBeside(dir.path()), (std::vector<fs::path>{"prefs.db"})) << "nothing was moved aside";
}

class StorageRecoveryTest : public WorldTest {
 protected:
  TesmerSDK_StorageMgr& storage() { return *TesmerSDK_StorageMgr::GetInstance(); }
  // Opens the store file the way the player does.
  void startPlayer() { ASSERT_TRUE(world.service<eng::Prefs>().open(dir.path())); }

  TempDir dir;
};

TEST_F(StorageRecoveryTest, AStoreOverwrittenWithGarbageStartsFreshAndTheGameSavesAsBefore) {
  startPlayer();
  storage().SetInt("level", 9, false);
  world.reset();

  std::string garbage(10000, '\0');
  std::mt19937 random(7);
  for (char& byte : garbage) byte = static_cast<char>(random());
  std::ofstream(dir.path() / "prefs.db", std::ios::binary | std::ios::trunc) << garbage;

  startPlayer();
  EXPECT_TRUE(log.contains("is damaged or cannot be opened", eng::LogLevel::Warning));
  std::vector<fs::path> damaged;
  for (const auto& file : filesBeside(dir.path())) {
    if (file.string().starts_with("prefs.db.damaged-")) damaged.push_back(file);
  }
  ASSERT_EQ(damaged.size(), 1u);
  std::stringstream kept;
  kept << std::ifstream(dir.path() / damaged[0], std::ios::binary).rdbuf();
  EXPECT_EQ(kept.str(), garbage) << "the damaged file is kept as it was";

  EXPECT_EQ(storage().GetInt("level", 1, false), 1) << "a fresh store";
  storage().SetInt("level", 10, false);
  storage().SetBool("Key_Sound", false, false);
  world.reset();
  log.clear();

  startPlayer();
  EXPECT_EQ(storage().GetInt("level", 1, false), 10);
  EXPECT_FALSE(storage().GetBool("Key_Sound", true, false));
  EXPECT_EQ(storage().GetAllKey(), (TesmerSDK_KeyIndex{{"level", "int"}, {"Key_Sound", "bool"}}));
  EXPECT_TRUE(log.lines().empty());
}

// The writes of a batch, the key index among them, reach the file in one commit when it ends:
// until then another look at the file finds none of them, and the storage reads its own.
TEST_F(StorageRecoveryTest, ABatchOfWritesReachesTheFileInOneCommitWithTheKeyIndex) {
  startPlayer();
  storage().SetString("archive", "board", false);
  auto inFile = [this](const std::string& key) {
    eng::Prefs file;
    EXPECT_TRUE(file.open(dir.path()));
    return file.getString(key, "<absent>");
  };
  {
    TesmerSDK_StorageMgr::Batch batch;
    storage().SetString("archive", "", false);
    storage().SetInt("level", 2, false);
    EXPECT_EQ(storage().GetInt("level", 1, false), 2);
    EXPECT_EQ(inFile("archive"), "board");
    EXPECT_EQ(inFile("allKey"), R"({"archive":"string"})");
  }
  EXPECT_EQ(inFile("archive"), "");
  EXPECT_EQ(inFile("allKey"), R"({"archive":"string","level":"int"})");
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
