/*
 * Carries requests for adverts, videos, tracking and vibration to static methods of the Android
 * host's class, and takes in the host's messages. Calls go through hostValue or callHost, which
 * turn a missing host, an error or an answer of the wrong kind into a fallback or an exception. A
 * rewarded video takes two steps: callRewardedVideo parks the request in pending_, and the host's
 * message passes through onHostMessage, ReceiverResult and finishPending to one of its two
 * actions. ShowRate decides from stored counters whether the rating prompt displaces the result
 * advert. The pending request, overlay flag and prompt listeners are static and outlive the
 * component.
 */
#include "sdk/services/TesmerSDK_AndroidUtil.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <type_traits>

#include "engine/assets/JsonReader.h"
#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Statics.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "sdk/framework/TesmerSDK_AudioMgr.h"
#include "sdk/framework/TesmerSDK_CommonSimpleTool.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "sdk/framework/TesmerSDK_StorageMgr.h"

namespace {

using Args = std::vector<eng::HostValue>;

const char* flagText(bool flag) { return flag ? "True" : "False"; }
std::string number(float value) { return tesmer_detail::decimalText(value); }

// The host's answer to a method, as a T; throws when there is no host, the host throws, or the
// answer is of another kind. A T of void takes any answer.
template <class T>
T callHost(std::string_view method, Args args) {
  eng::AndroidHost* host = eng::World::current().service<eng::HostBridge>().host();
  if (!host) throw std::runtime_error("no host application answers");
  eng::HostValue answer = host->callStatic(TesmerSDK_AndroidUtil::kHostClass, method, args);
  // With a T of void the answer is dropped unread, so a host method that returns a value still
  // counts as served. With std::monostate the same answer would throw.
  if constexpr (!std::is_void_v<T>) {
    if (const T* value = std::get_if<T>(&answer)) return *value;
    throw std::runtime_error(std::string("the host answered with a ") + eng::hostValueKind(answer));
  }
}

// Runs a host call on Android; a failure logs `failureLine` (none: quietly) and gives `fallback`,
// as does every call off Android.
template <class T>
T hostValue(std::string_view method, Args args, T fallback, const char* failureLine) {
  // The platform check comes before the call, so off Android nothing is logged here, not even the
  // failure line.
  if (!eng::Platform::isAndroid()) return fallback;
  try {
    return callHost<T>(method, std::move(args));
  } catch (const std::exception& failure) {
    if (failureLine) eng::Log::warning(failureLine);
    // The warning carries only the caller's fixed line; the method name and the cause go to the
    // debug log.
    eng::Log::debug("host call " + std::string(method) + " failed: " + failure.what());
  } catch (...) {
    if (failureLine) eng::Log::warning(failureLine);
  }
  return fallback;
}

// The stored counters of the rating prompt, kept unprefixed and outside the key index.
eng::Prefs& prefs() { return eng::World::current().service<eng::Prefs>(); }

// The listeners the rating prompt put on its buttons, so that showing it again replaces them.
struct RateListeners {
  // Weak, because the buttons belong to the prompt's node and may be destroyed while this record
  // lives on. remove() then skips the dead one, and an id is used only together with a live
  // button.
  eng::Weak<eng::Button> yes;
  eng::Weak<eng::Button> no;
  int yesId = 0;
  int noId = 0;

