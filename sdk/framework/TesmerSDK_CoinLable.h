#pragma once

#include "engine/core/Component.h"

namespace eng {
class Text;
}

// A label that shows the SDK's copy of the coin balance and follows "ON_COIN_CHANGE". When it
// starts it raises the event once, so that every coin label shows the current value.
class TesmerSDK_CoinLable : public eng::Component {
 public:
  eng::Weak<eng::Text> txt;

  void bind(eng::Fields& fields) override;

 protected:
  void start() override;
  void onDestroy() override;

 private:
  void refresh();
};
