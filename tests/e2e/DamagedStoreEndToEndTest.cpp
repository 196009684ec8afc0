// The built player over a store whose every key holds one kind of damage: text that is no JSON,
// numbers beyond 32 bits or below zero, 10 MB, the wrong shape, a NUL byte, a BLOB, nesting
// 100,000 deep. The keys are the code's own list of what the game and the SDK read. Each kind
// is one pair of runs — the panels of the home, then a level played by itself — beside the same
// runs over an empty store: the damaged store must start, play and end as the empty one does,
// each damaged key either rewritten as the empty run left it or left as it was, and a key
// outside the list untouched.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/PlayerProcess.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "game/level/G1_Pondro_Global.h"
#include "sdk/services/TesmerSDKManager.h"
#include "support/TempDir.h"

namespace {

const PlayerProcess::Environment kHeadless = {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}};
constexpr const char* kNow = "2027-01-05T09:30";
constexpr const char* kUnlistedKey = "pondro_unlisted_test_key";
constexpr const char* kUnlistedValue = "left alone";

// A value as SQLite holds it: its type and its bytes (an integer in decimal).
struct StoredValue {
  int type = SQLITE_NULL;
  std::string bytes;
  friend bool operator==(const StoredValue&, const StoredValue&) = default;
};

void PrintTo(const StoredValue& value, std::ostream* out) {
  *out << "type " << value.type << ", " << value.bytes.size()
       << " bytes: " << ::testing::PrintToString(value.bytes.substr(0, 60));
}

StoredValue text(std::string bytes) { return {SQLITE_TEXT, std::move(bytes)}; }
StoredValue integer(int64_t number) { return {SQLITE_INTEGER, std::to_string(number)}; }

// One kind of damage, written under every key.
struct Damage {
  const char* name;
  StoredValue value;
};

std::string deeplyNested(int levels) {
  return "{\"v\":5,\"data\":" + std::string(size_t(levels), '[') + std::string(size_t(levels), ']') + "}";
}

std::vector<Damage> damages() {
  return {
      {"InvalidJson", text("{\"v\":5,\"data\":")},
      {"HugeInteger", integer(int64_t{1} << 40)},
      {"MinusOne", integer(-1)},
      {"TenMegabytes", text("{\"v\":5,\"data\":\"" + std::string(10'000'000, '7') + "\"}")},
      {"Array", text("[1,2,3]")},
      {"ObjectOfTheWrongShape", text(R"({"v":"5","data":{"hint":-4},"curStar":"x","goalStar":0,"stage":[[1]]})")},
      {"NulByte", text(std::string("{\"v\":5,\"data\":\"3\"}\0\r\n", 22))},
      {"Blob", {SQLITE_BLOB, std::string("\x00\xff\x01", 3)}},
      {"NestedDeeply", text(deeplyNested(100000))},
  };
}

// The player's store file under a run's folder, read and written behind the player's back.
class StoreFile {
 public:
  explicit StoreFile(const std::filesystem::path& folder) {
    const std::filesystem::path data = folder / "data";
    {
      eng::World world;  // makes the file and its table as the player does
      EXPECT_TRUE(world.service<eng::Prefs>().open(data));
    }
    EXPECT_EQ(sqlite3_open((data / eng::Prefs::kFileName).c_str(), &db_), SQLITE_OK);
  }
  ~StoreFile() { sqlite3_close(db_); }
  StoreFile(const StoreFile&) = delete;
  StoreFile& operator=(const StoreFile&) = delete;

  void write(const std::string& key, const StoredValue& value) {
    sqlite3_stmt* statement = prepare("INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)");
    sqlite3_bind_text(statement, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    if (value.type == SQLITE_INTEGER) {
      sqlite3_bind_int64(statement, 2, std::stoll(value.bytes));
    } else if (value.type == SQLITE_BLOB) {
      sqlite3_bind_blob(statement, 2, value.bytes.data(), int(value.bytes.size()), SQLITE_TRANSIENT);
    } else {
      sqlite3_bind_text(statement, 2, value.bytes.data(), int(value.bytes.size()), SQLITE_TRANSIENT);
    }
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sqlite3_errmsg(db_);
    sqlite3_finalize(statement);
  }

  // Every key and its value.
  std::map<std::string, StoredValue> all() {
    std::map<std::string, StoredValue> values;
    sqlite3_stmt* statement = prepare("SELECT key, value FROM prefs");
    while (sqlite3_step(statement) == SQLITE_ROW) {
      StoredValue value{sqlite3_column_type(statement, 1), {}};
      if (value.type == SQLITE_INTEGER) {
        value.bytes = std::to_string(sqlite3_column_int64(statement, 1));
      } else {
        const void* bytes = sqlite3_column_blob(statement, 1);
        value.bytes.assign(static_cast<const char*>(bytes), size_t(sqlite3_column_bytes(statement, 1)));
      }
      values[reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))] = std::move(value);
    }
    sqlite3_finalize(statement);
    return values;
  }

 private:
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    return statement;
  }

  sqlite3* db_ = nullptr;
};

