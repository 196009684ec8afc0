#pragma once

// The level configuration. Every level of the game uses the defaults: an 8-column by 12-row
// playing area, no shifting rule.

#include <cstdint>
#include <optional>
#include <vector>

class G1_Pondro_LevelMgr {
 public:
  // How the remaining tiles close up after a clear.
  enum class IMOVE : int32_t { xy = 1, row = 2, snake = 3, none = 4 };

  struct levelConfig {
    int32_t n = 8;   // columns of the playing area
    int32_t m = 12;  // rows of the playing area
    std::vector<int32_t> move;
    std::vector<int32_t> prop;
    int32_t time = 0;
    int32_t bombTime = 80;
    std::vector<int32_t> starGoal;
    int32_t diffcu = 1;
    int32_t autoHintTime = 300;
    int32_t bomb = 0;
    int32_t movenum = 0;
    std::vector<int32_t> stage;
    int32_t totalLink = 0;
    bool customLevel = false;
    IMOVE moveType = IMOVE::none;
    int32_t xgravityline = -1;
    int32_t ygravityline = -1;

    bool operator==(const levelConfig&) const = default;
  };

  // The configuration of the level being played; none until the first level starts.
  static inline std::optional<levelConfig> curConfig;

  // Makes a fresh default configuration the current one and returns it.
  static levelConfig GetLevelConfig() {
    curConfig = levelConfig{};
    return *curConfig;
  }
};
