/*
 * Runs a check-in round of kDaysOfAWeek days, keeping the number of days taken and the time of the
 * last check-in in storage as decimal text. OnInit loads both and passes the current time to
 * InitCheckInState, which rebuilds the per-day states; Checkin then takes today's day, saves and
 * raises ON_CHECK_IN. The count moves only on a check-in, so skipped calendar days lose no
 * progress.
 */
#include "sdk/framework/TesmerSDK_CheckData.h"

#include <charconv>
#include <limits>
#include <optional>
#include <string_view>

#include "engine/assets/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "sdk/framework/TesmerSDK_EventCenter.h"
#include "sdk/framework/TesmerSDK_StorageMgr.h"
#include "sdk/framework/TesmerSDK_TimeTool.h"

namespace {

using State = TesmerSDK_CHECK_IN_STATE;

TesmerSDK_StorageMgr& storage() { return *TesmerSDK_StorageMgr::GetInstance(); }

// The whole text must be one number: "12x", " 12", an empty text and a value beyond int64_t all
// give nullopt.
std::optional<int64_t> parseWhole(std::string_view text) {
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The whole number stored under `key` within [lowest, highest]; `def` for anything else, logged.
int64_t storedWhole(const char* key, int64_t def, int64_t lowest, int64_t highest) {
  // The default goes in as text and through the same parse, so a key without a value yields `def`
  // unreported as long as `def` lies within the range.
  const std::string text = storage().GetString(key, std::to_string(def));
  std::optional<int64_t> value = parseWhole(text);
  if (value && *value >= lowest && *value <= highest) return *value;
  TesmerSDK_StorageMgr::ReportUnusable(key, text,
                                       std::string("TesmerSDK_CheckData: \"") + key + "\" holds \"" +
                                           eng::clipped(text) + "\", no whole number of " + std::to_string(lowest) +
                                           " … " + std::to_string(highest) + "; read as " + std::to_string(def));
  return def;
}

void storeCount() {
  storage().SetString(TesmerSDK_CheckData::checkCountSaveKey, std::to_string(TesmerSDK_CheckData::checkCount));
}

}  // namespace

std::vector<TesmerSDK_CHECK_IN_STATE> TesmerSDK_CheckData::checkStatue;
int32_t TesmerSDK_CheckData::checkCount = 0;
int64_t TesmerSDK_CheckData::checkDataTimeStemp = -1;
int64_t TesmerSDK_CheckData::todayTimeStemp = -1;
bool TesmerSDK_CheckData::isCheckToday = false;
// The comma expression registers the reset during static initialization and yields true. The reset
// touches only the fields in memory, not storage.
const bool TesmerSDK_CheckData::resetRegistered = (eng::Statics::onReset([] {
                                                     checkStatue.clear();
                                                     checkCount = 0;
                                                     checkDataTimeStemp = -1;
                                                     todayTimeStemp = -1;
                                                     isCheckToday = false;
                                                   }),
                                                   true);

void TesmerSDK_CheckData::OnInit() {
  checkDataTimeStemp = storedWhole(checkDataTimeStempSaveKEY, -1, std::numeric_limits<int64_t>::min(),
                                   std::numeric_limits<int64_t>::max());
  // The upper bound keeps the narrowing cast lossless.
  checkCount = static_cast<int32_t>(storedWhole(checkCountSaveKey, 0, 0, kDaysOfAWeek));
  InitCheckInState(TesmerSDK_TimeTool::GetTimeStamp());
}

void TesmerSDK_CheckData::InitCheckInState(int64_t curTimeStemp) {
  const bool same = TesmerSDK_TimeTool::IsSameDay(curTimeStemp, checkDataTimeStemp);
  checkStatue.clear();
  todayTimeStemp = curTimeStemp;
  // A full round stays on show for the rest of its last day; the first init on another day starts
  // a new one.
  if (!same && checkCount > kDaysOfAWeek - 1) {
    ResetData();
    return;
  }
  // Must be set before the loop, since GetTodayNum() reads it. With checkCount 3 on a new day,
  // days 0 to 2 are CHECKED and day 3 is CHECKING; once that is taken, the count is 4 and no day
  // is CHECKING.
  isCheckToday = same;
  for (int32_t day = 0; day < kDaysOfAWeek; ++day) {
    checkStatue.push_back(day < checkCount           ? State::CHECKED
                          : day + 1 == GetTodayNum() ? State::CHECKING
                                                     : State::UN_CHECK);
  }
}

void TesmerSDK_CheckData::ResetData() {
  isCheckToday = false;
  checkStatue.assign(1, State::CHECKING);
  checkStatue.insert(checkStatue.end(), kDaysOfAWeek - 1, State::UN_CHECK);
  checkCount = 0;
  storeCount();
}

int32_t TesmerSDK_CheckData::GetTodayNum() { return isCheckToday ? checkCount : checkCount + 1; }

bool TesmerSDK_CheckData::Checkin() {
  if (isCheckToday) return false;
  // Before the increment, checkCount is the zero-based index of today's entry.
  if (checkCount < kDaysOfAWeek && static_cast<size_t>(checkCount) < checkStatue.size()) {
    checkStatue[static_cast<size_t>(checkCount)] = State::CHECKED;
  }
  isCheckToday = true;
  // Records the time given to the last InitCheckInState, not the clock at this moment.
  checkDataTimeStemp = todayTimeStemp;
  checkCount += 1;
  storeCount();
  storage().SetString(checkDataTimeStempSaveKEY, std::to_string(checkDataTimeStemp));
  // Raised last, so listeners find the fields updated and the values already handed to storage.
  TesmerSDK_EventCenter::GetInstance()->EventTrigger(ON_CHECK_IN);
  return true;
}
