/*
 * Asks the server whether the device is verified, opens the dialog if it is not, and sends the
 * name and number typed there to the server's check. The static half, showVerified and open, needs
 * no dialog; on an open one, btnCall, confirmCall, checkFun and checked follow one another. Both
 * halves read the answer through AuthenticationStatus and compare it with the same status
 * constants.
 */
#include "sdk/services/TesmerSDK_verified.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "sdk/framework/TesmerSDK_CanvasDontDestory.h"
#include "sdk/framework/TesmerSDK_CommonSimpleTool.h"
#include "sdk/framework/TesmerSDK_ConfigData.h"
#include "sdk/framework/TesmerSDK_ResMgr.h"
#include "sdk/services/TesmerSDK_Endpoints.h"
#include "sdk/services/TesmerSDK_IdCard.h"
#include "sdk/framework/TesmerSDK_Texts.h"
#include "sdk/services/TesmerSDK_WebRequest.h"

namespace {

constexpr const char* kDialogName = "verifiedDia";

}  // namespace

void TesmerSDK_verified::bind(eng::Fields& fields) {
  fields.ref("nickName", nickName, eng::Required);
  fields.ref("verNumber", verNumber, eng::Required);
}

bool TesmerSDK_verified::CheckIDCard(std::string_view Id) { return TesmerSDK_IdCard::CheckIDCard(Id); }

bool TesmerSDK_verified::CheckIDCard18(std::string_view Id) { return TesmerSDK_IdCard::CheckIDCard18(Id); }

bool TesmerSDK_verified::CheckIDCard15(std::string_view Id) { return TesmerSDK_IdCard::CheckIDCard15(Id); }

// ---------------------------------------------------------------- the query

void TesmerSDK_verified::showVerified(bool isVerified) {
  if (!isVerified || eng::World::current().service<eng::Prefs>().getInt(kSuppressKey) == 1) return;
  // The address is used as it stands (`abs` is true), so the query needs no service address. The
  // callback captures nothing and calls the static open, so it depends on no dialog being there.
  TesmerSDK_WebRequest::GetInstance()->Get(
      TesmerSDK_Endpoints::AuthenticationQueryUrl(TesmerSDK_ConfigData::openid_uuid),
      [](bool failed, const std::string& text) {
        if (failed) {
          eng::Log::debug("authenticationQuery请求失败：" + text);
          return;
        }
        // An unreadable status is logged where it is read; nothing opens for it.
        std::optional<int32_t> status = TesmerSDK_Endpoints::AuthenticationStatus(text);
        if (!status) return;
        eng::Log::debug("authenticationQuery返回:" + std::to_string(*status));
        // Besides kRejected, a status outside the three constants, such as 3 or -1, opens the
        // dialog too.
        if (*status != kVerified && *status != kChecking) open();
      },
      true);
}

eng::Node* TesmerSDK_verified::open() {
  eng::Node* canvas = TesmerSDK_CanvasDontDestory::GetInstance()->GetCanvas();
  // This finds the dialog by the name given to it below; without that name a second call would put
  // another one on top.
  if (eng::Node* shown = canvas->find(kDialogName)) return shown;
  eng::Node* dialog = TesmerSDK_ResMgr::GetInstance()->Load<eng::Node>(kTemplate, true, true);
  if (!dialog) return nullptr;
  dialog->setName(kDialogName);
  dialog->setParent(canvas);
  dialog->setLocalScale({1, 1, 1});
  dialog->setLocalPosition({0, 0, 0});
  return dialog;
}

// ---------------------------------------------------------------- the dialog

void TesmerSDK_verified::btnCall(const std::string& type) {
  if (type == "confirm") confirmCall();
}

void TesmerSDK_verified::confirmCall() {
  // The name is tested just for being empty, the number by the local check. Either failure sends
  // nothing and leaves the dialog as it is.
  if (nickName->text().empty()) {
    eng::Log::debug("姓名填写有误");
    return;
  }
  if (!CheckIDCard(verNumber->text())) {
    eng::Log::debug("非法身份证号");
    return;
  }
  eng::Log::debug("身份证号通过");
  checkFun();
}

void TesmerSDK_verified::checkFun() {
  auto* client = TesmerSDK_WebRequest::GetInstance();
  // The callback uses `this`, so the request runs as a task of the dialog. Through the client's
  // own Post it would run on the client and could call back into a destroyed dialog.
  startTask(client->_Post(
      TesmerSDK_Endpoints::AuthenticationCheckUrl(),
      {{"idNum", verNumber->text()}, {"realName", nickName->text()}, {"uuid", TesmerSDK_ConfigData::openid_uuid}},
      [this](bool failed, const std::string& text) {
        // On a failure the text is the error's description, never the body.
        if (failed) {
          eng::Log::debug("checkFun请求post失败：" + text);
          return;
        }
        checked(TesmerSDK_Endpoints::AuthenticationStatus(text));
      }));
}

void TesmerSDK_verified::checked(std::optional<int32_t> status) {
  if (!status) return;  // logged where it was read
  // The status alone: the answer is the server's, and the log keeps nothing more of it.
  eng::Log::debug("checkFun返回:" + std::to_string(*status));
  // A rejection leaves the dialog open, so the player can correct the entries and confirm again.
  // kChecking or an unlisted status shows no toast and changes nothing.
  if (*status == kVerified) {
    TesmerSDK_CommonSimpleTool::ShowToast(TesmerSDK_Texts::Get("tesmer_verified_ok"));
    node()->destroy();
  } else if (*status == kRejected) {
    TesmerSDK_CommonSimpleTool::ShowToast(TesmerSDK_Texts::Get("tesmer_verified_rejected"));
  }
}
