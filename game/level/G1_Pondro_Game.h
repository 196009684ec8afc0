#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CommandHandler.h"
#include "game/board/BoardTypes.h"

namespace eng {
class CanvasGroup;
class Image;
class SkeletonAnimation;
class Sprite;
class Text;
}  // namespace eng

class G1_Pondro_LinkItem;

// The board scene's controller, on its root canvas "Canvas": it loads the board's node kinds
// into the pool, deals a level (or resumes the saved one), fits the board between the top and
// the bottom bar, runs the level clock, handles the taps on the tiles and the prop buttons, and
// ends the level with the win page or, at the time-out, the fail page.
//
// The clock counts ticks of 1/60 s, at most one a frame, and stands still from the deal until
// the player's first action. The level is saved after every clear (the board, the clock and the
// stars) and erased when it ends; a win is stored the moment the board clears (the next level,
// the stars in the gift-box meter), and the win page shows what was stored. Every tile, line,
// star and effect is a pooled node of its kind, placed in the board's own space
// (getPoByConfig); callbacks that reach into the controller are bound to it, so that none
// outlives the scene.
class G1_Pondro_Game : public eng::Component, public eng::CommandHandler {
 public:
  // The level being played as it was saved after its last clear.
  struct ArchiveData {
    int32_t time = 0;                         // ticks left on the clock
    std::vector<std::vector<int32_t>> stage;  // every cell, ring included: its code, or −1 when empty
    int32_t curStar = 0;                      // stars collected
  };

  // What initScene dealt, for the log and for whoever watches the board play.
  struct LevelRun {
    int serial = 0;  // 1 for the first level of the scene, counting up
    int32_t level = 0;
    bool resumed = false;  // from the saved level
    int32_t tilesAtStart = 0;
  };

  static constexpr const char* kTileKind = "linkItem";
  static constexpr const char* kHintTweens = "hitLinkAnima";
  static constexpr int32_t kReviveTicks = 5400;
  // The last 15 s of a level: "timer_tick" once a second, and the clock warm red and pulsing.
  static constexpr int32_t kLowTimeTicks = 900;
  static constexpr const char* kClockPulse = "clockPulse";

  // --- the scene's nodes
  eng::Weak<eng::Node> stage;         // the tiles' container, in board space
  eng::Weak<eng::Node> btWrap;        // the hint lights
  eng::Weak<eng::Node> lineWrap;      // the link lines; a child of stage
  eng::Weak<eng::Node> flyStartWrap;  // the flying stars
  eng::Weak<eng::Node> topUI;
  eng::Weak<eng::Node> bottomUI;
  // The cell the fitting makes room for: more than the tiles' 100 leaves room around the
  // playing area, so that links and stars along the ring show between the bars.
  int32_t itemWidth = 100;
  int32_t sparing = 0;                 // the gap between neighbouring tiles
  eng::Weak<eng::Node> topMask;        // blocks the input during the win and the bombs
  eng::Weak<eng::CanvasGroup> hintNd;  // the hint button; its child "cover" shows while a hint is up
  eng::Weak<eng::SkeletonAnimation> starAnima;
  eng::Weak<eng::Text> starLab;
  eng::Weak<eng::Text> levelLab;
  eng::Weak<eng::Image> timeBar;
  eng::Weak<eng::Text> timeLab;                         // the time left, beside the bar
  eng::Weak<eng::Node> clockNd;                         // the clock's icon, pulsing with it when time runs low
  std::vector<std::shared_ptr<eng::Sprite>> timeBarSf;  // the bar's fill: [0] as usual, [1] when time runs low
  eng::Color timeLowColor{0.91f, 0.27f, 0.24f, 1};      // the time left when it runs low
  eng::Weak<eng::Text> btnLuckyTimeLab;
  eng::Weak<eng::SkeletonAnimation> luckyAnima;
  std::vector<eng::Weak<eng::Node>> stars;  // element 0: the star counter's icon, where stars fly

