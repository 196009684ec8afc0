// The real-name and content-host rows of the server's endpoints, as the server sees them, and
// their answers read as untrusted input. (The login and the records: TesmerSDKManagerTest and
// AnalyticsTest.)
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "sdk/services/TesmerSDK_Endpoints.h"

namespace {

// Fixture that collects what the endpoint calls report back.
class EndpointsTest : public ServicesTest {
 protected:
  // Each call of the returned function adds one entry, and an empty status counts as an entry too.
  // That separates "answered with nothing" from "never answered". It captures the fixture, so it
  // must not outlive the case.
  TesmerSDK_Endpoints::StatusResult record() {
    return [this](std::optional<int32_t> status) { statuses.push_back(status); };
  }
  std::vector<std::optional<int32_t>> statuses;
};

TEST_F(EndpointsTest, TheRealNameQueryAndCheckGoToTheirFullPaths) {
  // The two requests are told apart by their order: index 0 is the query, index 1 the check.
  TesmerSDK_Endpoints::QueryAuthentication("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", record());
  TesmerSDK_Endpoints::CheckAuthentication("11010119900307777X", "张三", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", record());
  ASSERT_EQ(transfers.sent.size(), 2u);
  EXPECT_EQ(sent(0).request.method, "GET");
  EXPECT_EQ(sent(0).request.url,
            "https://api.pondro.test/app/antiAddiction/authenticationQuery?uuid=ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
  EXPECT_EQ(sent(1).request.method, "POST");
  EXPECT_EQ(sent(1).request.url, "https://api.pondro.test/app/antiAddiction/authenticationCheck");
  // The body is compared as text, so the order of the keys and the unescaped UTF-8 name are fixed
  // as well.
  EXPECT_EQ(sent(1).request.body,
            R"({"idNum":"11010119900307777X","realName":"张三","uuid":"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"})");
  for (size_t i : {0u, 1u}) {
    // The header names are compared in order, and both requests carry the same six.
    EXPECT_EQ(sent(i).headerNames(),
              (std::vector<std::string>{"channel", "platform", "umid", "uuid", "device", "Content-Type"}));
  }
  for (const char* personal : {"11010119900307777X", "张三", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"}) {
    EXPECT_FALSE(log.contains(personal)) << "never in the log";
  }

  answer(0, httpAnswer(200, R"({"code":200,"data":{"authenticationStatus":2}})"));
  // The body would read as status 0, but the 503 decides: the result is empty, so a server error
  // cannot pass for a real status.
  answer(1, httpAnswer(503, R"({"data":{"authenticationStatus":0}})"));
  stepFrames(2);
  EXPECT_EQ(statuses, (std::vector<std::optional<int32_t>>{2, std::nullopt})) << "a failed request reads nothing";
}

TEST_F(EndpointsTest, TheStatusIsAWholeNumberInDataOrNothing) {
  // The type is strict: "0" is text and 1.0 is a fraction in form, so neither counts. 99999999999
  // is above 2147483647, the largest int32_t, and is refused rather than cut. A status outside
  // `data` is not looked for.
  for (auto [answer, status] : std::vector<std::pair<const char*, std::optional<int32_t>>>{
           {R"({"data":{"authenticationStatus":0}})", 0},
           {R"({"data":{"authenticationStatus":1},"code":200})", 1},
           {R"({"data":{"authenticationStatus":"0"}})", std::nullopt},
           {R"({"data":{"authenticationStatus":1.0}})", std::nullopt},
           {R"({"data":{"authenticationStatus":99999999999}})", std::nullopt},
           {R"({"data":[]})", std::nullopt},
           {R"({"authenticationStatus":0})", std::nullopt},
           {"not json", std::nullopt},
       }) {
    EXPECT_EQ(TesmerSDK_Endpoints::AuthenticationStatus(answer), status) << answer;
  }
}

TEST_F(EndpointsTest, WithoutAServiceAddressTheQueryIsNotSent) {
  // With an empty address there is nowhere to send to. The callback still runs, once and with no
  // status, so a caller waiting for it goes on.
  TesmerSDK_ConfigData::SetServiceUrl("");
  TesmerSDK_Endpoints::QueryAuthentication("ABC", record());
  stepFrames(2);
  EXPECT_TRUE(transfers.sent.empty());
  EXPECT_EQ(statuses, (std::vector<std::optional<int32_t>>{std::nullopt}));
}

TEST_F(EndpointsTest, ThePrivacyDocumentsLieInTheCompanysFolderOnTheContentHost) {
  TesmerSDK_ConfigData::SetContentUrl("https://cdn.pondro.test");
  EXPECT_EQ(TesmerSDK_Endpoints::PrivacyPolicyUrl("tesmer"),
            "https://cdn.pondro.test/comm/company/tesmer/app/src/main/assets/privacypolicy.txt");
  EXPECT_EQ(TesmerSDK_Endpoints::AgreementPageUrl("tesmer", 12),
            "https://cdn.pondro.test/comm/company/tesmer/app/src/main/assets/agreement_12.jpg");
  // The uuid is escaped for the query: the space becomes %20 and & becomes %26. Left as it is, the
  // & would end the value and start another parameter.
  EXPECT_EQ(TesmerSDK_Endpoints::AuthenticationQueryUrl("a b&c"),
            "https://api.pondro.test/app/antiAddiction/authenticationQuery?uuid=a%20b%26c");
}

}  // namespace
