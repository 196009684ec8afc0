// The saved level: the board, the clock and the stars as they stood after the last clear, kept
// under one key so that a level survives leaving the board and closing the game.
#include <nlohmann/json.hpp>

#include <limits>

#include "engine/assets/JsonReader.h"
#include "engine/core/Log.h"
#include "game/level/G1_Pondro_Game.h"
#include "game/level/G1_Pondro_Global.h"
#include "sdk/framework/TesmerSDK_StorageMgr.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr int32_t kHighestCode = G1_Pondro_Global::kHighestTileCode;

TesmerSDK_StorageMgr& storage() { return *TesmerSDK_StorageMgr::GetInstance(); }

// A JSON whole number within [lowest, highest].
std::optional<int32_t> wholeIn(const Json& value, int64_t lowest, int64_t highest) {
  if (!value.is_number_integer()) return std::nullopt;
  // Numbers above int64 range would turn negative in the signed read below, so unsigned ones are
  // compared as uint64_t first. The cast of highest needs it to be zero or more, which holds for
  // each caller here.
  if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(highest)) return std::nullopt;
  const int64_t number = value.get<int64_t>();
  if (number < lowest || number > highest) return std::nullopt;
  return static_cast<int32_t>(number);
}

// Zero is no entry, and neither is anything below the two negative codes: only cleared, blocker
// and the picture codes from 1 up pass.
bool isCellEntry(int32_t entry) {
  return entry == kClearedCode || entry == kBlockerCode || (entry >= 1 && entry <= kHighestCode);
}

// The stage of a record read row by row; `problem` says what does not fit.
std::optional<std::vector<std::vector<int32_t>>> stageOf(const Json& stage, size_t rows, size_t columns,
                                                         std::string& problem) {
  const std::string shape = std::to_string(rows) + " rows of " + std::to_string(columns);
  // Both counts include the ring, so a playing area of 8 rows and 12 columns needs 10 rows of 14.
  // Sizes are checked before indexing because operator[] on a const JSON array does no range check
  // of its own.
  if (!stage.is_array() || stage.size() != rows) {
    problem = "its stage is not " + shape;
    return std::nullopt;
  }
  std::vector<std::vector<int32_t>> cells;
  bool anyTile = false;
  for (size_t n = 0; n < rows; ++n) {
    const Json& row = stage[n];
    if (!row.is_array() || row.size() != columns) {
      problem = "its stage is not " + shape;
      return std::nullopt;
    }
    std::vector<int32_t>& line = cells.emplace_back();
    for (size_t m = 0; m < columns; ++m) {
      // The low bound is merely that of int32_t, to make the conversion exact; isCellEntry then
      // refuses 0, -3 and the like.
      std::optional<int32_t> entry = wholeIn(row[m], std::numeric_limits<int32_t>::min(), kHighestCode);
      const std::string place = "[" + std::to_string(n) + "][" + std::to_string(m) + "]";
      if (!entry || !isCellEntry(*entry)) {
        problem = "its cell " + place + " is " + eng::clipped(row[m].dump()) + ", not -1, -2 or a picture of 1 to 100";
        return std::nullopt;
      }
      // With 10 rows of 14, the ring is rows 0 and 9 and columns 0 and 13. getRanData makes ring
      // cells empty without reading their saved code, so a tile accepted here would silently
      // vanish from the level.
      const bool ring = n == 0 || m == 0 || n + 1 == rows || m + 1 == columns;
      if (ring && *entry != kClearedCode) {
        problem = "its ring cell " + place + " is not empty";
        return std::nullopt;
      }
      // Blockers do not count as tiles: a stage of nothing but -1 and -2 is refused below.
      anyTile = anyTile || *entry >= 1;
      line.push_back(*entry);
    }
  }
  if (!anyTile) {
    problem = "its stage holds no tile";
    return std::nullopt;
  }
  return cells;
}

}  // namespace

// Writes one compact object such as {"time":4200,"stage":[[-1,...],...],"curStar":7}. parseArchive
// looks the three keys up by name, so a renamed key must change in both methods or older records
// are refused.
std::string G1_Pondro_Game::archiveText(const ArchiveData& data) {
  return Json{{"time", data.time}, {"stage", data.stage}, {"curStar", data.curStar}}.dump();
}

