/*
 * Puts the privacy icon on a node, opens the consent panel and fills its two documents from the
 * content host. The static entry points stop first at the privacy switch; commands from inside the
 * panel arrive as strings in clickCall. The policy is one text request whose result goes into a
 * label, while the agreement is a chain of picture requests, each started by the arrival of the
 * one before. Whether `confirm` is active is the state these paths share: it decides if closing a
 * document goes back to the question or destroys the panel.
 */
#include "sdk/services/TesmerSDK_Yinsi.h"

#include "engine/assets/Sprite.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/framework/TesmerSDKTimer.h"
#include "sdk/framework/TesmerSDK_ConfigData.h"
#include "sdk/framework/TesmerSDK_ResMgr.h"
#include "sdk/services/TesmerSDKManager.h"
#include "sdk/services/TesmerSDK_ContentHost.h"
#include "sdk/services/TesmerSDK_Endpoints.h"

namespace {

constexpr float kFitPause = 0.3f;  // the label has its size once the layout has run over the text
constexpr const char* kPageFailedLine = "下载失败，请检查网络，或者下载地址是否正确 ";
constexpr const char* kProtocolOffLine = "服务器关闭隐私协议";
constexpr const char* kIconName = "tesmer_yinsiIcon";

// The root canvas drawn first (the scene's own, under any overlay); none without one.
eng::Node* firstCanvas() {
  auto canvases = eng::Canvas::rootCanvasesInDrawOrder();
  return canvases.empty() ? nullptr : canvases.front()->node();
}

}  // namespace

bool TesmerSDK_Yinsi::protocolOff(int32_t isProtocol) {
  if (isProtocol != 1 && isProtocol != -1) return false;
  eng::Log::debug(kProtocolOffLine);
  return true;
}

void TesmerSDK_Yinsi::showYinsiIcon(eng::Node* obj, int32_t isProtocol) {
  // The switch is tested first, so its log line appears even for a null `obj`. The lookup by name
  // keeps a second call from stacking another icon on the same node.
  if (protocolOff(isProtocol) || !obj || obj->find(kIconName)) return;
  auto sprite = TesmerSDK_ResMgr::GetInstance()->Load<eng::Sprite>("image/ysxy", true, true);
  if (!sprite) {
    eng::Log::warning("TesmerSDK_Yinsi: no privacy icon image/ysxy");
    return;
  }
  eng::Node* icon = obj->createChild(kIconName);
  icon->setLocalScale({1, 1, 1});
  icon->setLocalPosition({0, 0, 0});
  auto& image = icon->addComponent<eng::Image>();
  image.setSprite(std::move(sprite));
  image.setNativeSize();
  icon->addComponent<eng::Button>().onClick.addListener(
      [] {
        eng::Log::debug("显示适龄弹窗");
        TesmerSDKManager::GetInstance()->showYSConfirm(2, nullptr);
      },
      icon);
}

eng::Node* TesmerSDK_Yinsi::showYSConfirm(int32_t isProtocol, int type, eng::Node* parent) {
  if (protocolOff(isProtocol)) return nullptr;
  // Just type 1 looks at the stored consent, where any value but 0 counts as given. Types 2 and 3
  // therefore still open a document after the player has accepted.
  if (type == 1 && eng::World::current().service<eng::Prefs>().getInt(kConsentKey) != 0) return nullptr;
  if (!parent) parent = firstCanvas();
  eng::Node* panel = TesmerSDK_ResMgr::GetInstance()->Load<eng::Node>(kTemplate, true, true);
  if (!panel) return nullptr;
  // With no parent given and no root canvas, the panel stays where loading put it and is still
  // returned.
  if (parent) panel->setParent(parent);
  panel->setLocalScale({1, 1, 1});
  panel->setLocalPosition({0, 0, 0});
  auto* yinsi = panel->getComponent<TesmerSDK_Yinsi>();
  if (yinsi && (type == 2 || type == 3)) {
    // The question is hidden before the document opens, because closeView reads that state later:
    // with it hidden, closing the document destroys the whole panel. Type 2 becomes document "2"
    // and type 3 document "1".
    yinsi->hideConfirm();
    yinsi->showDetial(type == 2 ? "2" : "1");
  }
  return panel;
}

void TesmerSDK_Yinsi::bind(eng::Fields& fields) {
  fields.ref("ysContent", ysContent, eng::Required);
  fields.ref("userContent", userContent, eng::Required);
  fields.ref("ysNd", ysNd, eng::Required);
  fields.ref("userDescNd", userDescNd, eng::Required);
  fields.ref("confirm", confirm, eng::Required);
}

std::string TesmerSDK_Yinsi::DocumentFolder() {
  return TesmerSDK_Endpoints::DocumentFolderUrl(
      TesmerSDK_ContentHost::CompanyFolder(TesmerSDK_ConfigData::companyName));
}

