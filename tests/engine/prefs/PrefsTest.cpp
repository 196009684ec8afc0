#include "engine/prefs/Prefs.h"

#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Time.h"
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
  EXPECT_TRUE(log.contains("writing \"volume\" failed", eng::LogLevel::Error)) << "the store has no not-a-number";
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

TEST_F(PrefsTest, AFolderThatCannotBeMadeKeepsTheStoreInMemory) {
  dir.write("occupied", "a file where the folder should be");
  prefs().setInt("kept", 5);
  EXPECT_FALSE(prefs().open(dir.path() / "occupied" / "pondro"));
  EXPECT_TRUE(log.contains("progress is kept in memory only", eng::LogLevel::Error));
  EXPECT_TRUE(prefs().file().empty());
  EXPECT_EQ(prefs().getInt("kept"), 5) << "the store in use is kept";
}

}  // namespace