  // --- the level
  Grid linkConfig;
  int32_t xNum = 12;        // columns of the playing area (from the level configuration)
  int32_t yNum = 8;         // rows of the playing area
  int32_t totalTime = 100;  // ticks of a full clock
  int32_t curTime = 0;      // ticks left; −1 after the time-out
  int32_t heart = 0;        // ticks taken since the scene started
  float dt = 0;             // seconds since the scene started
  bool isEnd = false;       // the level has been won
  bool luckyAnimaShow = false;
  eng::Weak<G1_Pondro_LinkItem> lastclick;      // the selected tile
  std::vector<eng::Weak<eng::Node>> hintCache;  // the two tiles a hint points out

  // --- level flow (G1_Pondro_Game.cpp)
  // Empties the pool and loads the board's node kinds into it; `call` once they are loaded.
  void loadPreList(std::function<void()> call);
  // Starts a level: a new board, or the saved one with its clock and stars.
  void initScene();
  // Slides the bars in (`show`) or out, in `time` seconds.
  void showTopUI(bool show, float time);
  // The prop buttons' counts from the inventory, or their "add" markers for the props run out.
  void updateProp();
  // The star counter.
  void updatePro();
  // The lucky-box button: its countdown, or "free" with its animation once the box is free.
  void updateLuckyBox();
  // The win sequence, when the board has been cleared.
  void clearAllCall();
  // Hides what is left of the board and drops the selection and the hint.
  void clearScene();
  // A new level in place (the result panel's "continue" and "restart").
  void restartGame();
  // More time after the fail page: 5400 ticks and the tiles popped in again.
  void reviveGame();
  // The first action of a level starts its clock.
  void checkGameStart();
  // The time bar and the time left beside it; in the last 15 s of a level played, warm red and
  // pulsing.
  void updateClock();
  bool isTimeLow() const { return isPlaying() && curTime < kLowTimeTicks; }
  // A dialog covers the board: its looping animations rest.
  bool isResting() const { return resting_; }
  // The level can be played on: neither won nor timed out.
  bool isPlaying() const { return !isEnd && curTime > 0; }
  const LevelRun& levelRun() const { return levelRun_; }

  // --- the board (G1_Pondro_GameBoard.cpp)
  // How many tiles each picture gets: 100 groups of 4.
  static std::vector<int32_t> getGroup();
  // The grid of the level: the saved one, or codes 1, 1, 1, 1, 2, … in reading order.
  Grid getRanData();
  // The centre of cell (n, m) in the space of stage.
  eng::Vec2 getPoByConfig(int n, int m) const;
  // Deals the tiles, fits the board between the bars, shuffles it and pops the tiles in.
  void initStage();
  // The cell of the occupied cell record with `id`; none when there is none.
  std::optional<Pos> getIndexById(int32_t id) const;
  // Every tile on an occupied cell scales in after a random wait.
  void playFadeAnima();
  // The first linkable pair, or an empty list on a dead board.
  Path checkHasLink(bool hint) const;
  // Shuffles the board and moves the tiles to their new cells.
  void linkUpset(bool autoUpset, bool fadeAnima);
  // Moves every tile to its cell, then checks for a win and for a dead board; true when the
  // board is cleared (the win is stored, or waits for the commit of the caller's batch).
  bool updateStage(bool anima);
  void showUpsetMask(const std::function<void()>& finish);

  // --- taps, clears and their effects (G1_Pondro_GameTap.cpp)
  void linkItemClick(G1_Pondro_LinkItem* linkItem);
  void setStreak(eng::Node* goal, bool show);
  void clearLinkNd(G1_Pondro_LinkItem* linkItem);
  void clearCallBack();
  static Path getTurnInPath(const Path& path);
  void drawPathLine(const Path& path, const Path& turn, bool autoHide, bool isErr);
  void drawLineOnTowPoint(const Pos& A, const Pos& B, bool autoHide, bool isErr);
  void flyStar(const Path& arr);
  void flyStarItem(eng::Node* star, bool bezier, int num, int total, bool isSu);
  eng::Node* getCurStarNd() const;

