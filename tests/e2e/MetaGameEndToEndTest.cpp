// The panels around the board played by scripts in the built player, headless, with the
// development host's adverts and videos: the daily sign-in over several days, the prize wheel, the
// store, the settings, the lucky box and a prop bought on the board. Each run's steps are a file
// of tests/e2e/scripts; what the run leaves in the player's store is what the player keeps.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "app/PlayerProcess.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "support/TempDir.h"

namespace {

using Json = nlohmann::json;
using ::testing::ElementsAre;

const PlayerProcess::Environment kHeadless = {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}};

// What an award adds to the player's coins and props.
struct Haul {
  int coin = 0, hint = 0, bomb = 0, upset = 0;
  friend bool operator==(const Haul&, const Haul&) = default;
  Haul operator+(const Haul& other) const {
    return {coin + other.coin, hint + other.hint, bomb + other.bomb, upset + other.upset};
  }
};

void PrintTo(const Haul& haul, std::ostream* out) {
  *out << "{coin " << haul.coin << ", hint " << haul.hint << ", bomb " << haul.bomb << ", upset " << haul.upset << "}";
}

class MetaGameEndToEnd : public ::testing::Test {
 protected:
  // Plays tests/e2e/scripts/`script` to its end with the clock starting at `now`, keeping the
  // progress of every run of the test; a run whose script fails fails the test. Nothing is read
  // from the pictures, so a small one keeps the frames quick even in a sanitizer build.
  void play(const std::string& script, const std::string& now, std::chrono::seconds limit = std::chrono::minutes(5)) {
    const std::string log = (dir.path() / "log").string();
    PlayerProcess player(dir.path(),
                         {"--headless", "--host", "dev", "--seed", "1", "--lang", "en", "--size", "90x195", "--now", now,
                          "--log", log, "--script", std::string(PONDRO_SCRIPTS) + "/" + script},
                         kHeadless);
    auto exit = player.wait(limit);
    ASSERT_EQ(exit.status, 0) << script << " at " << now << ":\n" << exit.err;
  }

  // Reads (or, with `write`, changes first) the player's store.
  std::string stored(const std::string& key, const std::optional<std::string>& write = std::nullopt) {
    eng::World world;
    auto& prefs = world.service<eng::Prefs>();
    EXPECT_TRUE(prefs.open(dir.path() / "data"));
    if (write) prefs.setString(key, *write);
    const auto value = prefs.find(key);
    if (!value) return "";
    if (const auto* number = std::get_if<int32_t>(&*value)) return std::to_string(*number);
    return prefs.getString(key);
  }
  // The coins and props the player holds; props never counted are the 100 of a new player.
  Haul holds() {
    const std::string coins = stored("Key_Gold");
    const std::string envelope = stored("pondro_level_mode_prop_num");
    const Json props =
        envelope.empty() ? Json::object() : Json::parse(Json::parse(envelope)["data"].get<std::string>());
    return {coins.empty() ? 0 : std::stoi(coins), props.value("hint", 100), props.value("bomb", 100),
            props.value("upset", 100)};
  }
  std::vector<std::string> signedDays() { return Json::parse(stored("pondro_sign_record")); }
  // The development host's lines for the rewarded videos of every run so far.
  int videosWatched() {
    const std::string log = readFile(dir.path() / "log");
    const std::regex watched(R"(devhost: rewarded video \d+ watched)");
    return static_cast<int>(
        std::distance(std::sregex_iterator(log.begin(), log.end(), watched), std::sregex_iterator()));
  }

  TempDir dir;
};

TEST_F(MetaGameEndToEnd, TheSignInPaysAFirstDayTheNextDayAndAfterAWeekTheDayAfterThose) {
  const Haul before = holds();
  struct Day {
    const char* now;
    size_t signedDays;
    Haul paid;  // the week's awards so far
  };
  for (const Day& day : {Day{"2027-01-05T09:30", 1, {100, 0, 0, 0}}, Day{"2027-01-06T21:10", 2, {100, 2, 0, 0}},
                         Day{"2027-01-13T08:00", 3, {300, 2, 0, 0}}}) {
    play("signin.txt", day.now);
    EXPECT_EQ(signedDays().size(), day.signedDays) << day.now;
    EXPECT_EQ(holds(), before + day.paid) << day.now;
  }
  EXPECT_THAT(signedDays(), ElementsAre("2027-01-05", "2027-01-06", "2027-01-13"));
}

TEST_F(MetaGameEndToEnd, TheWheelSpinsFreeThenForAVideoAndPaysTheTwoSegmentsItLandsOn) {
  const Haul before = holds();
  play("wheel.txt", "2027-01-05T09:30");
  EXPECT_EQ(stored("pondro_truentable_free_day"), "2027-01-05") << "today's free spin is used";
  EXPECT_EQ(videosWatched(), 1);
  const std::array<Haul, 8> segments = {{{0, 0, 0, 3},
                                         {0, 0, 3, 0},
                                         {100, 0, 0, 0},
                                         {200, 0, 0, 0},
                                         {0, 2, 0, 0},
                                         {0, 0, 0, 2},
                                         {0, 0, 2, 0},
                                         {0, 3, 0, 0}}};
  const Haul won = holds();
  bool twoSegments = false;
  for (const Haul& first : segments) {
    for (const Haul& second : segments) twoSegments = twoSegments || before + first + second == won;
  }
  EXPECT_TRUE(twoSegments) << ::testing::PrintToString(won) << " is not two segments' awards";
}

TEST_F(MetaGameEndToEnd, EveryVideoOfTheStorePaysTwoHundredCoins) {
  play("store.txt", "2027-01-05T09:30");
  EXPECT_EQ(videosWatched(), 2);
  EXPECT_EQ(stored("Key_Gold"), "400");
}

TEST_F(MetaGameEndToEnd, TheSettingsSwitchesAreStoredAsTheyAreTapped) {
  EXPECT_EQ(stored("Key_BgMusic"), "") << "a new player has stored no settings";
  play("settings.txt", "2027-01-05T09:30");
  EXPECT_EQ(stored("Key_BgMusic"), "0");
  EXPECT_EQ(stored("Key_Sound"), "0");
  EXPECT_EQ(stored("Key_Vibrate_Force"), "0") << "medium, light, heavy, off";
  EXPECT_EQ(stored("Key_Vibrate"), "0");
}

TEST_F(MetaGameEndToEnd, TheLuckyBoxIsClaimedCountsDownAndIsClaimedAgainAfterTenMinutesOfPlay) {
  // Ten minutes of frames, as fast as they go.
  play("luckybox.txt", "2027-01-05T09:30", std::chrono::minutes(10));
  EXPECT_EQ(videosWatched(), 2);
  EXPECT_EQ(holds(), (Haul{0, 102, 102, 102}));
  EXPECT_GE(std::stoi(stored("pondro_luckyboxdata_record")), 598) << "counting down from the second claim";
}

TEST_F(MetaGameEndToEnd, APropWithTooFewCoinsOpensTheStoreAndWithEnoughIsBought) {
  stored("pondro_level_mode_prop_num", R"({"v":5,"data":"{\"hint\":0}"})");
  play("propoffer.txt", "2027-01-05T09:30");
  EXPECT_EQ(videosWatched(), 1) << "the store's video";
  EXPECT_EQ(holds(), (Haul{150, 1, 100, 100})) << "200 coins from the store, 50 of them for the hint";
}

}  // namespace
