#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"

// The platform object behind the SDK facade: a table of operations that each platform fills in.
// This base serves them without a host application: adverts are log lines, a rewarded video
// succeeds at once, and analytics go to the maker's server as HTTP records (level records,
// custom events and advert records), as far as the tracking switches let them.
//
// Level timing: a level start keeps the time, a finish or a fail sends the seconds since then
// and forgets it; one level is timed at a time, in memory only.
class TesmerSDKBase : public eng::Component {
 public:
  std::string uid;
  // Advert records are suppressed while this is true.
  bool ad_track_log = true;
  // The master switch of level records and custom events, and the second one of level records.
  bool haveTrack = false;
  bool Leveltrack = true;
  // The publication-number text, pieces separated by "~".
  std::string isbn;
  // The privacy switch: 1 or -1 hide the privacy entry.
  int32_t isProtocol = 2;
  // Unix milliseconds at which the running level started; 0: none runs.
  int64_t gameStartTime = 0;
  // Real-name verification is wanted.
  bool isVerified = true;
  int32_t gameVersion = 1;

  // Reads the platform's switches; the base has a three-line test publication number and the
  // age rating 8+.
  virtual void Init();
  // Audit mode as the platform reports it.
  virtual bool isShenhe() { return false; }
  // "1" for the base.
  virtual std::string platform() { return "1"; }
  // The distribution channel; "base" for the base.
  virtual std::string getPlatformString() { return "base"; }
  virtual int32_t getVersion() { return 1; }

  // --- tracking
  virtual void DotGameStart(const std::string& mode, int32_t value) { setLevelTrack(value, mode, 0); }
  virtual void DotGameFinish(const std::string& mode, int32_t value) { setLevelTrack(value, mode, 1); }
  virtual void DotGameFail(const std::string& mode, int32_t value) { setLevelTrack(value, mode, 2); }
  // A custom event with the action -1 at the current Unix second.
  virtual void CustomEventDot(const std::string& key);
  // One HTTP record each; `action` 0 start, 1 finish, 2 fail.
  void setLevelTrack(int32_t level, const std::string& mode, int32_t action);
  void setGameEventTrack(const std::string& eventName, int32_t action, int64_t time);
  void adTrackPust(int32_t action, int32_t type, const std::string& advertId = "");

  // --- switches and values of the platform
  virtual int32_t isOpen(const std::string& /*key*/) { return -1; }
  virtual bool getBoolValue(const std::string& /*key*/, bool /*flag*/ = false) { return false; }
  virtual std::string GetStringValue(const std::string& /*key*/) { return ""; }
  virtual std::string getHeader() { return ""; }

  // --- adverts and videos
  virtual void hideBanner();
  virtual void showBanner();
  virtual void showSpotByPause();
  virtual void showSpotOther();
  virtual void showSpotByFinish();
  // Exactly one of the two runs.
  virtual void showRewardVideo(std::function<void()> success, std::function<void()> fail);
  // The publication-number text.
  virtual std::string GetIsbnTest() { return isbn; }
};
