#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Build-time identifiers and layout of the application, and the addresses of the services it
// talks to. The build settings (CMake cache variables PONDRO_ANALYTICS_KEY, PONDRO_COMPANY_NAME,
// PONDRO_SERVICE_URL and PONDRO_CONTENT_URL) are compiled in as the first values; every member
// returns to its first value on World::reset().
class TesmerSDK_ConfigData {
 public:
  // The application's analytics key (24 hexadecimal digits), sent as the "umid" request header.
  static std::string getOnlineDataId;
  // Start-up strips every "qgame_" marker from getOnlineDataId.
  static bool umidIsBaseNormal;
  // The company code that picks the folder of the privacy texts.
  static std::string companyName;
  // A copy of the device identifier, which start-up sets.
  static std::string openid_uuid;
  // The age-rating code: 0 or 3 mean 16+, 2 means 12+, 1 and any other value 8+; -1 and 100
  // mean that no rating is shown.
  static int32_t tesmer_AgeAppropriate;
  // Portrait layout of the SDK's canvas and toasts.
  static bool isVertical;

  static bool fitHeight;
  static std::string HomeSceneName;
  static std::function<void()> goHomeFun;
  // Identifiers on other store platforms; nothing on this one reads them.
  static std::string appStoreID;
  static std::string wxAppID;
  static std::string wxBannerId;
  static std::string wxVideoId;
  static std::string wxSpotId;
  static int32_t tesmer_iosGameVersion;
  static int32_t tesmer_wxGameVersion;

  // The maker's server: an http or https address without a trailing slash ("https://api.example.com"),
  // empty while there is none, and then no request is sent to it.
  static const std::string& ServiceUrl() { return serviceUrl; }
  // The content host of the privacy documents, in the same form.
  static const std::string& ContentUrl() { return contentUrl; }
  // Sets the address (trailing slashes dropped; empty: none). An address that is not http or
  // https, or holds white space or control characters, is refused with a log line and changes
  // nothing; the result says whether it was taken.
  static bool SetServiceUrl(std::string_view url);
  static bool SetContentUrl(std::string_view url);

 private:
  static std::string serviceUrl;
  static std::string contentUrl;
};
