#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CommandHandler.h"
#include "sdk/framework/TesmerSDK_Action.h"

namespace eng {
class Text;
}  // namespace eng

// The coin balance of a top bar: its label follows every change ("updateCoin"), rolling to the
// new value and, when the balance drops, floating the amount spent ("-300") up and away. The
// plus button (command "add") opens the store page.
class G1_Pondro_CoinItem : public eng::Component, public eng::CommandHandler {
 public:
  static constexpr const char* kStorePage = "storePage";

  eng::Weak<eng::Text> numLab;                     // the balance; its template text is a number ("0")
  eng::Weak<eng::Node> addBtn;                     // the plus button
  std::optional<TesmerSDK_Action<bool>> litenFun;  // the "updateCoin" listener, while registered

  // Shows the balance: rolled there over 0.3 s from what the label shows when `anima`, at once
  // otherwise; a drop floats its amount.
  void updateLab(bool anima);
  // The plus button: a click sound, a pulse, and the store page over the canvas.
  void addClickCall();
  // The floating "-num" over the widget.
  void showCoinAnima(int32_t num);

  void btnCall(const std::string& type) override;
  void bind(eng::Fields& fields) override;

 protected:
  void start() override;
  void onDestroy() override;

 private:
  eng::Tween roll_;
  eng::Vec3 addBtnScale_{1, 1, 1};
};
