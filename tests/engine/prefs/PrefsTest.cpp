#include "engine/prefs/Prefs.h"

#include <gmock/gmock.h>

#include <sqlite3.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/core/Time.h"
#include "support/MountedDisk.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

namespace {

namespace fs = std::filesystem;

std::string contentsOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// What a store opened in `dir` by a player of another user said: whether it opened, the level it
// then reads after raising the stored one by one, then its log lines. The player runs in a child process, as the user
// "nobody" when the test runs as root (to whom no permission is ever denied).
std::string openAsAnotherUser(const fs::path& dir) {
  int ends[2];
  if (pipe(ends) != 0) return "no pipe";
  pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    std::string said;
    {
      eng::LogCapture log;
      eng::Prefs prefs;
      said = prefs.open(dir) ? "opened" : "in memory";
      prefs.setInt("level", prefs.getInt("level") + 1);
      said += ", level " + std::to_string(prefs.getInt("level"));
      for (const auto& line : log.lines()) said += "\n" + line.text;
    }
    ssize_t written = write(ends[1], said.data(), said.size());
    _exit(written == static_cast<ssize_t>(said.size()) ? 0 : 4);
  }
  close(ends[1]);
  std::string said;
  char buffer[4096];
  for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(got));
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? said : "the child failed, status " + std::to_string(status);
}

class PrefsTest : public WorldTest {
 protected:
  eng::Prefs& prefs() { return world.service<eng::Prefs>(); }
  fs::path storeFile() const { return dir.path() / eng::Prefs::kFileName; }

  TempDir dir;
};

TEST_F(PrefsTest, ValuesKeepTheirKindAndAnotherKindReadsAsTheFallback) {
  prefs().setString("text", "hello");
  prefs().setInt("int", INT_MIN);
  prefs().setFloat("float", 0.1f);
  EXPECT_EQ(prefs().getString("text"), "hello");
  EXPECT_EQ(prefs().getInt("int"), INT_MIN);
  EXPECT_EQ(prefs().getFloat("float"), 0.1f) << "a 32-bit float reads back exactly";

  EXPECT_EQ(prefs().getInt("text", 7), 7);
  EXPECT_EQ(prefs().getFloat("int", 2.5f), 2.5f);
  EXPECT_EQ(prefs().getString("float", "none"), "none");
  EXPECT_EQ(prefs().getString("absent", "none"), "none");

  prefs().setInt("text", 3);
  EXPECT_EQ(prefs().getInt("text"), 3) << "a write replaces the value and its kind";
  EXPECT_EQ(prefs().getString("text", "none"), "none");
}

