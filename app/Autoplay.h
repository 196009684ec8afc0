#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <utility>

#include "engine/core/Math.h"
#include "engine/core/World.h"

class G1_Pondro_Game;
class G1_Pondro_Gameover;

namespace eng {
class Node;
}

// The player playing by itself: it watches the board scene and taps the tiles where they show
// on the screen, with the pointer events a mouse makes, so that every tap takes the way of a
// player's. It links the first pair that links, as the hint finds it, and on a result page it
// presses "continue" or "restart". After every level it writes one JSON line:
//
//   {"level":3,"result":"won","resumed":false,"tilesAtStart":96,"pairs":48,"stars":212,
//    "ticksLeft":13310,"frames":380}
//
// (pairs cleared, stars counted by the result page, ticks left on the clock when the level
// ended, frames from the deal to the result page). Nothing in it draws on the game's random
// stream, so a seeded run plays the same way every time.
class Autoplay : public eng::Service {
 public:
  // Plays `levels` levels, writing the lines to `out`.
  void play(int levels, std::ostream& out);
  // Every level asked for has been played, or none can be (see failed()).
  bool finished() const { return out_ && (played_ >= levels_ || failed_); }
  // The board cannot start (one of its templates does not load): said in one line, and the run
  // is to end with a failure rather than wait for a level that never comes.
  bool failed() const { return failed_; }

  // Looks at the frame just played and queues the pointer events of the next one.
  void animate(const eng::Time& time) override;

 private:
  struct Level {
    int serial = 0;
    int32_t level = 0;
    bool resumed = false;
    int32_t tilesAtStart = 0;
    uint64_t startFrame = 0;
    std::optional<int32_t> ticksLeft;  // when the win stopped the clock
    bool reported = false;
    bool pressedOn = false;  // the result page's way on has been pressed
  };

  // Whether every template the board needs loads; when one does not, says so and fails.
  bool boardCanStart(eng::World& world);
  void playBoard(G1_Pondro_Game& game);
  void finishLevel(G1_Pondro_Game& game, G1_Pondro_Gameover& page);
  void report(G1_Pondro_Game& game, bool won);
  // Presses at the centre of `node` on the screen; the release follows in the next frame.
  void tap(eng::Node& node);

  int levels_ = 0;
  int played_ = 0;
  bool templatesChecked_ = false;
  bool failed_ = false;
  std::ostream* out_ = nullptr;
  uint64_t frame_ = 0;
  Level current_;
  std::optional<eng::Vec2> release_;  // a press waiting for its release
};

// The scene that --autoplay starts in, unless --scene names another.
inline constexpr const char* kAutoplayScene = "G1_Pondro_Game";

// The two tiles of the board in `world` that a player can link now, both standing in their
// cells: what the autoplay taps next. None without a board being played, or while they move.
std::optional<std::pair<eng::Node*, eng::Node*>> linkableTiles(eng::World& world);

// Starts the autoplay of `world`.
void startAutoplay(eng::World& world, int levels, std::ostream& out);
// The autoplay of `world` has played all its levels, or cannot play (false when none was started).
bool autoplayFinished(eng::World& world);
// The autoplay of `world` cannot play: its board cannot start.
bool autoplayFailed(eng::World& world);
