#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/ui/CommandHandler.h"

namespace eng {
class InputField;
class Node;
}  // namespace eng

// The real-name verification dialog (template "prefab/other/verifiedDia"): a name and a
// resident identity number, the number checked here first, then both sent to the server's
// check. It stays open until the server confirms the identity.
//
// The name and the number are personal data: they are never logged and never stored, and they
// leave the device only in the body of the check, which the HTTP client never logs. The check
// is a task of the dialog, so an answer that comes after the dialog is gone is dropped.
class TesmerSDK_verified : public eng::Component, public eng::CommandHandler {
 public:
  static constexpr const char* kTemplate = "prefab/other/verifiedDia";
  // Unprefixed: 1 suppresses the real-name query. Nothing in the SDK writes it.
  static constexpr const char* kSuppressKey = "tesmer_ageAppropriateOk";
  // What the server answers in data.authenticationStatus.
  static constexpr int32_t kVerified = 0;
  static constexpr int32_t kChecking = 1;
  static constexpr int32_t kRejected = 2;

  // Asks the server whether this device is verified, unless `isVerified` (the platform's
  // switch) is off or the stored suppression is set; opens the dialog on the SDK's persistent
  // canvas when the answer is readable and neither verified nor being checked.
  static void showVerified(bool isVerified);
  // The dialog on the SDK's persistent canvas, or the one already open there.
  static eng::Node* open();

  // "confirm": the confirm button.
  void btnCall(const std::string& type) override;
  void confirmCall();
  void checkFun();

  static bool CheckIDCard(std::string_view Id);
  static bool CheckIDCard18(std::string_view Id);
  static bool CheckIDCard15(std::string_view Id);

  void bind(eng::Fields& fields) override;

  eng::Weak<eng::InputField> nickName;
  eng::Weak<eng::InputField> verNumber;

 private:
  void checked(std::optional<int32_t> status);
};
