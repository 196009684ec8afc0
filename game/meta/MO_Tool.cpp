/*
 * Carries out the toolbox as short static calls: sounds, adverts, storage and haptics go to the
 * SDK and the platform, preferences and resources to services of the current world, and formats,
 * rounding and coordinates are worked out here. It keeps no state of its own; the vibration
 * settings and the language are read at the time of each call. Work that ends later, such as a
 * video or a number roll, holds an owner link or a weak reference to notice that its target has
 * gone.
 */
#include "game/meta/MO_Tool.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/OwnerLink.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/Prefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/meta/G1_Pondro_CoinAnima.h"
#include "game/meta/G1_Pondro_UIGray.h"
#include "game/meta/G1_Pondro_i18nMgr.h"
#include "sdk/framework/TesmerSDKTimer.h"
#include "sdk/framework/TesmerSDK_AudioMgr.h"
#include "sdk/framework/TesmerSDK_CommonSimpleTool.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "sdk/framework/TesmerSDK_PoolMgr.h"
#include "sdk/framework/TesmerSDK_StorageMgr.h"
#include "sdk/framework/TesmerSDK_TimeTool.h"
#include "sdk/services/TesmerSDKManager.h"
#include "sdk/services/TesmerSDK_AndroidUtil.h"

namespace {

constexpr int32_t kSecondsPerMinute = 60;
constexpr int32_t kSecondsPerHour = 3600;
constexpr int32_t kSecondsPerDay = 86400;
constexpr float kDoubleVibrationGap = 0.12f;

// Fetched on each call rather than kept, so it follows a change of the current world.
eng::Prefs& prefs() { return eng::World::current().service<eng::Prefs>(); }

// Any other code, and also a language not chosen yet, gets the English wording.
bool chinese() { return G1_Pondro_i18nMgr::language == "zh"; }

// 7 gives "07" and 12 stays "12". Callers pass numbers from 0 up; a negative one would get the
// zero before its sign.
std::string twoDigits(int32_t number) { return (number < 10 ? "0" : "") + std::to_string(number); }

// Casting a NaN or an out-of-range double to an integer is undefined in C++. NaN is caught first
// because clamping does not remove it; the rest saturates, so 3e9 gives 2147483647. A double holds
// both ends exactly, a float not the upper one.
int32_t toInt32(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kLowest = std::numeric_limits<int32_t>::min();
  constexpr double kHighest = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::clamp(value, kLowest, kHighest));
}

// On when nothing is stored. The key is read with the prefix switch off, so it has to be written
// the same way.
bool vibrationOn() { return MO_Tool::GetBool(TesmerSDK_GlobalValue::VibrateSwitch, true, false); }

void impact(eng::HapticStrength strength) { eng::Platform::vibrate(strength); }

// Applies `visit` to `node` and then, depth first in child order, to every node below it.
template <class Visit>
void forEachInTree(eng::Node& node, const Visit& visit) {
  // The visit should leave the child lists alone, as they are being walked.
  visit(node);
  for (const auto& child : node.children()) forEachInTree(*child, visit);
}

// One log line of the texts, each followed by a blank.
void logWords(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) line += word + " ";
  eng::Log::debug(line);
}

}  // namespace

TesmerSDK_AudioMgr& MO_Tool::audioMgr() { return *TesmerSDK_AudioMgr::GetInstance(); }

TesmerSDK_PoolMgr& MO_Tool::pool() { return *TesmerSDK_PoolMgr::GetInstance(); }

TesmerSDK_StorageMgr& MO_Tool::storage() { return *TesmerSDK_StorageMgr::GetInstance(); }

void MO_Tool::playEffect(const std::string& str) { audioMgr().PlayAudio(str); }

void MO_Tool::stopEffect(const std::string& str) { audioMgr().StopAudio(str); }

void MO_Tool::showSpotByPause() { TesmerSDKManager::GetInstance()->showSpotByPause(); }

void MO_Tool::showSpotByEnd() { TesmerSDKManager::GetInstance()->showSpotByFinish(); }

void MO_Tool::showSpotByOther() { TesmerSDK_AndroidUtil::showSpotOther(); }

