#pragma once

#include <cstdint>
#include <string>

// The age-rating notice behind the age icon: what the game is and how minors may play it.
class TesmerSDK_AgeNotice {
 public:
  static constexpr const char* kEnglishTitle = "Age Reminder";
  static constexpr const char* kChineseTitle = "适龄提示";

  // The notice for players of `age` years and above, in Chinese or in English.
  static std::string Text(int32_t age, bool chinese);
};
