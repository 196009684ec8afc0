/*
 * Gives testers an in-game panel over the stored keys, opened by repeated touches in the
 * upper-left corner of the screen or by a shortcut button. The manager counts touches in update
 * and puts the panel on the first canvas; the panel's toggles call back into the manager to make
 * or remove the shortcuts. The panel lists the stored keys as pooled rows and rebuilds the list on
 * each storage-change event. A row writes or deletes its key through the storage manager, so edits
 * return to the list by that event. Manager and panel find each other through their static
 * instances, and either may be absent.
 */
#include "sdk/services/TesmerSDK_BuriedPointInfo.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/assets/JsonReader.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "sdk/framework/TesmerSDK_CoinData.h"
#include "sdk/framework/TesmerSDK_ConfigData.h"
#include "sdk/framework/TesmerSDK_EventCenter.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "sdk/framework/TesmerSDK_OtherTool.h"
#include "sdk/framework/TesmerSDK_ResMgr.h"
#include "sdk/framework/TesmerSDK_StorageMgr.h"

namespace {

constexpr float kAuditStayTime = 10;
constexpr int kShortcutFontSize = 20;
constexpr float kShortcutHeight = 26;

// The root canvas drawn first (the scene's own, under any overlay); none without one.
eng::Node* firstCanvas() {
  // Looked up afresh on each use, so the result follows the canvases that exist at that moment.
  auto canvases = eng::Canvas::rootCanvasesInDrawOrder();
  return canvases.empty() ? nullptr : canvases.front()->node();
}

// A whole number and nothing else; none for any other text.
std::optional<int32_t> wholeNumber(std::string_view text) {
  int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

// ---------------------------------------------------------------- the manager

void TesmerSDK_BuriedPointInfoManager::awake() {
  instance_ = this;
  // Auditors get more time for the fifteen touches.
  stayTime = TesmerSDK_GlobalValue::isAudit ? kAuditStayTime : 2.5f;
}

void TesmerSDK_BuriedPointInfoManager::onDestroy() {
  if (instance_ == this) instance_ = {};
}

// Leaves isTouch alone on purpose of the count: a finger still resting on the corner when the
// window closes must lift before it can count again.
void TesmerSDK_BuriedPointInfoManager::resetGesture() {
  time = 0;
  IsStartTimeIn = false;
  touchTimes = 0;
}

bool TesmerSDK_BuriedPointInfoManager::qualifyingTouch() const {
  const auto& input = eng::World::current().service<eng::Input>();
  // A second finger anywhere on the screen disqualifies the touch, and the exact count of one also
  // guarantees that position 0 exists.
  if (input.touchCount() != 1) return false;
  eng::Vec2 at = *input.touchPosition(0);  // screen pixels from the lower-left corner
  return at.x <= kCorner && at.y >= static_cast<float>(eng::Screen::height()) - kCorner;
}

void TesmerSDK_BuriedPointInfoManager::update(float deltaTime) {
  // The window runs from the first counted touch and later touches do not extend it, so the whole
  // series must fit into stayTime. Expiry is handled before the new touch, so a touch that arrives
  // in the frame of expiry starts a new series.
  if (IsStartTimeIn) {
    time += deltaTime;
    if (time >= stayTime) resetGesture();
  }
  if (!qualifyingTouch()) {
    // Lifting the finger, sliding out of the corner or adding a second finger all end the touch,
    // so coming back counts as a new one.
    isTouch = false;
    return;
  }
  touchTimesAdd();
}

double TesmerSDK_BuriedPointInfoManager::nextFrameIn(const eng::Time& frameTime) const {
  // Asks for a frame when the window is due to close, so the count expires even if nothing else
  // happens. With 2.5 seconds allowed and 1.0 used, 1.5 seconds remain, converted to unscaled
  // time. With no window open there is nothing to wait for.
  return IsStartTimeIn ? frameTime.unscaledFor(std::max(0.0f, stayTime - time)) : eng::Time::kNever;
}

void TesmerSDK_BuriedPointInfoManager::touchTimesAdd() {
  // A finger held down counts once.
  if (!isTouch) {
    ++touchTimes;
    if (touchTimes < touchTargetTimes) {
      IsStartTimeIn = true;
    } else {
      // Reset before the panel opens, so the next opening needs the full series again even when
      // the panel could not be shown.
      resetGesture();
      ShowBuriedPointInfoPanel();
    }
  }
  isTouch = true;
}

void TesmerSDK_BuriedPointInfoManager::ShowBuriedPointInfoPanel() {
  // One panel at a time: both the gesture and the shortcut end here, and a second request changes
  // nothing.
  if (TesmerSDK_BuriedPointInfoPanel::instance()) return;
  eng::Node* canvas = firstCanvas();
  if (!canvas) {
    eng::Log::error("错误信息:场景中找不到Canvas 埋点弹窗弹出失败");
    return;
  }
  eng::Node* panel = TesmerSDK_ResMgr::GetInstance()->LoadByPath<eng::Node>(
      std::string(TesmerSDK_GlobalValue::SdkForderName) + kPanelTemplate);
  // Nothing has been changed yet, so the shortcut button stays visible when the template cannot be
  // loaded.
  if (!panel) return;
  panel->setParent(canvas);
  panel->setLocalScale({1, 1, 1});
  float height = eng::RectTransform(*canvas).size().y;
  panel->setLocalPosition({-360, height / 2, 0});
  // The panel reaches down to the bottom of a tall screen too.
  eng::RectTransform(*panel).setSize({eng::RectTransform(*panel).size().x, height});
  // Hides the shortcut while the panel is open; closing the panel calls the same method with false
  // to bring it back. Without a shortcut it does nothing.
  BaseCloseOrShowBuriedPointInfoPanel(true);
}

void TesmerSDK_BuriedPointInfoManager::BaseCloseOrShowBuriedPointInfoPanel(bool isShow) {
  if (eng::Node* button = showBuriedPointInfoBtnObj.get()) button->setActive(!isShow);
}

// Treats the manager's own node as the canvas: the shortcuts are its children and are placed from
// its size.
eng::Vec2 TesmerSDK_BuriedPointInfoManager::canvasSize() const { return eng::RectTransform(*node()).size(); }

eng::Node* TesmerSDK_BuriedPointInfoManager::shortcut(const std::string& name, const std::string& label,
                                                      eng::Vec2 position) {
  eng::Node* button = node()->createChild(name);
  eng::Node* textNode = button->createChild("Text");
  auto& text = textNode->addComponent<eng::Text>();
  text.setText(label);
  text.setFontSize(kShortcutFontSize);
  text.setAlignment(eng::TextAnchor::MiddleCenter);
  text.setColor(eng::Color{1, 1, 1, 1});
  // The caption must not take the tap, which is meant for the button's image behind it.
  text.setRaycastTarget(false);
  // Measured after the caption and font size are set, since the width depends on both.
  eng::Vec2 size{text.preferredWidth(), kShortcutHeight};
  eng::RectTransform(*button).setSize(size);
  eng::RectTransform(*textNode).setSize(size);
  button->addComponent<eng::Image>().setColor(eng::Color{0.16f, 0.47f, 0.85f, 0.9f});
  button->addComponent<eng::Button>();
  button->setLocalPosition({position.x, position.y, 0});
  return button;
}

void TesmerSDK_BuriedPointInfoManager::ShowBuriedPointBtn(bool isShow) {
  // Switches test mode in both directions and before the early returns, so it follows the argument
  // even when the button already exists or is already gone.
  TesmerSDK_GlobalValue::GameTestMode(isShow);
  if (!isShow) {
    if (eng::Node* button = showBuriedPointInfoBtnObj.get()) button->destroy();
    // Cleared at once, so that a following call with true makes a new button instead of taking the
    // old one for present.
    showBuriedPointInfoBtnObj = {};
    return;
  }
  if (showBuriedPointInfoBtnObj) return;
  eng::Vec2 size = canvasSize();
  // Measured from the canvas centre: on a 720 by 1280 canvas this is (-260, 540), 100 units in
  // from the left and upper edges.
  eng::Node* button = shortcut("showBuriedPointInfoBtn", "点击打开埋点面板", {-size.x / 2 + 100, size.y / 2 - 100});
  button->getComponent<eng::Button>()->onClick.addListener([this] { ShowBuriedPointInfoPanel(); }, this);
  // The toggle that asks for this button sits on the panel, so the button usually starts hidden
  // and appears when the panel closes.
  button->setActive(!TesmerSDK_BuriedPointInfoPanel::instance());
  showBuriedPointInfoBtnObj = button;
}

void TesmerSDK_BuriedPointInfoManager::ShowLogBtn(bool isShow) {
  if (!isShow) {
    if (eng::Node* button = showLogBtnObj.get()) button->destroy();
    showLogBtnObj = {};
    return;
  }
  if (showLogBtnObj) return;
  eng::Vec2 size = canvasSize();
  // Sits 60 units below the panel shortcut, more than the height of 26, so the two do not overlap.
  eng::Node* button = shortcut("showLogBtn", "点击打开Log面板", {-size.x / 2 + 100, size.y / 2 - 160});
  button->getComponent<eng::Button>()->onClick.addListener([this] { ShowLogInfoPanel(); }, this);
  showLogBtnObj = button;
}

// ---------------------------------------------------------------- the panel

void TesmerSDK_BuriedPointInfoPanel::bind(eng::Fields& fields) {
  fields.ref("itemPre", itemPre, eng::Required);
  fields.ref("itemPa", itemPa, eng::Required);
  fields.ref("edi_AddGoldVal", edi_AddGoldVal, eng::Required);
  fields.ref("tog_ShowBtn", tog_ShowBtn, eng::Required);
  fields.ref("tog_ShowLogBtn", tog_ShowLogBtn, eng::Required);
  fields.ref("tog_isShowAllKeyBtn", tog_isShowAllKeyBtn, eng::Required);
  fields.ref("lab_videoTestStatue", lab_videoTestStatue, eng::Required);
}

void TesmerSDK_BuriedPointInfoPanel::awake() {
  instance_ = this;
  if (!TesmerSDK_ConfigData::isVertical) node()->setLocalScale({0.8f, 0.8f, 0.8f});
  TesmerSDK_EventCenter::GetInstance()->AddEventListener(TesmerSDK_StorageMgr::ON_STORAGE_CHANGE,
                                                         {this, &TesmerSDK_BuriedPointInfoPanel::ShowStorageInfo});
  // The filter must be loaded before the first listing, which would otherwise find includeKeys
  // empty and show no key unless all are asked for.
  readKeyFilter();
  ShowStorageInfo();
  showVideoTestStatue();
  auto* shown = TesmerSDK_BuriedPointInfoManager::instance();
  // Set without notification, and before the listeners are added: the toggles only mirror which
  // shortcuts exist, and opening the panel must not create or destroy one.
  tog_ShowBtn->setIsOnWithoutNotify(shown && shown->showBuriedPointInfoBtnObj);
  tog_ShowLogBtn->setIsOnWithoutNotify(shown && shown->showLogBtnObj);
  tog_ShowBtn->onValueChanged.addListener(
      [](bool isOn) {
        if (auto* manager = TesmerSDK_BuriedPointInfoManager::instance()) manager->ShowBuriedPointBtn(isOn);
      },
      this);
  tog_ShowLogBtn->onValueChanged.addListener(
      [](bool isOn) {
        if (auto* manager = TesmerSDK_BuriedPointInfoManager::instance()) manager->ShowLogBtn(isOn);
      },
      this);
  tog_isShowAllKeyBtn->onValueChanged.addListener([this](bool) { ShowStorageInfo(); }, this);
}

void TesmerSDK_BuriedPointInfoPanel::onDestroy() {
  if (instance_ == this) instance_ = {};
  // Must name the same object and method as in awake, or a later storage change would still call
  // the destroyed panel.
  TesmerSDK_EventCenter::GetInstance()->RemoveEventListener(TesmerSDK_StorageMgr::ON_STORAGE_CHANGE,
                                                            {this, &TesmerSDK_BuriedPointInfoPanel::ShowStorageInfo});
}

// A missing or malformed filter leaves includeKeys empty; the panel still works, but lists keys
// only while the show-all toggle is on. Elements that are not strings are skipped.
void TesmerSDK_BuriedPointInfoPanel::readKeyFilter() {
  auto filter = TesmerSDK_ResMgr::GetInstance()->Load<eng::TextAsset>(kKeyFilter);
  if (!filter) return;
  std::string why = "not an array";
  auto keys = eng::tryReadJson(filter->text(), eng::kMaxAssetJsonBytes, &why);
  if (!keys || !keys->is_array()) {
    eng::Log::warning(std::string("TesmerSDK_BuriedPointInfoPanel: ") + kKeyFilter + " is not a JSON array of keys (" +
                      why + ")");
    return;
  }
  for (const auto& key : *keys) {
    if (key.is_string()) includeKeys.push_back(key.get<std::string>());
  }
}

void TesmerSDK_BuriedPointInfoPanel::ShowStorageInfo() {
  bool all = tog_isShowAllKeyBtn->isOn();
  TesmerSDK_KeyIndex kept;
  for (auto& entry : TesmerSDK_StorageMgr::GetInstance()->GetAllKey()) {
    if (all || std::find(includeKeys.begin(), includeKeys.end(), entry.first) != includeKeys.end()) {
      kept.push_back(std::move(entry));
    }
  }
  // Rows are reused between rebuilds, so the loop below sets each one up in full. It indexes kept
  // by row number and relies on the pool returning no more rows than requested.
  auto rows = TesmerSDK_OtherTool::cloneItemsPool(itemPre.get(), itemPa.get(), static_cast<int>(kept.size()));
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i]->setActive(true);  // a new copy of the row template, which is kept inactive, starts inactive
    rows[i]->setName("item" + std::to_string(i));  // each row reachable by its own path
    eng::Vec3 at = rows[i]->localPosition();
    rows[i]->setLocalPosition({at.x, at.y, 0});
    rows[i]->setLocalScale({1, 1, 1});
    if (auto* item = rows[i]->getComponent<TesmerSDK_BuriedPointInfoItem>())
      item->InitInfo(kept[i].first, kept[i].second);
  }
  // The content is sized to the number of keys so that scrolling reaches the last row; with no
  // keys it shrinks to 0.
  TesmerSDK_OtherTool::setHOrW(itemPa.get(), kRowHeight * static_cast<float>(kept.size()));
}

