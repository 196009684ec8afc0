#pragma once

#include <cstdint>
#include <string>

// The age-rating notice behind the age icon: what the game is and how minors may play it. Its
// title is the SDK text "tesmer_age_title".
class TesmerSDK_AgeNotice {
 public:
  // The notice for players of `age` years and above, in Chinese or in English.
  static std::string Text(int32_t age, bool chinese);
};
