#include "sdk/services/TesmerSDK_Endpoints.h"

#include <cctype>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/assets/JsonReader.h"
#include "engine/core/Log.h"
#include "sdk/framework/TesmerSDK_ConfigData.h"

namespace {

// Percent-encodes all but the unreserved characters, for a value in a query.
std::string queryValue(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  // Read as unsigned char, because isalnum is undefined for negative values and the shift needs 0
  // to 15: a space (0x20) becomes %20, and the UTF-8 bytes C3 A9 become %C3%A9.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 0xf];
    }
  }
  return encoded;
}

TesmerSDK_WebRequest::TextResult statusOf(TesmerSDK_Endpoints::StatusResult result) {
  return [result = std::move(result)](bool failed, const std::string& text) {
    // A failed request and an unusable answer both arrive as nullopt, so the callback cannot tell
    // them apart. With an empty callback the answer is not even parsed.
    if (result) result(failed ? std::nullopt : TesmerSDK_Endpoints::AuthenticationStatus(text));
  };
}

}  // namespace

std::string TesmerSDK_Endpoints::LoginUrl(int32_t dataVersion, int32_t gameVersion) {
  // Whole numbers need no encoding: versions 3 and 12 give "?dataVersion=3&gameVersion=12".
  return TesmerSDK_WebRequest::getUrl() + "/login/login?dataVersion=" + std::to_string(dataVersion) +
         "&gameVersion=" + std::to_string(gameVersion);
}

std::string TesmerSDK_Endpoints::AuthenticationQueryUrl(const std::string& uuid) {
  return TesmerSDK_ConfigData::ServiceUrl() + "/app/antiAddiction/authenticationQuery?uuid=" + queryValue(uuid);
}

std::string TesmerSDK_Endpoints::AuthenticationCheckUrl() {
  return TesmerSDK_ConfigData::ServiceUrl() + "/app/antiAddiction/authenticationCheck";
}

void TesmerSDK_Endpoints::QueryAuthentication(const std::string& uuid, StatusResult result) {
  TesmerSDK_WebRequest::GetInstance()->Get(AuthenticationQueryUrl(uuid), statusOf(std::move(result)), true);
}

void TesmerSDK_Endpoints::CheckAuthentication(const std::string& idNum, const std::string& realName,
                                              const std::string& uuid, StatusResult result) {
  // The personal fields travel as named post fields and stay out of the address; they are handed
  // over without queryValue.
  TesmerSDK_WebRequest::GetInstance()->Post(AuthenticationCheckUrl(),
                                            {{"idNum", idNum}, {"realName", realName}, {"uuid", uuid}},
                                            statusOf(std::move(result)), true);
}

std::optional<int32_t> TesmerSDK_Endpoints::AuthenticationStatus(const std::string& answer) {
  auto parsed = eng::tryReadJson(answer, eng::kMaxAnswerJsonBytes);
  const nlohmann::ordered_json json = parsed ? std::move(*parsed) : nlohmann::ordered_json();
  const nlohmann::ordered_json* status = nullptr;
  if (json.is_object()) {
    auto data = json.find("data");
    if (data != json.end() && data->is_object()) {
      auto member = data->find("authenticationStatus");
      if (member != data->end()) status = &*member;
    }
  }
  if (!status || !status->is_number_integer() || status->get<int64_t>() < std::numeric_limits<int32_t>::min() ||
      status->get<int64_t>() > std::numeric_limits<int32_t>::max() ||
      (status->is_number_unsigned() && status->get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max()))) {
    eng::Log::warning("TesmerSDK_Endpoints: the answer holds no whole number data.authenticationStatus");
    return std::nullopt;
  }
  return static_cast<int32_t>(status->get<int64_t>());
}

std::string TesmerSDK_Endpoints::DocumentFolderUrl(const std::string& companyFolder) {
  // Ends in a slash, since the callers append a bare file name; the folder is inserted as given,
  // without encoding.
  return TesmerSDK_ConfigData::ContentUrl() + "/comm/company/" + companyFolder + "/app/src/main/assets/";
}

std::string TesmerSDK_Endpoints::PrivacyPolicyUrl(const std::string& companyFolder) {
  return DocumentFolderUrl(companyFolder) + "privacypolicy.txt";
}

std::string TesmerSDK_Endpoints::AgreementPageUrl(const std::string& companyFolder, int32_t page) {
  // The page number is used as passed, with no padding: page 2 gives agreement_2.jpg.
  return DocumentFolderUrl(companyFolder) + "agreement_" + std::to_string(page) + ".jpg";
}