void TesmerSDK_BuriedPointInfoPanel::showVideoTestStatue() {
  lab_videoTestStatue->setText(TesmerSDK_GlobalValue::isTestVideo ? "Test" : "Normal");
}

// Dispatches on the event name given by the pressed button; an unknown name changes nothing.
void TesmerSDK_BuriedPointInfoPanel::ButtonClick(const std::string& eveName) {
  if (eveName == "close") {
    // The shortcut is brought back before the panel is destroyed, since it is the quick way to
    // open the panel again.
    if (auto* manager = TesmerSDK_BuriedPointInfoManager::instance())
      manager->BaseCloseOrShowBuriedPointInfoPanel(false);
    node()->destroy();
  } else if (eveName == "changeTestVideoStatue") {
    TesmerSDK_GlobalValue::isTestVideo = !TesmerSDK_GlobalValue::isTestVideo;
    showVideoTestStatue();
  } else if (eveName == "cancelAll") {
    TesmerSDK_StorageMgr::GetInstance()->DelateKey();
  } else if (eveName == "addCoin") {
    // Text that is not a whole number, such as "12.5" or an empty field, adds nothing.
    if (auto amount = wholeNumber(edi_AddGoldVal->text())) TesmerSDK_CoinData::AddCoin(*amount, 0);
  }
}