void MO_Tool::showBanner() { TesmerSDK_AndroidUtil::callAndroid(TesmerSDK_AndroidUtil::ACTION_BANNER_SHOW); }

// Past the facade: the host alone receives it, whichever platform object serves.
void MO_Tool::eventGameDot(const std::string& key) { TesmerSDK_AndroidUtil::CustomEventDot(key); }

bool MO_Tool::hasVideo() { return TesmerSDK_AndroidUtil::getBoolValue(TesmerSDK_AndroidUtil::isOpenVideo, true); }

void MO_Tool::lookVideo(std::function<void()> success, std::function<void()> fail, const eng::Object* owner) {
  TesmerSDKManager& sdk = *TesmerSDKManager::GetInstance();
  // With no platform name, `success` runs inside this call, before lookVideo() returns, so a
  // caller must have its state ready beforehand.
  if (sdk.platformString.empty()) {
    if (success) success();
    return;
  }
  eng::OwnerLink link(owner);
  auto watched = [success = std::move(success), link] {
    // The reward is dropped with its owner, because `success` may reach into the destroyed object.
    if (link.lost()) {
      eng::Log::debug("MO_Tool: a video was watched after the panel that asked for it had gone; nothing to give");
      return;
    }
    if (success) success();
    eng::Log::debug("------tool video call:success");
  };
  auto missed = [fail = std::move(fail), link] {
    // The toast does not touch the owner, so it shows even when the panel has gone; only `fail`
    // depends on the link.
    TesmerSDK_CommonSimpleTool::ShowToast(chinese() ? "暂无视频" : "No video");
    eng::Log::debug("-------tool video call:fail");
    if (fail && !link.lost()) fail();
  };
  sdk.showRewardVideo(std::move(watched), std::move(missed));
}

void MO_Tool::flyCoin(eng::Node* from, eng::Node* to, std::function<void(float)> step, std::function<void(float)> call,
                      const eng::Object* owner) {
  // Without a persistent flight object nothing flies, and neither `step` nor `call` is run.
  if (G1_Pondro_CoinAnima* flight = G1_Pondro_CoinAnima::persistent()) {
    flight->playAnimaCall(from, to, std::move(step), std::move(call), owner);
  }
}

std::string MO_Tool::getTodayDate() {
  TesmerSDK_TimeTool::DateTime now = TesmerSDK_TimeTool::NormalizeTimpstamp(TesmerSDK_TimeTool::GetTimeStamp());
  // The padding gives each day one spelling, "2024-03-05" and not "2024-3-5", so the texts can be
  // compared directly.
  return std::to_string(now.year) + "-" + twoDigits(now.month) + "-" + twoDigits(now.day);
}

// Stops at 2147483647, which Unix time reaches in January 2038, instead of wrapping to a negative
// number.
int32_t MO_Tool::getCurSecond() { return toInt32(static_cast<double>(TesmerSDK_TimeTool::GetTimeStamp())); }

std::string MO_Tool::formatTime(int32_t time) {
  time = std::max(time, 0);  // a clock run past its end reads 0:00, not "0:0-5"
  // Whole hours are taken out and not shown: 7384 / 60 = 123, less 2 × 60, leaves 3, and 7384 % 60
  // = 4, so the text is "3:04".
  int32_t minutes = time / kSecondsPerMinute - (time / kSecondsPerHour) * kSecondsPerMinute;
  int32_t seconds = time % kSecondsPerMinute;
  return std::to_string(minutes) + ":" + twoDigits(seconds);
}

std::string MO_Tool::formatSecond(int32_t s) {
  if (s <= 0) return "0:00";
  if (s < kSecondsPerMinute) return twoDigits(s) + "s";
  // The inner % 60 takes the hours out of the minutes: for 3725, 62 % 60 = 2 gives "02:05", and
  // the last line puts the hour in front, "1:02:05".
  const std::string minutesAndSeconds =
      twoDigits(s / kSecondsPerMinute % kSecondsPerMinute) + ":" + twoDigits(s % kSecondsPerMinute);
  if (s < kSecondsPerHour) return minutesAndSeconds;
  return std::to_string(s / kSecondsPerHour) + ":" + minutesAndSeconds;
}