  // --- props (G1_Pondro_GameProps.cpp)
  // "prop_hint", "prop_bomb", "prop_upset", "pause", "luckyBox".
  void btnCall(const std::string& type) override;
  // True when the inventory holds `key` (spending one with `reduce`); otherwise opens the offer.
  bool checkProps(const std::string& key, bool reduce);
  // The pause: the settings dialog, whose restart deals a new board of this level.
  void openSettings();
  void propHintFun();
  void clearHintAnima();
  eng::Node* getNdByIndex(int n, int m) const;
  void propBombFun();
  void linkUpsetByProps();
  void propUpsetAnima();

  // --- the saved level (G1_Pondro_GameArchive.cpp)
  void saveArchive();
  // The saved level (none when there is none); with `clear`, erases it and returns none. A
  // record that does not fit the board is logged, erased and read as none.
  std::optional<ArchiveData> getArchive(bool clear);
  // The record in `text` when it fits a board of `rows` × `columns` cells (ring included) and a
  // clock of `totalTicks`; otherwise none, with what is wrong in `problem`.
  static std::optional<ArchiveData> parseArchive(const std::string& text, size_t rows, size_t columns,
                                                 int32_t totalTicks, std::string& problem);
  static std::string archiveText(const ArchiveData& data);

  void bind(eng::Fields& fields) override;

 protected:
  void awake() override;
  void start() override;
  // The level clock.
  void update(float deltaTime) override;
  // A clock that stands (before the first move, paused, after the end) has no tick due; a move
  // is input, which wakes the loop by itself.
  double nextFrameIn(const eng::Time& time) const override;

 private:
  void tick();
  void timeOut();
  void showTimeLow(bool low);
  // A looping animation of the board, which rests while a dialog covers the board.
  void keepAsBoardLoop(const eng::TweenHandle& loop);
  // Pauses the board's loops (the lucky-box chest's, the hint's, the clock's) while a dialog is
  // open over the board, and plays them on once none is.
  void restUnderDialogs();
  // The board, its top bar and its prop bar stay unseen from the scene's first frame until the
  // first level is dealt: before that the board's frame has no size yet and the counters no
  // numbers, which a player would see flash past.
  void showBoardParts(bool shown);
  // Stores the win as the board clears, in one commit: the saved level erased, the level moved
  // on, the level's stars (those still flying too) in the gift-box meter.
  void storeWin();
  // Stars on their way to the counter.
  int32_t starsInFlight() const;
  // The win page 1.2 s after the last clear.
  void openWinPage();
  // Stars still flying land at once, so that the result panel counts them.
  void landFlyingStars();
  // Every active tile of the board, in child order.
  std::vector<G1_Pondro_LinkItem*> activeTiles() const;
  // The tile's cell still holds a tile.
  bool isOnOccupiedCell(const G1_Pondro_LinkItem& tile) const;
  // Moves every tile to its cell: in `slide` seconds, or at once for 0. True when one moved.
  bool moveTilesToCells(float slide);
  void wiggle(eng::Node* tile);
  // A node of the pool's `kind` under `parent`, at scale 1, its old tweens stopped.
  eng::Node* pooled(const std::string& kind, eng::Node* parent);
  // Deactivates `node` (back to the pool) after `seconds`.
  void hideLater(eng::Node* node, float seconds);
  void startBomb(int j, int k, G1_Pondro_LinkItem* target);
  void bombLanded(int j, int k, G1_Pondro_LinkItem* target, eng::Node* flying, eng::Vec3 end);

  LevelRun levelRun_;
  int32_t wonStars_ = 0;         // the stars the win stored
  int reshuffleTimer_ = 0;       // the pending reshuffle of a dead board; 0 when none
  bool restartPending_ = false;  // a new level is on its way: a second restart is not another

  // The codes of the tiles cleared since the last clear was counted.
  std::vector<int32_t> clearedCodes_;
  std::vector<eng::TweenHandle> boardLoops_;
  bool resting_ = false;
  bool timeLow_ = false;
  // The time left as the template colours it.
  eng::Color timeLabColor_ = eng::Color::white();
};