TEST_F(PrefsTest, KeysAndTextsAreDataWhateverTheyContain) {
  const std::string nul("a\0b", 3);
  const std::vector<std::string> keys = {"'; DROP TABLE prefs; --", "a'b", "a", "", "键 \"x\"", nul};
  for (size_t i = 0; i < keys.size(); ++i) prefs().setString(keys[i], keys[i] + "!" + std::to_string(i));
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(prefs().getString(keys[i]), keys[i] + "!" + std::to_string(i));
  EXPECT_FALSE(prefs().hasKey(std::string_view("a\0", 2))) << "a key with a NUL is its own key";

  prefs().deleteKey("a'b");
  EXPECT_FALSE(prefs().hasKey("a'b"));
  EXPECT_TRUE(prefs().hasKey("a"));
  prefs().deleteAll();
  for (const auto& key : keys) EXPECT_FALSE(prefs().hasKey(key));
  prefs().setInt("after", 1);
  EXPECT_EQ(prefs().getInt("after"), 1) << "the store still works";
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(PrefsTest, StaysInMemoryUntilOpenedThenKeepsItsFile) {
  EXPECT_TRUE(prefs().file().empty());
  prefs().setInt("before", 1);
  const fs::path nested = dir.path() / "data" / "pondro";
  ASSERT_TRUE(prefs().open(nested));
  EXPECT_EQ(prefs().file(), nested / "prefs.db");
  EXPECT_FALSE(prefs().hasKey("before")) << "the memory store is not carried over";
  prefs().setInt("level", 12);
  prefs().setString("name", "pondro");
  EXPECT_TRUE(fs::exists(nested / "prefs.db-wal")) << "the store keeps a WAL journal";

  eng::Prefs reopened;
  ASSERT_TRUE(reopened.open(nested));
  EXPECT_EQ(reopened.getInt("level"), 12) << "written by another connection, seen at once";
  EXPECT_EQ(reopened.getString("name"), "pondro");
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(PrefsTest, ValuesNoWriterOfOursCouldMakeReadAsAbsentWithAWarning) {
  eng::Prefs().open(dir.path());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(storeFile().c_str(), &db), SQLITE_OK);
  EXPECT_EQ(
      sqlite3_exec(db, "INSERT INTO prefs VALUES ('wide', 1099511627776), ('blob', x'00')", nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(db);

  ASSERT_TRUE(prefs().open(dir.path()));
  EXPECT_EQ(prefs().getInt("wide", 5), 5);
  EXPECT_FALSE(prefs().find("blob"));
  EXPECT_TRUE(log.contains("\"wide\" holds 1099511627776, beyond a 32-bit integer", eng::LogLevel::Warning));
  EXPECT_TRUE(log.contains("\"blob\" holds a value of no known kind", eng::LogLevel::Warning));

  prefs().setFloat("volume", 0.5f);
  prefs().setFloat("volume", std::nanf(""));
  EXPECT_TRUE(log.contains("writing \"volume\" refused: the store takes no not-a-number", eng::LogLevel::Error));
  EXPECT_EQ(prefs().getFloat("volume"), 0.5f);
}

TEST_F(PrefsTest, ADamagedFileIsMovedAsideWithItsJournalAndAFreshStoreStarts) {
  eng::Clock::set(1700000000000);  // 2023-11-14 22:13:20 UTC
  {
    eng::Prefs store;
    ASSERT_TRUE(store.open(dir.path()));
    for (int i = 0; i < 200; ++i) store.setString("key" + std::to_string(i), std::string(100, 'v'));
  }
  // The header stays valid; the schema and the pages behind it do not.
  std::string damaged = contentsOf(storeFile());
  ASSERT_GT(damaged.size(), 4096u);
  std::fill(damaged.begin() + 100, damaged.end(), '\xff');
  dir.write("prefs.db", damaged);
  dir.write("prefs.db-wal", "not a journal");

  const fs::path aside = dir.path() / "prefs.db.damaged-20231114T221320Z";
  {
    eng::Prefs store;
    ASSERT_TRUE(store.open(dir.path()));
    EXPECT_TRUE(log.contains("moved to " + aside.string(), eng::LogLevel::Warning));
    EXPECT_EQ(contentsOf(aside), damaged);
    EXPECT_EQ(contentsOf(aside.string() + "-wal"), "not a journal");
    EXPECT_FALSE(store.hasKey("key0"));
    store.setInt("fresh", 1);
  }
  {
    eng::Prefs reopened;
    ASSERT_TRUE(reopened.open(dir.path()));
    EXPECT_EQ(reopened.getInt("fresh"), 1);
  }

  // Damaged again at the same moment: the first damaged file is kept, not overwritten.
  dir.write("prefs.db", "garbage");
  eng::Prefs again;
  ASSERT_TRUE(again.open(dir.path()));
  EXPECT_EQ(contentsOf(dir.path() / "prefs.db.damaged-20231114T221320Z-1"), "garbage");
  EXPECT_EQ(contentsOf(aside), damaged);
}

TEST_F(PrefsTest, AFolderInPlaceOfTheFileIsMovedAside) {
  fs::create_directories(storeFile() / "inside");
  ASSERT_TRUE(prefs().open(dir.path()));
  EXPECT_TRUE(log.contains("is damaged or cannot be opened", eng::LogLevel::Warning));
  prefs().setInt("fresh", 1);
  EXPECT_TRUE(fs::is_regular_file(storeFile()));
  int asideFolders = 0;
  for (const auto& entry : fs::directory_iterator(dir.path())) asideFolders += fs::exists(entry.path() / "inside");
  EXPECT_EQ(asideFolders, 1);
}

struct OpenedAs {
  const char* name;
  std::function<void(const fs::path& file)> spoil;
  const char* said;    // what the store says when it opens
  const char* reason;  // why the file cannot be written
};

// A store the player may not write this time is no damaged store: moving it aside would throw
// the progress in it away. What it holds is read where it can be read; the run plays on above
// it in memory, and the file stays as it was.
TEST_F(PrefsTest, AStoreThatCannotBeWrittenForAnotherReasonIsReadWhereItCanBeAndLeftAsItIs) {
  for (const auto& [name, spoil, opened, reason] : {
           OpenedAs{"unreadable", [](const fs::path& file) { chmod(file.c_str(), 0); },
                    "in memory, level 1\nPrefs: cannot open the store ", "Permission denied; it is left as it is"},
           OpenedAs{"read-only", [](const fs::path& file) { chmod(file.c_str(), 0444); },
                    "opened, level 13\nPrefs: the store ", "it opens read-only"},
       }) {
    SCOPED_TRACE(name);
    TempDir store;
    fs::permissions(store.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
    {
      eng::Prefs saved;
      ASSERT_TRUE(saved.open(store.path()));
      saved.setInt("level", 12);
    }
    const fs::path file = store.path() / eng::Prefs::kFileName;
    const std::string before = contentsOf(file);
    spoil(file);
    const std::string said = openAsAnotherUser(store.path());
    EXPECT_THAT(said, testing::StartsWith(opened + file.string()));
    EXPECT_THAT(said, testing::HasSubstr(std::string(reason) + ")"));
    EXPECT_THAT(said, testing::EndsWith("progress is kept in memory for this run"));
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(contentsOf(file), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(store.path()), fs::directory_iterator()), 1) << "nothing aside";
  }
}

TEST_F(PrefsTest, ALinkToNothingIsLeftAsItIs) {
  fs::create_symlink(dir.path() / "moved" / "prefs.db", storeFile());
  fs::create_directories(dir.path() / "other");
  fs::create_symlink(dir.path() / "gone.db", dir.path() / "other" / eng::Prefs::kFileName);
  for (const fs::path& folder : {dir.path(), dir.path() / "other"}) {
    log.clear();
    EXPECT_FALSE(prefs().open(folder));
    EXPECT_TRUE(log.contains("(it is a link to nothing; it is left as it is); progress is kept in memory for this run",
                             eng::LogLevel::Error));
    EXPECT_TRUE(fs::is_symlink(folder / eng::Prefs::kFileName));
  }
  EXPECT_FALSE(fs::exists(dir.path() / "gone.db")) << "no store was made where the link points";
  prefs().setInt("kept", 1);
  EXPECT_EQ(prefs().getInt("kept"), 1) << "the store in memory works";
}

TEST_F(PrefsTest, AStoreLockedByAnotherProcessIsLeftAsItIs) {
  eng::Prefs().open(dir.path());
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(storeFile().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT", nullptr, nullptr, nullptr),
            SQLITE_OK);
  EXPECT_FALSE(prefs().open(dir.path()));
  EXPECT_TRUE(log.contains("database is locked; it is left as it is", eng::LogLevel::Error));
  sqlite3_close(other);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "nothing aside";
  EXPECT_TRUE(prefs().open(dir.path())) << "once the lock is gone";
}

TEST_F(PrefsTest, KeysAndTextsBeyondTheLimitAreRefusedNotCut) {
  const std::string longest(eng::Prefs::kMaxTextBytes, 'v');
  const std::string tooLong(eng::Prefs::kMaxTextBytes + 1, 'v');
  prefs().setString("text", longest);
  EXPECT_EQ(prefs().getString("text").size(), longest.size());
  prefs().setString("text", tooLong);
  EXPECT_EQ(prefs().getString("text").size(), longest.size()) << "the stored value is kept";
  EXPECT_TRUE(
      log.contains("Prefs: writing \"text\" refused: the value is 16777217 bytes, more than the 16777216 the "
                   "store takes",
                   eng::LogLevel::Error));

  prefs().setInt(tooLong, 1);
  EXPECT_EQ(prefs().getInt(tooLong, 7), 7);
  EXPECT_TRUE(log.contains("Prefs: writing \"vvvv", eng::LogLevel::Error));
  EXPECT_TRUE(log.contains("refused: the key is 16777217 bytes", eng::LogLevel::Error));
  EXPECT_TRUE(log.contains("Prefs: reading \"vvvv", eng::LogLevel::Error));
  EXPECT_FALSE(prefs().hasKey(tooLong.substr(0, 1)));
  for (const auto& line : log.lines()) EXPECT_LT(line.text.size(), 200u) << "a long key is quoted by its start";
}

TEST_F(PrefsTest, AFolderThatCannotBeMadeKeepsTheStoreInMemory) {
  dir.write("occupied", "a file where the folder should be");
  prefs().setInt("kept", 5);
  EXPECT_FALSE(prefs().open(dir.path() / "occupied" / "pondro"));
  EXPECT_TRUE(log.contains("progress is kept in memory only", eng::LogLevel::Error));
  EXPECT_TRUE(prefs().file().empty());
  EXPECT_EQ(prefs().getInt("kept"), 5) << "the store in use is kept";
}

// What another connection finds in the store's file: the writes that reached it.
std::optional<eng::Prefs::Value> inFile(const fs::path& folder, const std::string& key) {
  eng::LogCapture quiet;
  eng::Prefs other;
  EXPECT_TRUE(other.open(folder));
  return other.find(key);
}

TEST_F(PrefsTest, TheWritesOfABatchReachTheFileTogetherWhenItEnds) {
  ASSERT_TRUE(prefs().open(dir.path()));
  prefs().setString("archive", "board");
  {
    eng::Prefs::Batch outer(prefs());
    prefs().setString("archive", "");
    {
      eng::Prefs::Batch inner(prefs());
      prefs().setInt("level", 2);
    }
    prefs().deleteKey("gone");
    EXPECT_EQ(prefs().getInt("level"), 2) << "the batch reads its own writes";
    EXPECT_EQ(prefs().getString("archive"), "");
    EXPECT_FALSE(inFile(dir.path(), "level")) << "an inner batch commits nothing";
    EXPECT_EQ(inFile(dir.path(), "archive"), eng::Prefs::Value("board"));
  }
  EXPECT_EQ(inFile(dir.path(), "level"), eng::Prefs::Value(2));
  EXPECT_EQ(inFile(dir.path(), "archive"), eng::Prefs::Value(""));
  EXPECT_FALSE(prefs().hasUnsaved());
  EXPECT_TRUE(log.lines().empty());
}

// The disk fills during play: the first refused commit is said, play goes on in memory, the
// file keeps its last whole commit, and everything waiting is saved at once when space returns.
TEST_F(PrefsTest, ACommitTheFullDiskRefusesIsSaidOnceKeptInMemoryAndSavedWhenSpaceReturns) {
  auto disk = MountedDisk::tmpfs(dir.path() / "disk", 1 << 20);
  SKIP_WITHOUT_DISK(disk);
  const fs::path data = disk->path() / "data";
  ASSERT_TRUE(prefs().open(data));
  prefs().setString("archive", "board");
  prefs().setInt("level", 3);
  disk->fill();

  const std::string board(200 << 10, 'b');  // more than the journal holds already
  for (int clear = 0; clear < 20; ++clear) prefs().setString("archive", board + std::to_string(clear));
  {
    eng::Prefs::Batch win(prefs());
    prefs().setString("archive", "");
    prefs().setInt("level", 4);
    prefs().deleteKey("coins");
  }
  prefs().deleteAll();
  prefs().setInt("level", 5);
  EXPECT_TRUE(prefs().hasUnsaved());
  EXPECT_EQ(prefs().getInt("level"), 5) << "play goes on with what is in memory";
  EXPECT_FALSE(prefs().hasKey("archive")) << "erased with everything";
  ASSERT_EQ(log.lines().size(), 1u) << "said once, not once a write";
  EXPECT_THAT(log.lines()[0].text, testing::StartsWith("Prefs: cannot save to the store " +
                                                       (data / "prefs.db").string() + " (database or disk is full"));
  EXPECT_EQ(inFile(data, "level"), eng::Prefs::Value(3)) << "the file holds its last whole commit";
  EXPECT_EQ(inFile(data, "archive"), eng::Prefs::Value("board"));

  disk->unfill();
  prefs().setInt("coins", 7);
  EXPECT_FALSE(prefs().hasUnsaved());
  EXPECT_EQ(inFile(data, "level"), eng::Prefs::Value(5));
  EXPECT_EQ(inFile(data, "coins"), eng::Prefs::Value(7));
  EXPECT_FALSE(inFile(data, "archive"));
  EXPECT_TRUE(log.contains("takes writes again", eng::LogLevel::Debug));

  disk->fill();
  prefs().setString("archive", board);
  EXPECT_EQ(log.lines().size(), 3u) << "a second time full is said again";
}

// A read-only disk at start, and a disk too full to open the store for writing: the progress
// on it is read, one line says so, and the run plays on above it in memory.
TEST_F(PrefsTest, AStoreOnAReadOnlyOrFullDiskIsReadAndPlayedOnInMemory) {
  const fs::path saved = dir.path() / "saved";
  {
    eng::Prefs store;
    ASSERT_TRUE(store.open(saved));
    store.setInt("level", 12);
  }
  auto view = MountedDisk::readOnlyView(saved, dir.path() / "view");
  SKIP_WITHOUT_DISK(view);
  auto disk = MountedDisk::tmpfs(dir.path() / "disk", 1 << 20);
  SKIP_WITHOUT_DISK(disk);
  fs::copy(saved, disk->path() / "data");
  disk->fill();

  for (const fs::path& folder : {view->path(), disk->path() / "data"}) {
    SCOPED_TRACE(folder.string());
    log.clear();
    eng::Prefs store;
    ASSERT_TRUE(store.open(folder));
    EXPECT_FALSE(store.writable());
    EXPECT_EQ(store.getInt("level"), 12);
    store.setInt("level", 13);
    EXPECT_EQ(store.getInt("level"), 13);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines()[0].text,
                testing::MatchesRegex("Prefs: the store .*prefs.db cannot be written \\(.*\\); what it holds is read, "
                                      "and progress is kept in memory for this run"));
  }
  EXPECT_EQ(inFile(saved, "level"), eng::Prefs::Value(12));
}

// A table "prefs" of other columns cannot take the store's values: the file is set aside as a
// damaged one would be, and a fresh store starts in its place.
TEST_F(PrefsTest, AStoreWhoseTableHasAnotherShapeIsMovedAsideAndAFreshOneStarts) {
  for (const char* table : {"CREATE TABLE prefs (name TEXT, v INT)", "CREATE TABLE prefs (key TEXT, value NOT NULL)",
                            "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL, extra NOT NULL)",
                            "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)"}) {
    SCOPED_TRACE(table);
    TempDir store;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((store.path() / eng::Prefs::kFileName).c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, table, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    log.clear();
    eng::Prefs prefs;
    ASSERT_TRUE(prefs.open(store.path()));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines()[0].text, testing::HasSubstr("its table prefs has the columns "));
    EXPECT_THAT(log.lines()[0].text, testing::HasSubstr("a fresh store is started"));
    prefs.setInt("level", 2);
    EXPECT_EQ(inFile(store.path(), "level"), eng::Prefs::Value(2));
    EXPECT_EQ(std::distance(fs::directory_iterator(store.path()), fs::directory_iterator()), 4) << "aside, and a new "
                                                                                                   "store with its WAL";
  }
}

}  // namespace
