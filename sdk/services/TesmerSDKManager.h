#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/framework/TesmerSDK_Singletons.h"

namespace eng {
class Node;
}
class TesmerSDKBase;

// The one entry through which the game reaches the platform's services: adverts, rewarded
// videos, tracking, the publication-number panel and the age-rating icon. It forwards each
// request to its platform object (`sdk`), chosen once by SDKInit: the Android specialisation,
// which talks to the host application (a phone's, or the development host) and without one gives
// every switch its default; only a desktop run given a service address takes the plain base,
// whose tracking goes to that server over HTTP. It owns the device identifier and asks the
// maker's server once for the online switches (initOnlineData), which it never waits for.
class TesmerSDKManager : public TesmerSDK_SingletonAutoMono<TesmerSDKManager> {
 public:
  // The online configuration, as the login answer gives it. A member that is absent, or not of
  // its kind, reads as 0, false or null text.
  struct gameConfig {
    int32_t serverVersoin = 0;               // negative: audit mode
    std::optional<std::string> isOpenVideo;  // "1": videos on
    std::optional<std::string> trackNum;     // "100": tracking on
    std::optional<std::string> isbn;         // the publication-number lines, separated by "~"
    bool ad_track_log = false;               // true suppresses advert records
  };
  struct data {
    TesmerSDKManager::gameConfig gameConfig;
    int32_t AgeAppropriate = 0;
  };
  struct loginRepon {
    TesmerSDKManager::data data;
  };

  // The same object as GetInstance(), once it exists; none before.
  static TesmerSDKManager* Instance();

  // A key that the SDK reads from the preference store: stored as `key` or, when `prefixed`,
  // after the game's name.
  struct StoredKey {
    const char* key;
    bool prefixed;
  };
  // Every key that the SDK reads from the preference store.
  static const std::vector<StoredKey>& StoredKeys();

  static constexpr const char* kUuidKey = "tesmer_sdk_openid_uuid";
  static constexpr const char* kDataVersionKey = "tesmer_sdk_online_version";

  // The device identifier (32 letters and digits), empty until SDKInit.
  std::string openid_uuid;
  std::string oppoGetOnlineDataId;
  std::string device;
  // The platform code and the channel name that the platform object reports.
  std::string platform;
  std::string platformString;
  // The stored configuration data version, sent with the login request.
  int32_t dataVersion = 0;

  // The platform object; a plain base until SDKInit.
  TesmerSDKBase& sdk();

  // --- start-up
  void SDKInit();
  // The plain base serves: a desktop run (no host application) with a service address.
  static bool usesServerRoute();
  // Reads the stored device identifier, or makes and stores one.
  void setOpenId_uuid();
  // Asks the server for the online switches, once the service address is set; the answer
  // changes the switches in a later frame.
  void initOnlineData();
  std::string getLoginUrl();
  // The login answer read member by member; none (logged) unless its `code` is the number 200
  // and it has the records `data` and `data.gameConfig`.
  static std::optional<loginRepon> readLoginAnswer(const std::string& answer);
  // Applies the online switches.
  void applyOnlineData(const loginRepon& answer);

  // --- adverts and videos
  void showBanner();
  void hideBanner();
  void showSpotByPause();
  void showSpotByFinish();
  void showSpotOther();
  // Exactly one of the two runs: `success` at once in the testers' video mode.
  void showRewardVideo(std::function<void()> success, std::function<void()> fail);

  // --- tracking
  void DotGameStart(const std::string& mode, int32_t value);
  void DotGameFinish(const std::string& mode, int32_t value);
  void DotGameFail(const std::string& mode, int32_t value);
  void CustomEventDot(const std::string& key);

  // --- the publication-number panel: the node "isbn" under `parent` (none: the first canvas),
  // stretched over it; none while the platform has no publication number.
  eng::Node* ShowIsbn(eng::Node* parent);
  void HideIsbn();
  std::string GetISBNContent();
  eng::Node* isbnObj() const { return isbnObj_.get(); }

  // --- the age rating: the icon "tesmer_shiling" on `obj`, whose tap opens the age notice
  // under `parent` (none: the first canvas).
  void showAge(eng::Node* obj, eng::Node* parent = nullptr);
  // 16, 12 or 8; 0 while no rating is shown.
  int32_t GetAgeIconInd();
  // The icon picture for `age`, captioned in Chinese or in English.
  static std::string AgeIconPath(int32_t age, bool chinese);
  // The notice and its title, in the game's language (TesmerSDK_Texts).
  std::pair<std::string, std::string> GetAgeContent();

  // --- privacy consent and real-name verification (the game itself opens neither)
  // The privacy entry icon "tesmer_yinsiIcon" on `obj`, whose tap opens the privacy policy.
  void showYinsiIcon(eng::Node* obj);
  // The consent panel under `parent` (none: the first canvas): `type` 1 asks for consent unless
  // it was given, 2 shows the privacy policy, 3 the user agreement. None while the privacy
  // switch is off.
  eng::Node* showYSConfirm(int32_t type = 1, eng::Node* parent = nullptr);
  // Asks the server whether this device is verified and opens the verification dialog when not.
  void showVerified();

  bool isShenhe();

 protected:
  void awake() override;
  void onDestroy() override;

 private:
  eng::Node* openAgeNotice(eng::Node* parent);

  eng::Weak<TesmerSDKBase> sdk_;
  eng::Weak<eng::Node> isbnObj_;
  static inline eng::Weak<TesmerSDKManager> instance_;
};
