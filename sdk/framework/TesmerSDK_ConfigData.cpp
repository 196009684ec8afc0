/*
 * Holds the application's settings as static fields and checks the two service addresses before
 * taking them. The build settings serve as first values, and restoreFirstValues() puts them back
 * at a reset, sending the addresses through the same setters that other code uses. Both setters
 * rely on serviceAddress(), which trims, tests and logs, so the rules for an address stand in one
 * place.
 */
#include "sdk/framework/TesmerSDK_ConfigData.h"

#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"

// The build settings, from the CMake cache, which checks the addresses (see sdk/CMakeLists.txt).
#if !defined(PONDRO_ANALYTICS_KEY) || !defined(PONDRO_COMPANY_NAME) || !defined(PONDRO_SERVICE_URL) || \
    !defined(PONDRO_CONTENT_URL)
#error "the SDK's build settings are missing"
#endif

namespace {

// These are pointers to literals, fixed at compile time, so they are ready for the string
// definitions below whatever the order of initialisation.
constexpr const char* kInitialAnalyticsKey = PONDRO_ANALYTICS_KEY;
constexpr const char* kInitialCompanyName = PONDRO_COMPANY_NAME;
constexpr const char* kInitialServiceUrl = PONDRO_SERVICE_URL;
constexpr const char* kInitialContentUrl = PONDRO_CONTENT_URL;

void restoreFirstValues() {
  TesmerSDK_ConfigData::getOnlineDataId = kInitialAnalyticsKey;
  TesmerSDK_ConfigData::umidIsBaseNormal = true;
  TesmerSDK_ConfigData::companyName = kInitialCompanyName;
  TesmerSDK_ConfigData::openid_uuid.clear();
  TesmerSDK_ConfigData::tesmer_AgeAppropriate = -1;
  TesmerSDK_ConfigData::isVertical = true;
  TesmerSDK_ConfigData::fitHeight = true;
  TesmerSDK_ConfigData::HomeSceneName.clear();
  TesmerSDK_ConfigData::goHomeFun = nullptr;
  TesmerSDK_ConfigData::SetServiceUrl(kInitialServiceUrl);
  TesmerSDK_ConfigData::SetContentUrl(kInitialContentUrl);
}

// Registered here, beside the definitions, so that any use of the settings links it in.
const bool resetsRegistered = (eng::Statics::onReset(restoreFirstValues), true);

// The address in its kept form, or none (logged) when it is not an http or https address.
std::optional<std::string> serviceAddress(std::string_view url, std::string_view what) {
  while (url.ends_with('/')) url.remove_suffix(1);
  // An empty address is a valid result, distinct from nullopt: it clears the setting. A text of
  // slashes alone ends up here too.
  if (url.empty()) return std::string();
  bool web = url.starts_with("http://") || url.starts_with("https://");
  // A space is 0x20, the lowest value the loop below lets through, so this search is what catches
  // it.
  bool clean = url.find_first_of(" \t\r\n\v\f") == std::string_view::npos;
  // Where char is signed, bytes from 0x80 up are negative and would count as control characters
  // without the cast.
  for (char c : url) clean = clean && static_cast<unsigned char>(c) >= 0x20 && c != 0x7f;
  // Without "//" the sum wraps round to 1, which does no harm, since `web` is false in that case.
  size_t hostStart = url.find("//") + 2;
  if (!web || !clean || hostStart >= url.size()) {
    eng::Log::warning("TesmerSDK_ConfigData: the " + std::string(what) + " '" + std::string(url) +
                      "' is not an http or https address; it is not used");
    return std::nullopt;
  }
  return std::string(url);
}

}  // namespace

std::string TesmerSDK_ConfigData::getOnlineDataId = kInitialAnalyticsKey;
bool TesmerSDK_ConfigData::umidIsBaseNormal = true;
std::string TesmerSDK_ConfigData::companyName = kInitialCompanyName;
std::string TesmerSDK_ConfigData::openid_uuid;
int32_t TesmerSDK_ConfigData::tesmer_AgeAppropriate = -1;
bool TesmerSDK_ConfigData::isVertical = true;
bool TesmerSDK_ConfigData::fitHeight = true;
std::string TesmerSDK_ConfigData::HomeSceneName;
std::function<void()> TesmerSDK_ConfigData::goHomeFun;
std::string TesmerSDK_ConfigData::appStoreID;
std::string TesmerSDK_ConfigData::wxAppID;
std::string TesmerSDK_ConfigData::wxBannerId;
std::string TesmerSDK_ConfigData::wxVideoId;
std::string TesmerSDK_ConfigData::wxSpotId;
int32_t TesmerSDK_ConfigData::tesmer_iosGameVersion = 1;
int32_t TesmerSDK_ConfigData::tesmer_wxGameVersion = 1;
std::string TesmerSDK_ConfigData::serviceUrl = kInitialServiceUrl;
std::string TesmerSDK_ConfigData::contentUrl = kInitialContentUrl;

bool TesmerSDK_ConfigData::SetServiceUrl(std::string_view url) {
  auto address = serviceAddress(url, "service address");
  // A refused address leaves the earlier one in force; an empty one is taken and replaces it.
  if (address) serviceUrl = std::move(*address);
  return address.has_value();
}

bool TesmerSDK_ConfigData::SetContentUrl(std::string_view url) {
  auto address = serviceAddress(url, "content address");
  if (address) contentUrl = std::move(*address);
  return address.has_value();
}
