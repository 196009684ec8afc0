#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Task.h"
#include "engine/ui/CommandHandler.h"

namespace eng {
class Node;
class Sprite;
class Text;
}  // namespace eng

// The privacy-consent panel (template "prefab/other/yinsiConfirm"): the consent question
// (`confirm`) with its two documents, the privacy policy (a text, in `ysNd`) and the user
// agreement (pages of pictures under `userContent`, in `userDescNd`), both downloaded from the
// content host. Accepting ("sure") stores the consent for good and closes the panel. Opened
// straight onto a document, the panel goes when that document is closed.
//
// Downloads are tasks of the panel: what arrives after it is gone is dropped.
class TesmerSDK_Yinsi : public eng::Component, public eng::CommandHandler {
 public:
  static constexpr const char* kTemplate = "prefab/other/yinsiConfirm";
  // Unprefixed and outside the key index: 1 once the player has accepted.
  static constexpr const char* kConsentKey = "tesmer_huawei_needShowOk";
  static constexpr int kFirstPage = 1;
  static constexpr int kLastPage = 12;

  using TextureResult = std::function<void(std::shared_ptr<eng::Sprite> image)>;

  // The privacy switch `isProtocol` at 1 or -1 turns the privacy entry and the panel off.
  static bool protocolOff(int32_t isProtocol);
  // The icon "tesmer_yinsiIcon" on `obj` (once), whose tap opens the privacy policy.
  static void showYinsiIcon(eng::Node* obj, int32_t isProtocol);
  // Opens the panel under `parent` (none: the first canvas): `type` 1 asks for consent, unless
  // it was given before; 2 opens straight onto the privacy policy, 3 onto the user agreement.
  static eng::Node* showYSConfirm(int32_t isProtocol, int type, eng::Node* parent);

  // "sure", "no", "yinsi", "user", "closeYS", "closeUserDesc"; anything else does nothing.
  void clickCall(const std::string& type);
  void btnCall(const std::string& type) override { clickCall(type); }
  void hideConfirm();
  // "1": the user agreement; anything else: the privacy policy.
  void showDetial(const std::string& type = "2");
  void showUserDesc();
  void sureClick();
  // Page `index` of the agreement from `path` + index + ".jpg", then the next, until a page is
  // missing or the last one has come.
  void setImage(const std::string& path, int index);
  // Downloads the picture at `name` as a task of this panel; `callback` gets none on failure.
  void LoadAsync(const std::string& name, TextureResult callback);
  eng::Task _GetTexture(std::string url, TextureResult actionResult);

  // The content host's folder of the documents, with a trailing slash.
  static std::string DocumentFolder();

  void bind(eng::Fields& fields) override;

  eng::Weak<eng::Text> ysContent;
  eng::Weak<eng::Node> userContent;
  eng::Weak<eng::Node> ysNd;
  eng::Weak<eng::Node> userDescNd;
  eng::Weak<eng::Node> confirm;

 private:
  void showPrivacyText(const std::string& text);
  void addPage(std::shared_ptr<eng::Sprite> image);
  // Closes the document view; the panel goes too when the question is not showing.
  void closeView(eng::Node* view);
};