// ---------------------------------------------------------------- a row

void TesmerSDK_BuriedPointInfoItem::bind(eng::Fields& fields) {
  fields.ref("btn_cancel", btn_cancel, eng::Required);
  fields.ref("btn_fixed", btn_fixed, eng::Required);
  fields.ref("edi_val", edi_val, eng::Required);
  fields.ref("tog_check", tog_check, eng::Required);
  fields.ref("scrollView", scrollView, eng::Required);
  fields.ref("scrollView_content", scrollView_content, eng::Required);
  fields.ref("lab_scrollView", lab_scrollView, eng::Required);
  fields.ref("lab_keyName", lab_keyName, eng::Required);
}

void TesmerSDK_BuriedPointInfoItem::awake() {
  btn_cancel->onClick.addListener([this] { TesmerSDK_StorageMgr::GetInstance()->DelateKey(keyName); }, this);
  btn_fixed->onClick.addListener(
      [this] {
        // Copied first: the write rebuilds the list, and this row with it.
        std::string key = keyName;
        std::string text = edi_val->text();
        TesmerSDK_StorageMgr::GetInstance()->FixedKey(key, text);
        // Set with notification, so that showReadOnly swaps the input field for the plain text
        // view.
        tog_check->setIsOn(true);
      },
      this);
  tog_check->onValueChanged.addListener([this](bool isOn) { showReadOnly(isOn); }, this);
  // Applied once by hand, because the listener runs only on a change and the toggle's initial
  // state would otherwise not show.
  showReadOnly(tog_check->isOn());
}

void TesmerSDK_BuriedPointInfoItem::showReadOnly(bool readOnly) {
  scrollView->setActive(readOnly);
  edi_val->node()->setActive(!readOnly);
}

// Called again whenever the list is rebuilt, since a pooled row may now stand for another key. The
// buttons act on keyName, so it must change together with the displayed text; text typed but not
// yet stored is overwritten.
void TesmerSDK_BuriedPointInfoItem::InitInfo(const std::string& key, const std::string& typeName) {
  keyName = key;
  lab_keyName->setText(key);
  setTxtVal(TesmerSDK_StorageMgr::GetInstance()->GetValInBuriedPointInfo(typeName, key));
}

void TesmerSDK_BuriedPointInfoItem::setTxtVal(const std::string& txt) {
  edi_val->setText(txt);
  lab_scrollView->setText(txt);
  // The height is taken after the new text is set, so that the scroll area fits this value and not
  // the previous one.
  TesmerSDK_OtherTool::setHOrW(scrollView_content.get(), lab_scrollView->preferredHeight());
}
