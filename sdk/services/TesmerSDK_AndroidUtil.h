#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/platform/AndroidHost.h"
#include "sdk/framework/TesmerSDK_Action.h"

namespace eng {
class Node;
}

enum class TesmerSDK_AdType { WatchiVedio_Success = 0, WatchiVedio_Failure = 1, Active_showRate = 2 };

// A rewarded-video request: what to do when the video has been watched, and when not.
class TesmerSDK_IWatchingVeido {
 public:
  virtual ~TesmerSDK_IWatchingVeido() = default;
  virtual void PlaySuccess() = 0;
  virtual void PlayFailure() = 0;
};

class TesmerSDK_WatchingVedio : public TesmerSDK_IWatchingVeido {
 public:
  TesmerSDK_WatchingVedio(std::function<void()> success, std::function<void()> failure)
      : _mPlaySuccess(std::move(success)), _mPlayFailure(std::move(failure)) {}
  void PlaySuccess() override {
    if (_mPlaySuccess) _mPlaySuccess();
  }
  void PlayFailure() override {
    if (_mPlayFailure) _mPlayFailure();
  }

 private:
  std::function<void()> _mPlaySuccess;
  std::function<void()> _mPlayFailure;
};

// The host's answer to a rewarded video, as the JSON text of its message.
struct videoCall {
  int32_t code;       // ACTION_AD_WATCH when absent
  int32_t flag;       // 1: watched; -1 when absent
  int32_t action_id;  // -1 when absent; not used
};

// The bridge to the Android host application: every host method of "com.util.JsUtil" wrapped in
// a static call with the default it gives when no host answers, and the receiver of the host's
// messages on the persistent node "androidReceiverObj".
//
// Off Android every call returns its default at once (some log first, as noted). On Android a
// call the host cannot serve (it lacks the method, throws, or answers with a value of another
// kind) logs its line and gives the default too; nothing the host does stops the game.
//
// Rewarded videos: one request is pending at a time. The host's message for it runs exactly one
// of its two actions, once; a message that no pending request waits for, of another code, with
// members of the wrong kind or that is not a JSON object changes nothing and logs one line.
// A request that cannot reach the host fails at once; one replaced by a newer request fails
// then, so every request ends in one of its actions.
//
// Once the bridge has woken, the audio manager's vibration on Android (vibrateByPlatform) goes
// to the host's "Vibrate" through it.
class TesmerSDK_AndroidUtil : public eng::Component, public eng::HostMessageReceiver {
 public:
  static constexpr const char* kReceiverNode = "androidReceiverObj";
  static constexpr const char* kHostClass = "com.util.JsUtil";
  // The rating prompt's counters in the preference store: requests counted, times shown, and the
  // count after which a prompt never shown retires.
  static constexpr const char* kRateRequestsKey = "rate_reqcount";
  static constexpr const char* kRateShownKey = "isShow";
  static constexpr const char* kRateCountKey = "showRateCount";

  static constexpr int32_t STATE_PAUSE = 10;
  static constexpr int32_t STATE_RESUME = 20;
  static constexpr int32_t STATE_FINISH = 30;
  static constexpr int32_t ACTION_SHARE = 1100;
  static constexpr int32_t ACTION_SHARE_SUCCESS = 1101;
  static constexpr int32_t ACTION_SHARE_FAIL = 1102;
  static constexpr int32_t ACTION_FEEDBACK = 1110;
  static constexpr int32_t ACTION_RATE = 1201;
  static constexpr int32_t ACTION_RATE_SYS = 1202;
  static constexpr int32_t ACTION_EXIT = 1301;
  static constexpr int32_t ACTION_EXIT_BACK = 1302;
  static constexpr int32_t ACTION_AD_PAUSE = 2000;
  static constexpr int32_t ACTION_BANNER_SHOW = 2102;
  static constexpr int32_t ACTION_BANNER_HIDE = 2103;
  static constexpr int32_t ACTION_AD_PAUSE_CLOSE = 2106;
  static constexpr int32_t ACTION_AD_RESULT = 2001;
  static constexpr int32_t ACTION_MORE = 2002;
  static constexpr int32_t ACTION_AD_WATCH = 2200;
  static constexpr int32_t ACTION_AD_WATCH_NEW = 1999;
  static constexpr int32_t ACTION_TO_APP = 2003;
  static constexpr int32_t ACTION_TO_APP_RANDOM = 2008;
  static constexpr int32_t ACTION_TO_WECHAT = 2004;
  static constexpr int32_t ACTION_TO_WECHAT_AUTO = 2005;
  static constexpr int32_t ACTION_ATTENTION_WECHAT = 2006;
  static constexpr int32_t ACTION_EXCHANGE_CODE = 2007;
  static constexpr int32_t ACTION_RANKS = 3000;
  static constexpr int32_t ACTION_RANKS_LOGIN = 3001;
  static constexpr int32_t ACTION_RANKS_SUBMIT = 3002;

