// The compliance dialogs over a transport that records what they send: where the documents come
// from and what goes with them, which real-name answers open the dialog, and answers that come
// after their dialog is gone.
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "engine/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/core/Node.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "sdk/framework/TesmerSDKTimer.h"
#include "sdk/framework/TesmerSDK_Types.h"
#include "sdk/services/TesmerSDKManager.h"
#include "sdk/services/TesmerSDK_ServiceTypes.h"
#include "sdk/services/TesmerSDK_Yinsi.h"
#include "sdk/services/TesmerSDK_verified.h"

namespace {

// Each test opens a dialog, steps frames so that its request reaches `transfers`, and then chooses
// when the answer arrives. The engine, framework and service types are registered and the asset
// roots set before a dialog is opened.
class ComplianceDialogsTest : public ServicesTest {
 protected:
  void SetUp() override {
    // The base class puts the recording transport in place. Without this call `transfers` would
    // stay empty and sent(0) would throw.
    ServicesTest::SetUp();
    eng::registerEngineTypes();
    registerSdkFrameworkTypes();
    registerSdkServiceTypes();
    world.service<eng::Resources>().setRoots({SOURCE_ASSETS, GENERATED_ASSETS});
    TesmerSDK_ConfigData::SetContentUrl("https://content.pondro.test");
    TesmerSDKTimer::Init();
    world.createNode("Canvas")->addComponent<eng::Canvas>();
  }
  TesmerSDKManager& sdk() { return *TesmerSDKManager::GetInstance(); }
};

TEST_F(ComplianceDialogsTest, DocumentsComeWithoutIdentificationAndALateAnswerIsDropped) {
  eng::Node* panel = sdk().showYSConfirm(2);
  ASSERT_NE(panel, nullptr);
  stepFrames(1);
  // An ASSERT, because sent(0) and answer(0) below read the list with at(), which throws when the
  // request is absent.
  ASSERT_EQ(transfers.sent.size(), 1u);
  const auto& request = sent(0).request;
  EXPECT_EQ(request.url, "https://content.pondro.test/comm/company/tesmer/app/src/main/assets/privacypolicy.txt");
  EXPECT_TRUE(request.headers.empty()) << "the identification headers belong to the maker's server";
  EXPECT_EQ(request.timeoutSeconds, 30);
  EXPECT_EQ(request.connectTimeoutSeconds, 10);

  auto* label = panel->find("ysNd/panel/scroll/content/text")->getComponent<eng::Text>();
  std::string before = label->text();
  panel->destroy();
  stepFrames(1);
  // The recording transport hands over queued answers even for a cancelled id, so this one does
  // reach the HTTP service after the panel has gone.
  answer(0, httpAnswer(200, "the policy"));
  stepFrames(3);
  EXPECT_EQ(transfers.cancelled.size(), 1u) << "the panel's end stops its download";
  EXPECT_FALSE(log.contains("the policy"));
}

TEST_F(ComplianceDialogsTest, OnlyAReadableStatusOtherThanZeroOrOneOpensTheVerification) {
  struct Case {
    const char* answer;
    bool opens;
  };
  // The quoted "2" shows that the status has to be a JSON number. An absent status and a body that
  // isn't JSON leave the dialog closed, just as 0 and 1 do.
  for (const auto& [body, opens] : std::vector<Case>{
           {R"({"data":{"authenticationStatus":2}})", true},
           {R"({"data":{"authenticationStatus":3}})", true},
           {R"({"data":{"authenticationStatus":0}})", false},
           {R"({"data":{"authenticationStatus":1}})", false},
           {R"({"data":{"authenticationStatus":"2"}})", false},
           {R"({"data":{}})", false},
           {R"(not json)", false},
       }) {
    // `transfers.sent` grows through the whole loop, so the size before the call is the index of
    // this case's request: 0 for the first case, 6 for the seventh.
    size_t index = transfers.sent.size();
    sdk().showVerified();
    stepFrames(1);
    ASSERT_EQ(transfers.sent.size(), index + 1) << body;
    answer(index, httpAnswer(200, body));
    stepFrames(3);
    // The canvas may not exist when no dialog was opened, so a missing canvas counts as a closed
    // dialog.
    eng::Node* canvas = world.find("TesmerSDK_CanvasDontDestory");
    eng::Node* dialog = canvas ? canvas->find("verifiedDia") : nullptr;
    EXPECT_EQ(dialog != nullptr, opens) << body;
    // A dialog left open would be found again by the next case and make an expected refusal look
    // like an opening.
    if (dialog) dialog->destroy();
    stepFrames(1);
  }
  // Set after the loop, because with the suppression stored no case above would send its request.
  world.service<eng::Prefs>().setInt(TesmerSDK_verified::kSuppressKey, 1);
  size_t sentBefore = transfers.sent.size();
  sdk().showVerified();
  stepFrames(2);
  EXPECT_EQ(transfers.sent.size(), sentBefore) << "the stored suppression asks nothing";
}

TEST_F(ComplianceDialogsTest, ACheckAnsweredAfterItsDialogIsGoneIsDroppedAndNothingPersonalIsLogged) {
  eng::Node* dialog = TesmerSDK_verified::open();
  ASSERT_NE(dialog, nullptr);
  auto* verified = dialog->getComponent<TesmerSDK_verified>();
  verified->nickName->setText("王小明");
  verified->verNumber->setText("11010519491231002X");
  verified->confirmCall();
  stepFrames(1);
  ASSERT_EQ(transfers.sent.size(), 1u);
  EXPECT_NE(sent(0).request.body.find("11010519491231002X"), std::string::npos) << "sent in the body";
  dialog->destroy();
  stepFrames(1);
  // A well-formed answer, so that the missing log line below can't be put down to an unreadable
  // body.
  answer(0, httpAnswer(200, R"({"data":{"authenticationStatus":0}})"));
  stepFrames(3);
  EXPECT_FALSE(log.contains("checkFun返回:")) << "no one is left to take the answer";
  EXPECT_FALSE(log.contains("王小明"));
  EXPECT_FALSE(log.contains("11010519491231002X"));
}

}  // namespace