// The tests go from the shortest range up, so each branch can count on the smaller times having
// returned already.
std::string MO_Tool::formatSecondToDay(int32_t s) {
  if (s <= 0) return "0:00";
  if (s < kSecondsPerMinute) return "00:" + twoDigits(s);
  if (s < kSecondsPerHour) return twoDigits(s / kSecondsPerMinute) + ":" + twoDigits(s % kSecondsPerMinute);
  // The bound is inclusive: 86400 still reads "24h 00m", and 86401 is the first to read "1day 0h".
  if (s <= kSecondsPerDay) {
    const std::string hours = std::to_string(s / kSecondsPerHour);
    const std::string minutes = twoDigits(s % kSecondsPerHour / kSecondsPerMinute);
    return chinese() ? hours + "时" + minutes + "分" : hours + "h " + minutes + "m";
  }
  const int32_t days = s / kSecondsPerDay;
  // Hours left after the whole days, with the minutes dropped: 100000 - 86400 = 13600, and 13600 /
  // 3600 = 3, so "1day 3h".
  const std::string hours = std::to_string((s - days * kSecondsPerDay) / kSecondsPerHour);
  return chinese() ? std::to_string(days) + "天" + hours + "小时" : std::to_string(days) + "day " + hours + "h";
}

float MO_Tool::ran() { return static_cast<float>(eng::Random::value()); }

// Rounds towards minus infinity: -1.5 gives -2, where a plain cast would give -1.
int32_t MO_Tool::floor(float num) { return toInt32(std::floor(double(num))); }

int32_t MO_Tool::cerl(float num) { return toInt32(std::ceil(double(num))); }

// nearbyint() follows the current rounding mode, by default halves to even; std::round() would
// turn 2.5 into 3.
int32_t MO_Tool::round(float num) { return toInt32(std::nearbyint(double(num))); }

eng::Tween MO_Tool::scrollNum(eng::Text* text, float form, float to, std::function<void()> call,
                              std::function<void(int32_t)> stepCall, float time, const eng::Object* owner) {
  // Weak, because with a separate owner the roll can outlive the text; the frames after that write
  // nothing.
  eng::Weak<eng::Text> label = text;
  auto show = [label, stepCall = std::move(stepCall)](float value) {
    // Rounding down lets a rising roll reach its last number at the very end, while a falling one
    // leaves its first at once: 9.9 shows as 9.
    int32_t rolled = MO_Tool::floor(value);
    if (stepCall) {
      stepCall(rolled);
    } else if (eng::Text* shown = label.get()) {
      shown->setText(std::to_string(rolled));
    }
  };
  eng::Tween roll = eng::Tweens::current().value(form, to, time, std::move(show)).setOwner(owner ? owner : text);
  if (call) roll.onComplete(std::move(call));
  return roll;
}

void MO_Tool::setActive(eng::Node* nd, bool active) {
  if (!nd) return;
  auto* group = nd->getComponent<eng::CanvasGroup>();
  if (!group) group = &nd->addComponent<eng::CanvasGroup>();
  group->setAlpha(active ? 1 : 0);
  // Alpha alone would leave an unseen node catching touches, so both change together.
  group->setBlocksRaycasts(active);
}

void MO_Tool::darkUI(eng::Node* ui, bool dark) {
  if (!ui) return;
  // The flags are set outright, with no memory of earlier ones: `dark` false also enables a button
  // that was disabled for another reason.
  forEachInTree(*ui, [dark](eng::Node& node) {
    if (auto* button = node.getComponent<eng::Button>()) button->setEnabled(!dark);
    if (auto* gray = node.getComponent<G1_Pondro_UIGray>()) gray->setEnabled(dark);
  });
}

std::shared_ptr<eng::Sprite> MO_Tool::setSpriteImage(const std::string& path, eng::Image* img) {
  auto sprite = eng::World::current().service<eng::Resources>().load<eng::Sprite>(path);
  if (sprite && img) {
    // The sprite goes in before the size is set, since the native size is that of the sprite the
    // image holds.
    img->setSprite(sprite);
    img->setNativeSize();
  }
  return sprite;
}