  // The rating prompt's defaults and the host key of the video switch.
  static constexpr int32_t rate_interval = 3;
  static constexpr int32_t rate_index = 3;
  static constexpr const char* isOpenVideo = "isOpenVideo";

  // The component on "androidReceiverObj", made (with its persistent node) when there is none.
  static TesmerSDK_AndroidUtil* GetInstance();
  static TesmerSDK_AndroidUtil* instance() { return instance_.get(); }

  // --- host values
  static std::string GetStringValue(const std::string& key = "channel");
  // Asks twice and returns the second answer; logs the first.
  static int32_t isOpenInt(const std::string& key);
  static bool getBoolValue(const std::string& key, bool flag);
  static int32_t getIntValue(const std::string& key, int32_t defaultV);

  // --- adverts, videos, tracking, vibration
  static void callAndroid(int32_t actionCode);
  // On Android the host is asked for the video and, with `showLoading`, the SDK's busy overlay
  // shows until the host answers.
  static void callRewardedVideo(int32_t actionCode, std::shared_ptr<TesmerSDK_IWatchingVeido> watch,
                                bool showLoading = true);
  static void showPauseAd(bool isSupportNative, float top);
  static void showResultAd(bool isSupportNative, float top);
  // The result advert, or the rating prompt in its place when ShowRate shows it.
  static void showResultAd(eng::Node* comment, bool isSupportNative, float top);
  static void showSpotOther();
  static void CustomEventDot(const std::string& eventName);
  static void Dotting(const std::string& mode, int32_t level, int32_t actionMode);
  static void DotGameStart(const std::string& mode, int32_t level) { Dotting(mode, level, 0); }
  static void DotGameFinish(const std::string& mode, int32_t level) { Dotting(mode, level, 1); }
  static void DotGameFail(const std::string& mode, int32_t level) { Dotting(mode, level, 2); }
  static void showNativeView(float top);
  static void closeNativeView();
  static void Vibrate(int32_t s = 20);
  static std::string getHeader();

  // The in-game rating prompt on `comment` (a node with the buttons "Comment/Yes" and
  // "Comment/No"), when its schedule says so; whether it was shown.
  static bool ShowRate(eng::Node* comment);

  // The pending rewarded-video request, or none.
  static TesmerSDK_IWatchingVeido* mWatchi() { return pending_.get(); }

  // Messages from the host: "ReceiverResult" with the JSON of a videoCall.
  void ReceiverResult(const std::string& json = "");
  void onHostMessage(std::string_view method, const std::string& message) override;

  // Listeners of eventInterface, raised when the rating prompt is accepted.
  void AddEventListener(const TesmerSDK_Action<TesmerSDK_AdType>& listener);
  void RemoveEventListener(const TesmerSDK_Action<TesmerSDK_AdType>& listener);

 protected:
  void awake() override;
  void onDestroy() override;

 private:
  void raiseEvent(TesmerSDK_AdType type);
  // Shows the rating prompt on its node and wires its two buttons; false when they are missing.
  static bool offerRating(eng::Node& comment);
  // Runs the pending request's outcome, after taking it out of the pending place, and takes
  // down the busy overlay shown for it.
  static void finishPending(bool watched);

  static eng::Weak<TesmerSDK_AndroidUtil> instance_;
  static std::shared_ptr<TesmerSDK_IWatchingVeido> pending_;
  static bool loadingShown_;          // the busy overlay shows for the pending request
  static const bool resetRegistered;  // defined beside the fields, so that using them links it in

  std::vector<TesmerSDK_Action<TesmerSDK_AdType>> eventInterface;
};