std::optional<G1_Pondro_Game::ArchiveData> G1_Pondro_Game::parseArchive(const std::string& text, size_t rows,
                                                                        size_t columns, int32_t totalTicks,
                                                                        std::string& problem) {
  std::string why;
  const std::optional<Json> parsed = eng::tryReadJson(text, eng::kMaxStoredJsonBytes, &why);
  // `why` stays out of the message when it is empty, as when the text is valid JSON but, say, an
  // array.
  if (!parsed || !parsed->is_object()) {
    problem = "it is not a JSON object" + (why.empty() ? "" : " (" + why + ")");
    return std::nullopt;
  }
  const Json& record = *parsed;
  ArchiveData data;
  auto time = record.find("time");
  // A missing key and a bad value end alike, as no value. Zero is refused because isPlaying needs
  // a clock above 0; a full clock of exactly totalTicks is accepted.
  std::optional<int32_t> ticks = time != record.end() ? wholeIn(*time, 1, totalTicks) : std::nullopt;
  if (!ticks) {
    problem = "its time is not 1 to " + std::to_string(totalTicks) + " ticks";
    return std::nullopt;
  }
  data.time = *ticks;
  auto stars = record.find("curStar");
  std::optional<int32_t> starCount =
      stars != record.end() ? wholeIn(*stars, 0, std::numeric_limits<int32_t>::max()) : std::nullopt;
  if (!starCount) {
    problem = "its curStar is no whole number of 0 or more";
    return std::nullopt;
  }
  data.curStar = *starCount;
  auto stage = record.find("stage");
  auto cells = stage != record.end() ? stageOf(*stage, rows, columns, problem) : std::nullopt;
  if (!cells) {
    // stageOf explains its own refusals, so an empty `problem` means the key was missing. This
    // relies on the caller passing in an empty string.
    if (problem.empty()) problem = "it has no stage";
    return std::nullopt;
  }
  data.stage = std::move(*cells);
  return data;
}

void G1_Pondro_Game::saveArchive() {
  // A level that is over has nothing to resume; one saved with its clock run out would never
  // time out again.
  if (!isPlaying()) return;
  ArchiveData data;
  data.time = curTime;
  data.curStar = G1_Pondro_Global::curLevelStar;
  bool anyCell = false;
  for (const auto& row : linkConfig) {
    std::vector<int32_t>& line = data.stage.emplace_back();
    for (const linkData& cell : row) {
      // A cleared cell may still hold its old picture code, so `valid` decides and -1 is written
      // in its place.
      line.push_back(cell.valid ? cell.code : kClearedCode);
      anyCell = anyCell || cell.valid;
    }
  }
  // With no valid cell left nothing is written, and the record under the key stays as it was.
  if (anyCell) storage().SetString(G1_Pondro_Global::GAME_ARCHIVE_RECORD_KEY, archiveText(data), false);
}

std::optional<G1_Pondro_Game::ArchiveData> G1_Pondro_Game::getArchive(bool clear) {
  const std::string key = G1_Pondro_Global::GAME_ARCHIVE_RECORD_KEY;
  // An erase returns before the record is read or checked, so it also works on one that cannot be
  // parsed.
  if (clear) {
    storage().SetString(key, "", false);
    return std::nullopt;
  }
  const std::string text = storage().GetString(key, "", false);
  if (text.empty()) return std::nullopt;
  std::string problem;
  // The shape and the clock limit come from yNum, xNum and totalTime, so these must hold the
  // level's values before the call. A record of another board size is refused; the 2 adds the ring
  // on both sides.
  std::optional<ArchiveData> data =
      parseArchive(text, static_cast<size_t>(yNum) + 2, static_cast<size_t>(xNum) + 2, totalTime, problem);
  if (!data) {
    eng::Log::warning("G1_Pondro_Game: the saved level cannot be resumed (" + problem +
                      "); it is erased and a new board is dealt");
    // Erasing the refused record keeps the next start from reading it and warning again.
    storage().SetString(key, "", false);
  }
  return data;
}
