#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/CommandHandler.h"

namespace eng {
class Button;
class InputField;
class Node;
class Text;
class Toggle;
}  // namespace eng

// The tracking inspector, a hidden panel for testers: fifteen separate touches in the top-left
// corner of the screen, each within `stayTime` of the first, open a panel that lists the stored
// keys with their values and lets the tester edit or delete each, erase the store, add coins,
// switch rewarded videos into test mode and put shortcut buttons on screen.
//
// The gesture detector and the shortcut buttons, on the SDK's persistent canvas.
class TesmerSDK_BuriedPointInfoManager : public eng::Component {
 public:
  static constexpr const char* kPanelTemplate = "/prefab/layer/BuriedPointInfoPanel";
  static constexpr float kCorner = 200;  // pixels from the left and from the top edge

  static TesmerSDK_BuriedPointInfoManager* instance() { return instance_.get(); }

  void ShowBuriedPointInfoPanel();
  // Hides the shortcut button while a panel is open (true) and shows it again (false).
  void BaseCloseOrShowBuriedPointInfoPanel(bool isShow);
  void ShowBuriedPointBtn(bool isShow);
  void ShowLogBtn(bool isShow);
  // The log panel is not part of this inspector.
  void ShowLogInfoPanel() {}
  void touchTimesAdd();

  eng::Weak<eng::Node> showBuriedPointInfoBtnObj;
  eng::Weak<eng::Node> showLogBtnObj;
  bool isTouch = false;
  float time = 0;
  float stayTime = 2.5f;
  bool IsStartTimeIn = false;
  int touchTimes = 0;
  int touchTargetTimes = 15;

 protected:
  void awake() override;
  void update(float deltaTime) override;
  // Touches wake the loop themselves; between them only a started gesture's time limit is due.
  double nextFrameIn(const eng::Time& frameTime) const override;
  void onDestroy() override;

 private:
  void resetGesture();
  bool qualifyingTouch() const;
  // A text button under this node at `position`, sized to its text.
  eng::Node* shortcut(const std::string& name, const std::string& label, eng::Vec2 position);
  eng::Vec2 canvasSize() const;

  static inline eng::Weak<TesmerSDK_BuriedPointInfoManager> instance_;
};

// The panel (template "prefab/layer/BuriedPointInfoPanel"): the list of keys, kept up to date on
// every storage change, and the testers' switches.
class TesmerSDK_BuriedPointInfoPanel : public eng::Component, public eng::CommandHandler {
 public:
  static constexpr const char* kKeyFilter = "config/buriedPointInfoKeys";
  static constexpr float kRowHeight = 138;

  static TesmerSDK_BuriedPointInfoPanel* instance() { return instance_.get(); }

  // Rebuilds the list from the key index. It reads the values without any typed read, so it
  // raises no storage change of its own.
  void ShowStorageInfo();
  // "close", "changeTestVideoStatue", "cancelAll", "addCoin".
  void ButtonClick(const std::string& eveName);
  void btnCall(const std::string& type) override { ButtonClick(type); }
  void bind(eng::Fields& fields) override;

  eng::Weak<eng::Node> itemPre;
  eng::Weak<eng::Node> itemPa;
  eng::Weak<eng::InputField> edi_AddGoldVal;
  eng::Weak<eng::Toggle> tog_ShowBtn;
  eng::Weak<eng::Toggle> tog_ShowLogBtn;
  eng::Weak<eng::Toggle> tog_isShowAllKeyBtn;
  eng::Weak<eng::Text> lab_videoTestStatue;
  std::vector<std::string> includeKeys;

 protected:
  void awake() override;
  void onDestroy() override;

 private:
  void readKeyFilter();
  void showVideoTestStatue();

  static inline eng::Weak<TesmerSDK_BuriedPointInfoPanel> instance_;
};

// One row of the list: a key, its value as text, and its edit, save and delete controls.
class TesmerSDK_BuriedPointInfoItem : public eng::Component {
 public:
  void InitInfo(const std::string& keyName, const std::string& typeName);
  void setTxtVal(const std::string& txt);
  void bind(eng::Fields& fields) override;

  eng::Weak<eng::Button> btn_cancel;
  eng::Weak<eng::Button> btn_fixed;
  eng::Weak<eng::InputField> edi_val;
  eng::Weak<eng::Toggle> tog_check;
  eng::Weak<eng::Node> scrollView;
  eng::Weak<eng::Node> scrollView_content;
  eng::Weak<eng::Text> lab_scrollView;
  eng::Weak<eng::Text> lab_keyName;
  std::string keyName;

 protected:
  void awake() override;

 private:
  void showReadOnly(bool readOnly);
};