// Both runs of a store: the home's panels, then one level played by itself.
struct Runs {
  PlayerProcess::Exit panels;
  PlayerProcess::Exit level;
};

std::vector<std::string> panelRun() {
  return {"--headless",
          "--seed",
          "1",
          "--size",
          "90x195",
          "--now",
          kNow,
          "--lang",
          "en",
          "--host",
          "dev",
          "--script",
          std::string(PONDRO_SCRIPTS) + "/panels.txt"};
}

std::vector<std::string> levelRun() {
  return {"--headless", "--seed", "1", "--size", "360x780", "--now", kNow, "--autoplay", "1", "--frames", "100000"};
}

// Runs the damaged store and the empty one side by side.
std::pair<Runs, Runs> runBoth(const std::filesystem::path& damaged, const std::filesystem::path& empty) {
  std::pair<Runs, Runs> runs;
  for (auto [args, of] : {std::pair{panelRun(), &Runs::panels}, std::pair{levelRun(), &Runs::level}}) {
    PlayerProcess first(damaged, args, kHeadless);
    PlayerProcess second(empty, args, kHeadless);
    runs.first.*of = first.wait(std::chrono::minutes(3));
    runs.second.*of = second.wait(std::chrono::minutes(3));
  }
  return runs;
}

// Letters and digits, as the SDK makes a device identifier.
bool isFreshIdentifier(const StoredValue& value) {
  return value.type == SQLITE_TEXT && value.bytes.size() == 32 &&
         std::all_of(value.bytes.begin(), value.bytes.end(), [](unsigned char c) { return std::isalnum(c); });
}

class DamagedStore : public ::testing::TestWithParam<Damage> {
 protected:
  TempDir dir;
};

TEST(DamagedStoreKeys, ListEveryKindOfKeyTheGameAndTheSdkRead) {
  const std::vector<std::string> keys = G1_Pondro_Global::storedKeys();
  EXPECT_THAT(keys, ::testing::IsSupersetOf({"pondro_cur_level", "pondro_game_archive_record",
                                             "pondro_album_met_record", "allKey", "Key_Gold", "tesmer_sdk_openid_uuid",
                                             "G1_PondrocheckinData_checkCount"}));
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size()) << "each key once";
}

TEST_P(DamagedStore, StartsPlaysAndEndsAsAnEmptyStoreDoesAndTouchesNoOtherKey) {
  const Damage& damage = GetParam();
  const std::filesystem::path damagedRun = dir.path() / "damaged", emptyRun = dir.path() / "empty";
  std::filesystem::create_directories(damagedRun);
  std::filesystem::create_directories(emptyRun);
  const std::vector<std::string> keys = G1_Pondro_Global::storedKeys();
  {
    StoreFile store(damagedRun);
    for (const std::string& key : keys) store.write(key, damage.value);
    store.write(kUnlistedKey, text(kUnlistedValue));
  }
  StoreFile(emptyRun).write(kUnlistedKey, text(kUnlistedValue));

  auto [damaged, empty] = runBoth(damagedRun, emptyRun);
  ASSERT_EQ(empty.panels.status, 0) << empty.panels.err;
  ASSERT_EQ(empty.level.status, 0) << empty.level.err;
  EXPECT_EQ(damaged.panels.status, 0) << damaged.panels.err.substr(0, 2000);
  EXPECT_EQ(damaged.level.status, 0) << damaged.level.err.substr(0, 2000);
  EXPECT_EQ(damaged.level.out, empty.level.out) << "the level is played as from the defaults";

  std::map<std::string, StoredValue> after = StoreFile(damagedRun).all();
  std::map<std::string, StoredValue> expected = StoreFile(emptyRun).all();
  EXPECT_EQ(after[kUnlistedKey], text(kUnlistedValue));
  for (const std::string& key : keys) {
    const StoredValue& value = after[key];
    if (key == TesmerSDKManager::kUuidKey) {
      EXPECT_TRUE(isFreshIdentifier(value)) << "a damaged device identifier is replaced by a fresh one";
      continue;
    }
    EXPECT_THAT(value, ::testing::AnyOf(expected[key], damage.value))
        << key << ": rewritten as from its default, or left as it was";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKey, DamagedStore, ::testing::ValuesIn(damages()),
                         [](const ::testing::TestParamInfo<Damage>& damage) { return std::string(damage.param.name); });

}  // namespace