void TesmerSDK_Yinsi::clickCall(const std::string& type) {
  if (type == "sure") {
    sureClick();
  } else if (type == "yinsi") {
    // The question stays active under a document opened from here, so closing the document returns
    // to it.
    showDetial("2");
  } else if (type == "user") {
    showDetial("1");
  } else if (type == "closeYS") {
    closeView(ysNd.get());
  } else if (type == "closeUserDesc") {
    closeView(userDescNd.get());
  }
  // "no" and anything else: the panel stays as it is.
}

void TesmerSDK_Yinsi::hideConfirm() { confirm->setActive(false); }

void TesmerSDK_Yinsi::sureClick() {
  eng::World::current().service<eng::Prefs>().setInt(kConsentKey, 1);
  node()->destroy();
}

void TesmerSDK_Yinsi::closeView(eng::Node* view) {
  view->setActive(false);
  // After an opening with type 2 the question is inactive and "closeYS" ends the panel; after type
  // 1 it is still active and just the view disappears.
  if (!confirm->activeSelf()) node()->destroy();
}

void TesmerSDK_Yinsi::showDetial(const std::string& type) {
  if (type == "1") {
    showUserDesc();
    // Pages that came earlier stay under `userContent`, so reopening the agreement starts no new
    // download. If the first page failed, the count is still 0 and the next opening tries again.
    if (userContent->childCount() == 0) setImage(DocumentFolder() + "agreement_", kFirstPage);
    return;
  }
  // The policy is asked for at each opening, and its view is shown below without waiting for the
  // answer.
  startTask(TesmerSDK_ContentHost::GetText(
      TesmerSDK_Endpoints::PrivacyPolicyUrl(TesmerSDK_ContentHost::CompanyFolder(TesmerSDK_ConfigData::companyName)),
      this, [this](bool, const std::string& text) { showPrivacyText(text); }));
  ysNd->setActive(true);
}

void TesmerSDK_Yinsi::showPrivacyText(const std::string& text) {
  // A failure shows its description: the player sees why there is no policy.
  ysContent->setText(text);
  TesmerSDKTimer::Once(
      kFitPause,
      [this] {
        // The label's parent takes both width and height from the label; a label without a parent
        // is left alone.
        eng::Node* label = ysContent->node();
        if (eng::Node* area = label->parent()) eng::RectTransform(*area).setSize(eng::RectTransform(*label).size());
      },
      this);
}

void TesmerSDK_Yinsi::showUserDesc() { userDescNd->setActive(true); }

void TesmerSDK_Yinsi::setImage(const std::string& path, int index) {
  if (index < kFirstPage || index > kLastPage) return;
  // One page is requested at a time, which keeps the pages in order. Index 3 asks for a name
  // ending in "3.jpg", and its arrival calls setImage with 4; after page 12 the call with 13
  // returns at the range check.
  LoadAsync(path + std::to_string(index) + ".jpg", [this, path, index](std::shared_ptr<eng::Sprite> image) {
    if (!image) return;  // the first missing page ends the agreement
    addPage(std::move(image));
    setImage(path, index + 1);
  });
}

void TesmerSDK_Yinsi::addPage(std::shared_ptr<eng::Sprite> image) {
  eng::Node* content = userContent.get();
  eng::Node* page = content->createChild("page" + std::to_string(content->childCount() + 1));
  // The size is read before the sprite is moved into the Image component, since `image` is null
  // afterwards.
  const eng::Vec2 size{static_cast<float>(image->width()), static_cast<float>(image->height())};
  eng::RectTransform rect(*page);
  rect.setPivot({0, 0});
  rect.setSize(size);
  page->setLocalPosition({0, 0, 0});
  page->setLocalScale({1, 1, 1});
  page->addComponent<eng::Image>().setSprite(std::move(image));
  eng::RectTransform area(*content);
  // The width is kept and the height grows by the page's: an area 1000 high that gets a picture of
  // 800 becomes 1800.
  area.setSize({area.size().x, area.size().y + size.y});
}

void TesmerSDK_Yinsi::LoadAsync(const std::string& name, TextureResult callback) {
  startTask(_GetTexture(name, std::move(callback)));
}

// A failure is logged here and handed on as null, which is what ends the chain in setImage. An
// empty callback is allowed; the download then ends with the log line at most.
eng::Task TesmerSDK_Yinsi::_GetTexture(std::string url, TextureResult actionResult) {
  return TesmerSDK_ContentHost::GetTexture(
      std::move(url), this,
      [actionResult = std::move(actionResult)](bool failed, const std::string& error,
                                               std::shared_ptr<eng::Sprite> image) {
        if (failed) eng::Log::debug(kPageFailedLine + error);
        if (actionResult) actionResult(failed ? nullptr : std::move(image));
      });
}
