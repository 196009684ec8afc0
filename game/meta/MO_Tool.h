#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"

namespace eng {
class Image;
class Node;
class Object;
class Sprite;
class Text;
}  // namespace eng

class TesmerSDK_AudioMgr;
class TesmerSDK_PoolMgr;
class TesmerSDK_StorageMgr;

// The game's toolbox: short-hands for the SDK's sound, storage and pool services, today's date
// as the daily rules compare it, the time formats of the labels, the number roll of every
// counting label, haptic feedback by level, and small UI and maths helpers. All static, main
// thread only.
class MO_Tool {
 public:
  // The stored vibration level: 0 off, 1 medium, 2 light, 3 heavy (1 when absent).
  static constexpr const char* VIBRATE_LEVEL_KEY = "Key_Vibrate_Force";

  // --- the services the toolkit goes through (those of the current world)
  static TesmerSDK_AudioMgr& audioMgr();
  static TesmerSDK_PoolMgr& pool();
  static TesmerSDK_StorageMgr& storage();

  // --- sounds
  // Plays the named sound or music of the sound table.
  static void playEffect(const std::string& str);
  static void stopEffect(const std::string& str);

  // --- adverts, videos and analytics, through the SDK's facade and its Android bridge
  static void showSpotByPause();
  static void showSpotByEnd();
  static void showSpotByOther();
  static void showBanner();
  // A custom analytics event, straight to the host application (none answers on the desktop).
  static void eventGameDot(const std::string& key);
  // The host offers rewarded videos ("isOpenVideo"); true without a host.
  static bool hasVideo();
  // A rewarded video: `success` once it has been watched; otherwise the toast "暂无视频" / "No
  // video" and `fail`, if given. Without a platform (no channel) `success` runs at once. The
  // answer comes in a later frame; with an `owner`, the object the actions reach into, neither
  // runs once it is destroyed.
  static void lookVideo(std::function<void()> success, std::function<void()> fail = nullptr,
                        const eng::Object* owner = nullptr);

  // --- coins
  // The game's coin flight from node `from` to node `to` (G1_Pondro_CoinAnima). `step` hears of
  // each coin that arrives and `call` of the last, with the number arrived; with an `owner`,
  // neither is called once it is destroyed.
  static void flyCoin(eng::Node* from, eng::Node* to, std::function<void(float)> step, std::function<void(float)> call,
                      const eng::Object* owner = nullptr);
  static void checkUtil() {}

  // --- dates and formats
  // The local date now, "yyyy-MM-dd": the one text every daily rule of the game compares.
  static std::string getTodayDate();
  // Unix time now, in seconds (UTC).
  static int32_t getCurSecond();
  // Minutes within the hour and seconds: 600 → "10:00", 59 → "0:59", 3725 → "2:05"; a negative
  // time reads "0:00".
  static std::string formatTime(int32_t time);
  // 7 → "07s", 60 → "01:00", 3600 → "1:00:00"; 0 and below → "0:00".
  static std::string formatSecond(int32_t s);
  // Up to days, in the current language: 59 → "00:59", 3600 → "1h 00m" / "1时00分",
  // 90000 → "1day 1h" / "1天1小时"; 0 and below → "0:00".
  static std::string formatSecondToDay(int32_t s);

  // --- numbers and randomness (the game's random stream)
  // Uniform in [0, 1).
  static float ran();
  // To a 32-bit integer, rounded down, up, or to the nearest (halves to the even one: 2.5 → 2,
  // 3.5 → 4). Values beyond the 32-bit range give its ends; not-a-number gives 0.
  static int32_t floor(float num);
  static int32_t cerl(float num);
  static int32_t round(float num);
  // A new list of the same elements in random order: each element in turn goes to a uniformly
  // random place among those the new list has so far.
  template <class T>
  static std::vector<T> RandomSortList(const std::vector<T>& list);

  // --- UI
  // Rolls a number from `form` to `to` over `time` seconds: every frame the rolled value, rounded
  // down, goes to `stepCall` when given, else into `text`; `call` runs once at the end. The roll
  // ends quietly once `owner` (or, without one, `text`) is destroyed. Kill the returned tween to
  // stop it.
  static eng::Tween scrollNum(eng::Text* text, float form, float to, std::function<void()> call = nullptr,
                              std::function<void(int32_t)> stepCall = nullptr, float time = 0.3f,
                              const eng::Object* owner = nullptr);
  // Shows or hides `nd` through its CanvasGroup (added when missing), the node staying active:
  // a hidden node is transparent and lets touches through.
  static void setActive(eng::Node* nd, bool active);
  // Greys a part of the UI out, or back in: on `ui` and every node below it, buttons are
  // disabled while dark and G1_Pondro_UIGray effects enabled, and the other way round.
  static void darkUI(eng::Node* ui, bool dark);
  // The picture at the resource path `path`; given an image, also shows it there at its pixel
  // size. Null when there is no picture (the image is then left as it is).
  static std::shared_ptr<eng::Sprite> setSpriteImage(const std::string& path, eng::Image* img = nullptr);
  // The direct children of `parent`, in order, whose names contain `child`.
  static std::vector<eng::Node*> getChildsByName(const eng::Node* parent, const std::string& child);
  // The point `po` of `goal`'s space, in the space of `self`'s parent: where to put `self` to
  // stand on it. A point that cannot be mapped (a scale of 0 on the way) gives `po` itself.
  static eng::Vec3 relativeOtherPo(const eng::Node* goal, const eng::Node* self, eng::Vec3 po);
  // A world position as screen pixels from the screen's centre (z kept). World space is the
  // screen's pixel space, so this only moves the origin to the centre.
  static eng::Vec3 converToScreenPo(eng::Vec3 pos);

  // --- haptics. vibrateAuto plays the stored level's strength whatever "Key_Vibrate" says; the
  // others play nothing while "Key_Vibrate" is off.
  static void vibrateAuto();
  static void vibrate();
  static void vibrateMedium();
  static void vibrateHeavy();
  // A light impulse now and a heavy one 0.12 s later.
  static void vibrateDouble();

  // --- storage short-hands
  // Booleans through the storage manager, `fix` being its prefix switch.
  static bool GetBool(const std::string& key, bool val, bool fix);
  static void SetBool(const std::string& key, bool val, bool fix);
  // Text straight in the preference store: no prefix, no key index, no change events. The read
  // gives `defaultVal` for an absent or empty text.
  static void SetString(const std::string& key, const std::string& val);
  static std::string GetString(const std::string& key, const std::string& defaultVal);
};

// Three logging short-hands: one log line of the arguments, each followed by a blank.
class console {
 public:
  static void str(std::initializer_list<std::string> args);
  static void num(std::initializer_list<float> args);
  // Each argument as its JSON text.
  static void obj(std::initializer_list<nlohmann::ordered_json> args);
};

template <class T>
std::vector<T> MO_Tool::RandomSortList(const std::vector<T>& list) {
  std::vector<T> shuffled;
  shuffled.reserve(list.size());
  for (const T& element : list) {
    auto place = static_cast<std::ptrdiff_t>(eng::Random::range(0, static_cast<int>(shuffled.size()) + 1));
    shuffled.insert(shuffled.begin() + place, element);
  }
  return shuffled;
}
