#pragma once

#include <cstdint>
#include <string>

#include "sdk/framework/TesmerSDK_AudioMgr.h"
#include "sdk/framework/TesmerSDK_CoinAniNodeType.h"

// The SDK's start-up: the game calls an Init once, from its loading screen, and everything else
// of the SDK is brought up from there. No step waits on the network.
class TesmerSDK_CommonInit {
 public:
  // False until the first start-up has run.
  static bool isInitOver;

  // Each sets the coin flight (Spread unless given) and the game's name (its resource folder and
  // storage prefix), gives the audio manager the game's sound table `soundInfo` (preloading its
  // clips with isLoadWhenInit, starting the background music with isPlayOInit), then runs
  // BaseInit.
  static void Init(const std::string& gameName, TesmerSDK_AudioInfo soundInfo, bool isAddBuriedPointInfoModule = true);
  static void Init(const std::string& gameName, TesmerSDK_AudioInfo soundInfo, TesmerSDK_CoinAniNodeType coinType,
                   bool isAddBuriedPointInfoModule = true);
  static void Init(const std::string& gameName, TesmerSDK_AudioInfo soundInfo, bool isLoadWhenInit, bool isPlayOInit,
                   bool isAddBuriedPointInfoModule = true);
  static void Init(const std::string& gameName, TesmerSDK_AudioInfo soundInfo, bool isLoadWhenInit, bool isPlayOInit,
                   TesmerSDK_CoinAniNodeType coinType, bool isAddBuriedPointInfoModule = true);

  // The coin data on every call; once per process: the audit and video switches from the host,
  // the host's receiver node (which also carries the audio manager's vibration to the host), the
  // tracking inspector when asked for, the timer component on the SDK's persistent canvas, the
  // platform object with the device identifier, and then the request for the online switches,
  // which nothing waits for.
  static void BaseInit(bool isAddBuriedPointInfoModule = true);
  // isAudit and isOpenVedio from the host's booleans, true without a host.
  static void InitAuditStatue();

  // The coin balance a fresh installation starts with.
  static void SetInitGold(float gold);
  static void SetInitGold(int32_t gold);

 private:
  static const bool resetRegistered;
};
