#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sdk/services/TesmerSDK_WebRequest.h"

// The maker's server and the content host as the client calls them: one place for every path,
// what is sent and how the answers that matter are read. Short paths go behind the service
// address and "/mini", full ones behind the service address alone; the content host's paths
// behind the content address (TesmerSDK_ConfigData). All numbers travel as decimal text.
class TesmerSDK_Endpoints {
 public:
  // --- short paths (POST, bodies of texts)
  static constexpr const char* kLevelRecord = "/events/levelRecord";
  static constexpr const char* kCustomEventRecord = "/events/customCheckpointRecord";
  static constexpr const char* kAdvertRecord = "/events/adRecord";

  // The whole login address (GET): the online switches.
  static std::string LoginUrl(int32_t dataVersion, int32_t gameVersion);

  // Real-name verification, on full paths: whether this device is verified (GET), and the check
  // of a name and an identity number (POST of "idNum", "realName", "uuid"). The callback gets
  // the answer's data.authenticationStatus, none when the request failed or the answer does
  // not hold a whole number there. The body is never logged.
  using StatusResult = std::function<void(std::optional<int32_t> authenticationStatus)>;
  static std::string AuthenticationQueryUrl(const std::string& uuid);
  static std::string AuthenticationCheckUrl();
  static void QueryAuthentication(const std::string& uuid, StatusResult result);
  static void CheckAuthentication(const std::string& idNum, const std::string& realName, const std::string& uuid,
                                  StatusResult result);
  // data.authenticationStatus of an answer, read as untrusted input.
  static std::optional<int32_t> AuthenticationStatus(const std::string& answer);

  // --- the content host: the privacy documents of a company folder
  static std::string DocumentFolderUrl(const std::string& companyFolder);
  static std::string PrivacyPolicyUrl(const std::string& companyFolder);
  // Page 1 to 12 of the user agreement, a JPEG picture.
  static std::string AgreementPageUrl(const std::string& companyFolder, int32_t page);
};