std::vector<eng::Node*> MO_Tool::getChildsByName(const eng::Node* parent, const std::string& child) {
  std::vector<eng::Node*> found;
  if (!parent) return found;
  for (const auto& node : parent->children()) {
    // A case-sensitive substring test: "item" finds "item1" and "bigitem" but not "Item", and an
    // empty `child` matches every node. The pointers handed out do not own the nodes.
    if (node->name().find(child) != std::string::npos) found.push_back(node.get());
  }
  return found;
}

eng::Vec3 MO_Tool::relativeOtherPo(const eng::Node* goal, const eng::Node* self, eng::Vec3 po) {
  if (!goal || !self) return po;
  // The point goes from the space of `goal` to world space, then into that of the parent. The
  // const_cast serves the RectTransform constructor; the node is only read through it.
  eng::Vec2 world = eng::RectTransform(const_cast<eng::Node&>(*goal)).localToWorld(po.xy());
  eng::Node* parent = self->parent();
  // A node without a parent stands in world space, so the world point is already the answer.
  std::optional<eng::Vec2> local = parent ? eng::RectTransform(*parent).worldToLocal(world) : world;
  if (!local) return po;
  return {local->x, local->y, po.z};
}

eng::Vec3 MO_Tool::converToScreenPo(eng::Vec3 pos) {
  eng::Vec2 screen = eng::Screen::size();
  // On a 1080 × 1920 screen, (540, 960) becomes (0, 0) and (0, 0) becomes (-540, -960).
  return {pos.x - screen.x / 2, pos.y - screen.y / 2, pos.z};
}

void MO_Tool::vibrateAuto() {
  switch (storage().GetInt(VIBRATE_LEVEL_KEY, 1, false)) {
    case 1:
      impact(eng::HapticStrength::Medium);
      break;
    case 2:
      impact(eng::HapticStrength::Light);
      break;
    case 3:
      impact(eng::HapticStrength::Heavy);
      break;
    // Level 0 and any value not listed play nothing.
    default:
      break;
  }
}

void MO_Tool::vibrate() {
  if (vibrationOn()) impact(eng::HapticStrength::Light);
}

void MO_Tool::vibrateMedium() {
  if (vibrationOn()) impact(eng::HapticStrength::Medium);
}

void MO_Tool::vibrateHeavy() {
  if (vibrationOn()) impact(eng::HapticStrength::Heavy);
}

void MO_Tool::vibrateDouble() {
  if (!vibrationOn()) return;
  impact(eng::HapticStrength::Light);
  // The switch was tested before the first impulse, so turning vibration off during the gap does
  // not stop this one. The lambda captures nothing and depends on no object's lifetime.
  TesmerSDKTimer::Once(kDoubleVibrationGap, [] { impact(eng::HapticStrength::Heavy); });
}

bool MO_Tool::GetBool(const std::string& key, bool val, bool fix) { return storage().GetBool(key, val, fix); }

void MO_Tool::SetBool(const std::string& key, bool val, bool fix) { storage().SetBool(key, val, fix); }

void MO_Tool::SetString(const std::string& key, const std::string& val) { prefs().setString(key, val); }

std::string MO_Tool::GetString(const std::string& key, const std::string& defaultVal) {
  std::string stored = prefs().getString(key);
  // A stored empty text cannot be told from an absent one here, so writing "" works like clearing
  // the key.
  return stored.empty() ? defaultVal : stored;
}

void console::str(std::initializer_list<std::string> args) { logWords(args); }

void console::num(std::initializer_list<float> args) {
  std::vector<std::string> words;
  for (float number : args) words.push_back(tesmer_detail::decimalText(number));
  logWords(words);
}

void console::obj(std::initializer_list<nlohmann::ordered_json> args) {
  std::vector<std::string> words;
  for (const auto& object : args) {
    // An indent of -1 keeps the JSON on one line. The replace handler swaps invalid UTF-8 for a
    // substitute character, where the default one would throw from a mere log call.
    words.push_back(object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  }
  logWords(words);
}