  void remove() {
    if (auto* button = yes.get()) button->onClick.removeListener(yesId);
    if (auto* button = no.get()) button->onClick.removeListener(noId);
    *this = {};
  }
};
RateListeners rateListeners;

// A member of a host message as a 32-bit integer: `fallback` when absent, none when of another kind.
std::optional<int32_t> wholeMember(const nlohmann::ordered_json& message, const char* name, int32_t fallback) {
  // An absent member and a malformed one are told apart: absent gives the fallback and the message
  // stays usable, while a value such as 1.0 or "1" gives none and makes readVideoCall reject the
  // whole message.
  auto member = message.find(name);
  if (member == message.end()) return fallback;
  if (!member->is_number_integer()) return std::nullopt;
  int64_t value = member->get<int64_t>();
  // Catches unsigned values too large for int64_t, which the range check below would miss:
  // 18446744073709551615 converts to -1 and would pass as an ordinary number.
  if (member->is_number_unsigned() && member->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(value);
}

// The message as a videoCall, or none, with the line that says why.
std::optional<videoCall> readVideoCall(const std::string& json) {
  std::string why = "not an object";
  // `why` keeps its first text when the JSON parses but is, say, an array; a parse failure can put
  // its own reason there.
  std::optional<nlohmann::ordered_json> parsed = eng::tryReadJson(json, eng::kMaxMessageJsonBytes, &why);
  if (!parsed || !parsed->is_object()) {
    eng::Log::warning("TesmerSDK_AndroidUtil: a host message that is not a JSON object is ignored (" + why + ")");
    return std::nullopt;
  }
  const nlohmann::ordered_json& message = *parsed;
  // Missing members get defaults chosen for the video answer: {"flag":1} reads as code 2200, flag
  // 1, action -1 and counts as watched, while {} has flag -1 and counts as not watched.
  auto code = wholeMember(message, "code", TesmerSDK_AndroidUtil::ACTION_AD_WATCH);
  auto flag = wholeMember(message, "flag", -1);
  auto actionId = wholeMember(message, "action_id", -1);
  if (!code || !flag || !actionId) {
    eng::Log::warning(
        "TesmerSDK_AndroidUtil: a host message whose code, flag or action_id is not a whole number "
        "is ignored");
    return std::nullopt;
  }
  return videoCall{*code, *flag, *actionId};
}

}  // namespace

eng::Weak<TesmerSDK_AndroidUtil> TesmerSDK_AndroidUtil::instance_;
std::shared_ptr<TesmerSDK_IWatchingVeido> TesmerSDK_AndroidUtil::pending_;
bool TesmerSDK_AndroidUtil::loadingShown_ = false;
// Registers the reset during static initialisation, before any bridge exists. On a reset a pending
// request is dropped with neither of its actions run, and the overlay flag is cleared without
// hiding an overlay.
const bool TesmerSDK_AndroidUtil::resetRegistered = (eng::Statics::onReset([] {
                                                       instance_ = {};
                                                       pending_.reset();
                                                       loadingShown_ = false;
                                                       rateListeners = {};
                                                     }),
                                                     true);

// ---------------------------------------------------------------- the receiver

TesmerSDK_AndroidUtil* TesmerSDK_AndroidUtil::GetInstance() {
  if (auto* existing = instance_.get()) return existing;
  eng::World& world = eng::World::current();
  eng::Node* node = world.find(kReceiverNode);
  // Only a node without a parent is accepted as the receiver. One of the same name inside another
  // object is passed over and a new persistent node is made.
  if (!node || node->parent()) {
    node = world.createNode(kReceiverNode);
    node->dontDestroyOnLoad();
  }
  if (auto* component = node->getComponent<TesmerSDK_AndroidUtil>()) return component;
  return &node->addComponent<TesmerSDK_AndroidUtil>();
}

void TesmerSDK_AndroidUtil::awake() {
  instance_ = this;
  // The audio manager's vibration reaches the host through the bridge's static call, which
  // needs no receiver: the hook stays valid after this component has gone.
  TesmerSDK_AudioMgr::SetHostVibrate([](int s) { Vibrate(s); });
}

void TesmerSDK_AndroidUtil::onDestroy() {
  // Cleared only by the component that is registered, so the end of a duplicate does not
  // unregister the live one.
  if (instance_ == this) instance_ = {};
}

void TesmerSDK_AndroidUtil::onHostMessage(std::string_view method, const std::string& message) {
  if (method == "ReceiverResult") {
    ReceiverResult(message);
  } else {
    eng::Log::warning("TesmerSDK_AndroidUtil: the host message " + std::string(method) + " is unknown; ignored");
  }
}

// Filters a message step by step before it may touch the pending request: empty text is dropped
// quietly, while unreadable JSON, a foreign code or an answer nobody waits for is logged. What
// remains settles the request.
void TesmerSDK_AndroidUtil::ReceiverResult(const std::string& json) {
  eng::Log::debug("===android call data:" + json);
  if (json.empty()) return;
  auto answer = readVideoCall(json);
  if (!answer) return;
  if (answer->code != ACTION_AD_WATCH) {
    eng::Log::warning("TesmerSDK_AndroidUtil: a host message with the code " + std::to_string(answer->code) +
                      " answers nothing that was asked; ignored");
    return;
  }
  if (!pending_) {
    eng::Log::warning("TesmerSDK_AndroidUtil: a rewarded-video answer came while no video was requested; ignored");
    return;
  }
  // Just the value 1 means watched; 0, the default -1 and other numbers run the failure action.
  finishPending(answer->flag == 1);
}

// Settles the pending request. The callers check pending_ first, because the request is used here
// without a null check. The local pointer keeps the request alive while its action runs.
void TesmerSDK_AndroidUtil::finishPending(bool watched) {
  // Taken out first: the request is answered once, and its action may ask for the next video.
  auto request = std::move(pending_);
  pending_.reset();
  // The overlay goes before the action runs, so an action that asks for another video can raise
  // its own. The flag limits this to an overlay put up by callRewardedVideo.
  if (loadingShown_) {
    loadingShown_ = false;
    TesmerSDK_CommonSimpleTool::HideLoading();
  }
  eng::runGuarded(watched ? "a rewarded video's success action failed" : "a rewarded video's failure action failed",
                  [&] { watched ? request->PlaySuccess() : request->PlayFailure(); });
}

void TesmerSDK_AndroidUtil::AddEventListener(const TesmerSDK_Action<TesmerSDK_AdType>& listener) {
  eventInterface.push_back(listener);
}

void TesmerSDK_AndroidUtil::RemoveEventListener(const TesmerSDK_Action<TesmerSDK_AdType>& listener) {
  std::erase(eventInterface, listener);
}

void TesmerSDK_AndroidUtil::raiseEvent(TesmerSDK_AdType type) {
  // Listeners that have ended are purged here, when an event is raised, rather than at the moment
  // they end.
  std::erase_if(eventInterface, [](const auto& listener) { return listener.ended(); });
  // Works on a copy, because a listener may add or remove listeners while it runs, which would
  // upset the iteration. ended() is asked again for each, since an earlier listener may have ended
  // a later one.
  auto listeners = eventInterface;
  for (const auto& listener : listeners) {
    if (!listener.ended()) eng::runGuarded("TesmerSDK_AndroidUtil: an event listener failed", [&] { listener(type); });
  }
}

// ---------------------------------------------------------------- host values

std::string TesmerSDK_AndroidUtil::GetStringValue(const std::string& key) {
  // A failure gives empty text with no warning, so the caller cannot tell it from an empty answer.
  return hostValue<std::string>("getStringValue", {key}, "", nullptr);
}

// Calls callHost directly so that it can log an answer, and so needs its own platform check and
// catch. A failure of either call gives -1.
int32_t TesmerSDK_AndroidUtil::isOpenInt(const std::string& key) {
  if (!eng::Platform::isAndroid()) return -1;
  try {
    eng::Log::debug("isOpenInt:" + std::to_string(callHost<int32_t>("getValue2", {key})));
    return callHost<int32_t>("getValue2", {key});
  } catch (...) {
    return -1;
  }
}

bool TesmerSDK_AndroidUtil::getBoolValue(const std::string& key, bool flag) {
  return hostValue<bool>("getBooleanValue", {key}, flag, "没有相应的安卓方法8");
}

int32_t TesmerSDK_AndroidUtil::getIntValue(const std::string& key, int32_t defaultV) {
  return hostValue<int32_t>("getIngterValue", {key}, defaultV, "没有相应的安卓方法7");
}

std::string TesmerSDK_AndroidUtil::getHeader() { return hostValue<std::string>("getHeader", {}, "", nullptr); }

// ---------------------------------------------------------------- adverts and videos

void TesmerSDK_AndroidUtil::callAndroid(int32_t actionCode) {
  eng::Log::debug("===callAndroid actionCode:" + std::to_string(actionCode));
  // Kept in a named string because hostValue receives only a pointer to its characters, which must
  // stay valid until the call returns.
  std::string failure = "callAndroid " + std::to_string(actionCode) + " error";
  hostValue<std::monostate>("callAndroid", {actionCode}, {}, failure.c_str());
}

void TesmerSDK_AndroidUtil::callRewardedVideo(int32_t actionCode, std::shared_ptr<TesmerSDK_IWatchingVeido> watch,
                                              bool showLoading) {
  if (pending_) {
    eng::Log::warning("TesmerSDK_AndroidUtil: a new rewarded video replaces the one still pending, which fails");
    finishPending(false);
  }
  // Parked before the host is asked, since the host may answer from inside the call itself and
  // ReceiverResult ignores an answer when nothing is pending.
  pending_ = std::move(watch);
  eng::Log::debug("===callAndroid actionCode:" + std::to_string(actionCode));
  if (!eng::Platform::isAndroid()) {
    // Without a host the video succeeds at once, through the same path as the host's answer.
    nlohmann::ordered_json message = {{"code", ACTION_AD_WATCH}, {"flag", 1}, {"action_id", -1}};
    GetInstance()->ReceiverResult(message.dump());
    return;
  }
  try {
    callHost<void>("callPay", {actionCode});
  } catch (...) {
    // Also turns the game-wide video switch off, so a single failed call has an effect beyond this
    // request.
    TesmerSDK_GlobalValue::isOpenVedio = false;
    eng::Log::warning("没有相应的安卓方法12");
    // No answer will come for it: it fails now, so that one of its actions always runs.
    if (pending_) finishPending(false);
    return;
  }
  // Unless the host has answered already, the overlay shows until it does.
  if (showLoading && pending_) {
    TesmerSDK_CommonSimpleTool::ShowLoading();
    loadingShown_ = true;
  }
}

void TesmerSDK_AndroidUtil::showPauseAd(bool isSupportNative, float top) {
  eng::Log::debug(std::string("===showPauseAd:") + flagText(isSupportNative) + " top:" + number(top));
  hostValue<std::monostate>("showPauseAd", {isSupportNative, top}, {}, "没有相应的安卓方法3");
}

void TesmerSDK_AndroidUtil::showResultAd(bool isSupportNative, float top) {
  eng::Log::debug(std::string("===showResultAd:") + flagText(isSupportNative) + " top:" + number(top));
  hostValue<std::monostate>("showResultAd", {isSupportNative, top}, {}, "没有相应的安卓方法5");
}

void TesmerSDK_AndroidUtil::showResultAd(eng::Node* comment, bool isSupportNative, float top) {
  // Runs before the advert call because its result picks the arguments. It counts a request even
  // when no prompt appears.
  bool shown = ShowRate(comment);
  eng::Log::debug(std::string("===showResultAd:") + flagText(isSupportNative) + " top:" + number(top) +
                  "  isShowRate:" + flagText(shown));
  // While the prompt shows, the advert gives way: no native advert, at the top. The host's
  // method takes a float there, as everywhere.
  Args args = shown ? Args{false, 0.0f} : Args{isSupportNative, top};
  hostValue<std::monostate>("showResultAd", std::move(args), {}, "没有相应的安卓方法4");
}

void TesmerSDK_AndroidUtil::showSpotOther() {
  // Wrapped in std::string so that the argument is held as text and the choice of alternative is
  // not left to a conversion from a character pointer.
  hostValue<std::monostate>("showOtherSpotsAd", {std::string("Other")}, {}, "没有相应的安卓方法---showOtherSpotsAd");
}

void TesmerSDK_AndroidUtil::showNativeView(float top) {
  eng::Log::debug("===showNativeView :" + number(top));
  eng::Log::debug("Screen.width:" + std::to_string(eng::Screen::width()) +
                  ",Screen.height:" + std::to_string(eng::Screen::height()));
  hostValue<std::monostate>("showNativeView", {top}, {}, "没有相应的安卓方法2");
}

void TesmerSDK_AndroidUtil::closeNativeView() {
  eng::Log::debug("===closeNativeView??");
  hostValue<std::monostate>("closeNativeView", {}, {}, "没有相应的安卓方法6");
}

// ---------------------------------------------------------------- tracking and vibration

void TesmerSDK_AndroidUtil::CustomEventDot(const std::string& eventName) {
  hostValue<std::monostate>("gameEvent", {eventName}, {}, "自定义打点事件失败");
}

void TesmerSDK_AndroidUtil::Dotting(const std::string& mode, int32_t level, int32_t actionMode) {
  hostValue<std::monostate>("callLevel", {mode, level, actionMode}, {}, "没有相应的安卓方法11");
}

void TesmerSDK_AndroidUtil::Vibrate(int32_t s) {
  eng::Log::debug("===Vibrate s:" + std::to_string(s));
  hostValue<std::monostate>("Vibrate", {s}, {}, nullptr);
}

// ---------------------------------------------------------------- the rating prompt

bool TesmerSDK_AndroidUtil::ShowRate(eng::Node* comment) {
  // The schedule works on the count before this call. With the defaults, index 3 and interval 3, a
  // count of 4 passes (4 > 3 and 4 % 3 = 1 = 3 - 2), so the fifth call is the first that may show
  // the prompt, then the eighth and the eleventh. A count of 1 has the right remainder but fails
  // the index test.
  int32_t requests = prefs().getInt(kRateRequestsKey, 0);
  int32_t shownTimes = prefs().getInt(kRateShownKey, 0);
  bool shown = false;
  if (getBoolValue("isShowRate", true)) {
    int32_t index = getIntValue("rate_index", rate_index);
    // Held in 64 bits because the host may send any 32-bit value: interval - 2 would overflow at
    // the lowest one.
    int64_t interval = getIntValue("rate_interval", rate_interval);
    // Avoids a division by zero when the host sends an interval of 0; the count, starting from 0,
    // then never equals -2 and no prompt is due.
    int64_t remainder = interval == 0 ? requests : requests % interval;
    if (requests > index && remainder == interval - 2) {
      eng::Log::debug("广告页面是否显示：" + std::to_string(shownTimes));
      if (shownTimes == 0 && prefs().getInt(kRateCountKey, 0) >= 5) {
        prefs().setInt(kRateShownKey, 1);  // retired without being shown
      } else if (shownTimes == 0 && comment) {
        // Offering the prompt does not raise the shown counter; only accepting it does. A declined
        // prompt therefore comes back at the next scheduled request.
        shown = offerRating(*comment);
      }
    }
  }
  // Stops at the largest 32-bit value instead of overflowing.
  int32_t counted = requests == std::numeric_limits<int32_t>::max() ? requests : requests + 1;
  prefs().setInt(kRateRequestsKey, counted);
  eng::Log::debug("reqCount：" + std::to_string(counted));
  return shown;
}

bool TesmerSDK_AndroidUtil::offerRating(eng::Node& comment) {
  eng::Node* yes = comment.find("Comment/Yes");
  eng::Node* no = comment.find("Comment/No");
  auto* yesButton = yes ? yes->getComponent<eng::Button>() : nullptr;
  auto* noButton = no ? no->getComponent<eng::Button>() : nullptr;
  // Both buttons are checked before anything changes. A false return leaves the prompt hidden, and
  // showResultAd then sends the normal advert.
  if (!yesButton || !noButton) {
    eng::Log::warning("TesmerSDK_AndroidUtil: the rating prompt needs the buttons Comment/Yes and Comment/No");
    return false;
  }
  comment.setActive(true);
  // Replaces what an earlier showing put on the buttons, so that one tap counts once.
  rateListeners.remove();
  eng::Weak<eng::Node> prompt = &comment;
  auto accept = [prompt] {
    callAndroid(ACTION_RATE);
    // The bridge is looked up at the tap, because the component may have gone since the prompt was
    // shown. The host is asked to rate either way.
    if (auto* bridge = instance()) bridge->raiseEvent(TesmerSDK_AdType::Active_showRate);
    // Tested again because a listener of the event just raised may have destroyed the prompt.
    if (prompt) prompt->setActive(false);
    // From now on shownTimes is no longer 0, which keeps ShowRate from offering the prompt again.
    prefs().setInt(kRateShownKey, prefs().getInt(kRateShownKey, 0) + 1);
  };
  auto decline = [prompt] {
    if (prompt) prompt->setActive(false);
  };
  // The values follow the order of the struct's fields, and each id must stay beside the button
  // that issued it, or remove() would take the wrong listener away.
  rateListeners = {yesButton, noButton, yesButton->onClick.addListener(accept, &comment),
                   noButton->onClick.addListener(decline, &comment)};
  return true;
}
