#pragma once

#include "sdk/services/TesmerSDKBase.h"

// The platform object on Android: the host application (through TesmerSDK_AndroidUtil) serves
// the adverts, rewarded videos, tracking and switches. Level records and custom events go to
// the host; nothing is sent over HTTP.
class TesmerSDKForAndroid : public TesmerSDKBase {
 public:
  // Reads the host's switches: the privacy switch, the age rating, tracking, real-name
  // verification, the publication number and audit mode (on exactly when the host's integer
  // "isAudit" is 0).
  void Init() override;
  // False while the host names no channel.
  bool isShenhe() override;
  std::string platform() override { return "2"; }
  std::string getPlatformString() override;

  void DotGameStart(const std::string& mode, int32_t value) override;
  void DotGameFinish(const std::string& mode, int32_t value) override;
  void DotGameFail(const std::string& mode, int32_t value) override;
  void CustomEventDot(const std::string& key) override;

  int32_t isOpen(const std::string& key) override;
  bool getBoolValue(const std::string& key, bool flag = false) override;
  std::string GetStringValue(const std::string& key) override;
  std::string getHeader() override;

  void hideBanner() override;
  void showBanner() override;
  void showSpotByPause() override;
  void showSpotOther() override;
  void showSpotByFinish() override;
  void showRewardVideo(std::function<void()> success, std::function<void()> fail) override;
  std::string GetIsbnTest() override;
};
