/*
 * Checks a static call against a table of method names and argument kinds, then turns it into a
 * settings lookup, a log line or a call on the StandIns component. install() hands a DevHost to
 * the world's HostBridge, through which the component later posts its video answers. The component
 * is made when an advert is first needed and copies its durations and outcome from settings_ at
 * that moment. The count of rewarded videos is kept here, and its current value travels with the
 * video as its number.
 */
#include "tools/devhost/DevHost.h"

#include <map>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "tools/devhost/StandIns.h"

namespace devhost {
namespace {

constexpr const char* kHostClass = "com.util.JsUtil";

// These numbers are compared with HostValue::index(), so they must follow the order of its
// alternatives; otherwise well-formed calls would be refused.
enum Kind : size_t { Bool = 1, Int = 2, Float = 3, Text = 4 };  // as the HostValue alternatives

// The methods of the host class with the kinds of their arguments.
const std::map<std::string, std::vector<size_t>, std::less<>>& methods() {
  // The list must match in length and in kind, with no conversion: showNativeView called with an
  // Int instead of a Float is refused. std::less<> lets find() take a string_view without building
  // a string.
  static const std::map<std::string, std::vector<size_t>, std::less<>> kMethods = {
      {"getStringValue", {Text}},
      {"getValue2", {Text}},
      {"getBooleanValue", {Text}},
      {"getIngterValue", {Text}},
      {"getHeader", {}},
      {"callAndroid", {Int}},
      {"callPay", {Int}},
      {"showPauseAd", {Bool, Float}},
      {"showResultAd", {Bool, Float}},
      {"showOtherSpotsAd", {Text}},
      {"gameEvent", {Text}},
      {"callLevel", {Text, Int, Int}},
      {"showNativeView", {Float}},
      {"closeNativeView", {}},
      {"Vibrate", {Int}},
  };
  return kMethods;
}

std::string signature(std::string_view method, const std::vector<eng::HostValue>& args) {
  std::string text = std::string(method) + "(";
  for (size_t i = 0; i < args.size(); ++i) text += (i ? ", " : "") + std::string(eng::hostValueKind(args[i]));
  return text + ")";
}

const char* levelAction(int32_t action) {
  switch (action) {
    case 0:
      return "start";
    case 1:
      return "finish";
    case 2:
      return "fail";
    default:
      return "action";
  }
}

}  // namespace

DevHost::DevHost(DevHostSettings settings) : settings_(std::move(settings)) {}

DevHost::~DevHost() = default;

// Callers use the result at once, which relies on awake() having built the nodes by the time
// addComponent returns. When standIns_ no longer yields a component, a new node is made with no
// advert showing.
StandIns& DevHost::standIns() {
  if (auto* existing = standIns_.get()) return *existing;
  eng::Node* node = eng::World::current().createNode("DevHost");
  node->dontDestroyOnLoad();
  auto& made = node->addComponent<StandIns>(settings_);
  standIns_ = &made;
  return made;
}

eng::HostValue DevHost::callStatic(std::string_view className, std::string_view method,
                                   const std::vector<eng::HostValue>& args) {
  auto known = methods().find(method);
  // The test against end() comes before known->second is read, and the sizes are compared before
  // the loop indexes both lists.
  bool matches = className == kHostClass && known != methods().end() && known->second.size() == args.size();
  for (size_t i = 0; matches && i < args.size(); ++i) matches = args[i].index() == known->second[i];
  // A method listed in missingMethods fails with the same error as an unknown one, before anything
  // is logged or shown.
  if (!matches || settings_.missingMethods.count(std::string(method))) {
    throw std::runtime_error(std::string(className) + " has no method " + signature(method, args));
  }
  auto text = [&args](size_t i) { return std::get<std::string>(args[i]); };
  auto number = [&args](size_t i) { return std::get<int32_t>(args[i]); };
  // This has to come before the prefix test below: getHeader has no arguments, so text(0) would
  // read past the end of args.
  if (method == "getHeader") return value("getStringValue", "header");
  if (method.starts_with("get")) return value(method, text(0));
  if (method == "callAndroid") {
    callAndroid(number(0));
  } else if (method == "callPay") {
    // The count goes up before use, so the first video is number 1; StandIns keeps 0 for "none
    // playing".
    eng::Log::debug("devhost: rewarded video " + std::to_string(++videos_) + " requested");
    standIns().playVideo(videos_);
  } else if (method == "showPauseAd" || method == "showResultAd") {
    standIns().showInterstitial(method == "showPauseAd" ? "pause" : "result");
  } else if (method == "showOtherSpotsAd") {
    standIns().showInterstitial(text(0));
  } else if (method == "gameEvent") {
    eng::Log::debug("devhost: event " + text(0));
  } else if (method == "callLevel") {
    eng::Log::debug("devhost: " + text(0) + " " + std::to_string(number(1)) + " " + levelAction(number(2)));
  } else if (method == "Vibrate") {
    eng::Log::debug("devhost: vibrate " + std::to_string(number(0)) + " ms");
  } else {
    eng::Log::debug("devhost: " + std::string(method));  // the native advert view
  }
  return {};
}

// Numbers and booleans convert into each other, but texts do not: a stored 5 reads as true through
// getBooleanValue, while a stored "7" reads as -1 through getIngterValue. The two names tested
// here have branches of their own; getValue2 and getIngterValue share the integer read at the end.
eng::HostValue DevHost::value(std::string_view method, const std::string& key) {
  auto found = settings_.values.find(key);
  const eng::HostValue* stored = found == settings_.values.end() ? nullptr : &found->second;
  if (method == "getStringValue") {
    auto* read = stored ? std::get_if<std::string>(stored) : nullptr;
    return read ? *read : std::string();
  }
  if (method == "getBooleanValue") {
    if (auto* flag = stored ? std::get_if<bool>(stored) : nullptr) return *flag;
    if (auto* whole = stored ? std::get_if<int32_t>(stored) : nullptr) return *whole != 0;
    return false;
  }
  if (auto* whole = stored ? std::get_if<int32_t>(stored) : nullptr) return *whole;
  if (auto* flag = stored ? std::get_if<bool>(stored) : nullptr) return int32_t{*flag ? 1 : 0};
  return int32_t{-1};
}

void DevHost::callAndroid(int32_t actionCode) {
  constexpr int32_t kBannerShow = 2102, kBannerHide = 2103, kRate = 1201;
  if (actionCode == kBannerShow || actionCode == kBannerHide) {
    standIns().showBanner(actionCode == kBannerShow);
  } else if (actionCode == kRate) {
    eng::Log::debug("devhost: the store's rating page would open");
  } else {
    eng::Log::debug("devhost: action " + std::to_string(actionCode));
  }
}

// The bridge receives the host as a unique_ptr and so owns it from here on.
void install(eng::World& world, DevHostSettings settings) {
  eng::Platform::setRuntime(eng::RuntimePlatform::Android);
  world.service<eng::HostBridge>().setHost(std::make_unique<DevHost>(std::move(settings)));
  eng::Log::debug("devhost: the development host answers as a phone's host application");
}

}  // namespace devhost
