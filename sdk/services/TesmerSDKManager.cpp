/*
 * Gives the game one front for the platform's services: adverts, videos and tracking pass to a
 * platform object, while the publication-number panel and the age-rating icon and notice are built
 * here. SDKInit comes first, since it picks that object and prepares the data version and device
 * identifier. initOnlineData then asks the server; readLoginAnswer turns the answer into a checked
 * record, and applyOnlineData spreads it over the static configuration and the platform object's
 * switches, which later calls read. Before SDKInit, a plain base made in awake serves.
 */
#include "sdk/services/TesmerSDKManager.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/assets/JsonReader.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/net/Http.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/framework/TesmerSDK_CheckData.h"
#include "sdk/framework/TesmerSDK_ConfigData.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "sdk/framework/TesmerSDK_ResMgr.h"
#include "sdk/framework/TesmerSDK_StorageMgr.h"
#include "sdk/services/TesmerSDKBase.h"
#include "sdk/services/TesmerSDKForAndroid.h"
#include "sdk/services/TesmerSDK_AgeNotice.h"
#include "sdk/services/TesmerSDK_AndroidUtil.h"
#include "sdk/services/TesmerSDK_Endpoints.h"
#include "sdk/services/TesmerSDK_WebRequest.h"
#include "sdk/services/TesmerSDK_Yinsi.h"
#include "sdk/services/TesmerSDK_ageAppropriate.h"
#include "sdk/services/TesmerSDK_verified.h"
#include "sdk/framework/TesmerSDK_Texts.h"

namespace {

using Json = nlohmann::ordered_json;

// Also the mark by which showAge finds that a node already has its icon.
constexpr const char* kAgeIconName = "tesmer_shiling";
constexpr const char* kNoRatingLine = "服务器关闭适龄显示";

eng::Prefs& prefs() { return eng::World::current().service<eng::Prefs>(); }

// 32 characters from "0"–"9", "A"–"Z", "a"–"z", each drawn uniformly from the system's entropy,
// never from the game's seeded stream: two installs played with the same seed differ.
std::string newDeviceIdentifier() {
  static constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::random_device entropy;
  // Both ends are included: 0 gives "0" and 61 gives "z", the last of the 62 characters; the
  // array's closing zero at 62 is never drawn.
  std::uniform_int_distribution<int> pick(0, 61);
  std::string identifier(32, '0');
  for (char& c : identifier) c = kAlphabet[pick(entropy)];
  return identifier;
}

// A stored identifier of the kind the SDK makes: letters and digits (a dash or an underscore
// allowed), not too many. Anything else was damaged, and a request header could not carry it.
bool isDeviceIdentifier(std::string_view text) {
  // Text of 64 characters passes and 65 does not. Empty text passes too, which is why
  // setOpenId_uuid tests for it separately.
  constexpr size_t kLongest = 64;
  return text.size() <= kLongest && std::all_of(text.begin(), text.end(), [](char c) {
           // The cast matters: isalnum is undefined for a negative char, which a damaged byte
           // above 127 can be.
           return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
         });
}

// `value`, or "" with one line when a request header cannot carry it.
std::string sendableOrEmpty(std::string value, const std::string& what) {
  if (eng::isHeaderValue(value)) return value;
  eng::Log::warning("TesmerSDKManager: " + what + " (" + std::to_string(value.size()) +
                    " bytes) cannot be sent in a header; read as \"\"");
  return {};
}

// The root canvas drawn first (the scene's own, under any overlay); none without one.
eng::Node* firstCanvas() {
  auto canvases = eng::Canvas::rootCanvasesInDrawOrder();
  return canvases.empty() ? nullptr : canvases.front()->node();
}

// Members of the untrusted login answer: one of another kind counts as absent.
int32_t wholeOr0(const Json& record, const char* name) {
  auto member = record.find(name);
  if (member == record.end() || !member->is_number_integer()) return 0;
  // Unsigned values take their own path because a huge one read as int64_t could turn negative and
  // slip through the range test: 18446744073709551615 would come out as -1. Here it gives 0, as
  // does 3000000000; nothing is clamped or wrapped.
  if (member->is_number_unsigned()) {
    auto value = member->get<uint64_t>();
    return value <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) ? static_cast<int32_t>(value) : 0;
  }
  auto value = member->get<int64_t>();
  bool fits = value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
  return fits ? static_cast<int32_t>(value) : 0;
}

std::optional<std::string> textOrNull(const Json& record, const char* name) {
  auto member = record.find(name);
  if (member == record.end() || !member->is_string()) return std::nullopt;
  return member->get<std::string>();
}

bool flagOrFalse(const Json& record, const char* name) {
  auto member = record.find(name);
  return member != record.end() && member->is_boolean() && member->get<bool>();
}

// The member if it is a JSON object; none otherwise.
const Json* memberObject(const Json& record, const char* name) {
  auto member = record.find(name);
  // Points into `record` itself, so it is good only while that JSON lives unchanged.
  return member != record.end() && member->is_object() ? &*member : nullptr;
}

// Keeps an absent member (null) apart from an empty text ("") in the log.
Json textJson(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

Json dataJson(const TesmerSDKManager::data& data) {
  const auto& config = data.gameConfig;
  return {{"gameConfig",
           {{"serverVersoin", config.serverVersoin},
            {"isOpenVideo", textJson(config.isOpenVideo)},
            {"trackNum", textJson(config.trackNum)},
            {"isbn", textJson(config.isbn)},
            {"ad_track_log", config.ad_track_log}}},
          {"AgeAppropriate", data.AgeAppropriate}};
}

}  // namespace

const std::vector<TesmerSDKManager::StoredKey>& TesmerSDKManager::StoredKeys() {
  static const std::vector<StoredKey> keys = {
      {TesmerSDK_GlobalValue::MusicSwitch, false},
      {TesmerSDK_GlobalValue::SoundSwitch, false},
      {TesmerSDK_GlobalValue::VibrateSwitch, false},
      {TesmerSDK_GlobalValue::AudioVolControl, false},
      {TesmerSDK_GlobalValue::Key_Gold, false},
      {TesmerSDK_StorageMgr::INDEX_KEY, false},
      {kUuidKey, false},
      {kDataVersionKey, false},
      {TesmerSDK_Yinsi::kConsentKey, false},
      {TesmerSDK_verified::kSuppressKey, false},
      {TesmerSDK_AndroidUtil::kRateRequestsKey, false},
      {TesmerSDK_AndroidUtil::kRateShownKey, false},
      {TesmerSDK_AndroidUtil::kRateCountKey, false},
      {TesmerSDK_CheckData::checkDataTimeStempSaveKEY, true},
      {TesmerSDK_CheckData::checkCountSaveKey, true},
  };
  return keys;
}

TesmerSDKManager* TesmerSDKManager::Instance() { return instance_.get(); }

void TesmerSDKManager::awake() {
  instance_ = this;
  // Until SDKInit picks the platform's, a plain base serves.
  sdk_ = &node()->addComponent<TesmerSDKBase>();
}

void TesmerSDKManager::onDestroy() {
  // A later manager may have taken the slot in its own awake; only the current holder clears it.
  if (instance_ == this) instance_ = {};
}

TesmerSDKBase& TesmerSDKManager::sdk() {
  // Callers may use the result without a null test. A base made here starts with the default
  // switches, not those applied to an earlier object.
  if (!sdk_) sdk_ = &node()->addComponent<TesmerSDKBase>();
  return *sdk_;
}

// ---------------------------------------------------------------- start-up

bool TesmerSDKManager::usesServerRoute() {
  // Both conditions count: on Android the host's object is used even when a service address is
  // set.
  return !eng::Platform::isAndroid() && !TesmerSDK_ConfigData::ServiceUrl().empty();
}

void TesmerSDKManager::SDKInit() {
  // The Android specialisation everywhere but on a desktop that was given a server: without an
  // answering host its every read gives the default, which is what a phone without switches shows.
  const bool serverRoute = usesServerRoute();
  eng::Node* holder = eng::World::current().createNode(serverRoute ? "TesmerSDKBase" : "TesmerSDKForAndroid");
  // The platform object sits on its own node, which outlives scene changes.
  holder->dontDestroyOnLoad();
  TesmerSDKBase* chosen =
      serverRoute ? &holder->addComponent<TesmerSDKBase>() : &holder->addComponent<TesmerSDKForAndroid>();
  // Removes the stand-by base from awake, so that one platform object remains in use. From here on
  // sdk() gives the chosen one, which the reads below depend on.
  if (sdk_ && sdk_.get() != chosen) sdk_->destroy();
  sdk_ = chosen;

  // A reference, so the erasing below changes the shared configuration value itself.
  std::string& key = TesmerSDK_ConfigData::getOnlineDataId;
  if (TesmerSDK_ConfigData::umidIsBaseNormal) {
    // Searches from the start after each cut, so a piece formed by the joined ends goes as well:
    // "qgaqgame_me_7" becomes "qgame_7", then "7".
    for (size_t at = key.find("qgame_"); at != std::string::npos; at = key.find("qgame_")) key.erase(at, 6);
  }
  // getLoginUrl puts this number in the address, so it must be read before initOnlineData is
  // called; 0 when nothing is stored.
  dataVersion = prefs().getInt(kDataVersionKey, 0);
  platformString = sendableOrEmpty(sdk().getPlatformString(), "the channel the host names");
  platform = sdk().platform();
  setOpenId_uuid();
  sdk().Init();
}

void TesmerSDKManager::setOpenId_uuid() {
  std::string stored = prefs().getString(kUuidKey);
  // The identifier is personal: the log says whether one was stored, never what it is.
  eng::Log::debug(std::string("------l") +
                  (stored.empty() ? "(no device identifier stored)" : "(device identifier read)"));
  if (!stored.empty() && !isDeviceIdentifier(stored)) {
    // Sent in a header of every request, such a value would make every one of them fail.
    eng::Log::warning("TesmerSDKManager: the stored device identifier (" + std::to_string(stored.size()) +
                      " bytes) is not one that can be sent; a new one is made");
    // Clearing it leads into the same path as a first start, where a new identifier is made and
    // overwrites the damaged one in the preferences.
    stored.clear();
  }
  if (stored.empty()) {
    stored = newDeviceIdentifier();
    // Stored at once, so the next start finds the same identifier instead of drawing another.
    prefs().setString(kUuidKey, stored);
  }
  // The manager and the static configuration each hold a copy; set both together or they drift
  // apart.
  openid_uuid = stored;
  TesmerSDK_ConfigData::openid_uuid = stored;
}

std::string TesmerSDKManager::getLoginUrl() { return TesmerSDK_Endpoints::LoginUrl(dataVersion, sdk().getVersion()); }

void TesmerSDKManager::initOnlineData() {
  if (TesmerSDK_ConfigData::ServiceUrl().empty()) {
    eng::Log::debug("TesmerSDKManager: no service address is set; the online configuration is not asked for");
    return;
  }
  // The answer can arrive after this manager is destroyed, so the callback holds it weakly and
  // tests it before use.
  eng::Weak<TesmerSDKManager> self = this;
  TesmerSDK_WebRequest::GetInstance()->Get(
      getLoginUrl(),
      [self](bool failed, const std::string& text) {
        // A failed request changes nothing: the switches keep the values they had from Init or
        // their defaults.
        if (failed) {
          eng::Log::debug("gameconfig err");
          return;
        }
        if (!self) {
          eng::Log::debug("TesmerSDKManager: the online configuration came after the SDK was gone; ignored");
          return;
        }
        // The record is complete before any of it is applied, so a rejected answer cannot leave
        // half of the switches changed.
        if (auto answer = readLoginAnswer(text)) self->applyOnlineData(*answer);
      },
      true);
}

std::optional<TesmerSDKManager::loginRepon> TesmerSDKManager::readLoginAnswer(const std::string& answer) {
  // This reason stands when the text is valid JSON of another kind, such as an array.
  std::string why = "not an object";
  std::optional<Json> parsed = eng::tryReadJson(answer, eng::kMaxAnswerJsonBytes, &why);
  if (!parsed || !parsed->is_object()) {
    eng::Log::warning("TesmerSDKManager: the online configuration is not a JSON object (" + why + "); nothing changes");
    return std::nullopt;
  }
  const Json& json = *parsed;
  auto code = json.find("code");
  // Compared as a double, so 200 and 200.0 both pass, while the text "200" does not. Another code
  // ends here without a log line.
  if (code == json.end() || !code->is_number() || code->get<double>() != 200) return std::nullopt;
  // The answer may be large and names the player's settings: its size and status say enough.
  eng::Log::debug("   请求在线参数：" + std::to_string(answer.size()) + " bytes, code 200");
  const Json* data = memberObject(json, "data");
  const Json* config = data ? memberObject(*data, "gameConfig") : nullptr;
  if (!config) {
    eng::Log::warning("TesmerSDKManager: the online configuration has no data.gameConfig; nothing changes");
    return std::nullopt;
  }
  loginRepon read;
  // `data` cannot be null here, because `config` was found through it. Members missing from here
  // on do not reject the answer; each falls back to 0, none or false.
  read.data.AgeAppropriate = wholeOr0(*data, "AgeAppropriate");
  gameConfig& switches = read.data.gameConfig;
  switches.serverVersoin = wholeOr0(*config, "serverVersoin");
  switches.isOpenVideo = textOrNull(*config, "isOpenVideo");
  switches.trackNum = textOrNull(*config, "trackNum");
  switches.isbn = textOrNull(*config, "isbn");
  switches.ad_track_log = flagOrFalse(*config, "ad_track_log");
  eng::Log::debug("-----------在线参数：" + dataJson(read.data).dump());
  eng::Log::debug(std::to_string(switches.serverVersoin));
  return read;
}

void TesmerSDKManager::applyOnlineData(const loginRepon& answer) {
  const gameConfig& switches = answer.data.gameConfig;
  TesmerSDK_ConfigData::tesmer_AgeAppropriate = answer.data.AgeAppropriate;
  // Only a negative number turns audit mode on: -1 does, while 0, also the result of a missing or
  // unfit member, turns it off.
  TesmerSDK_GlobalValue::isAudit = switches.serverVersoin < 0;
  eng::Log::debug(std::string("  是否为审核模式:") + (TesmerSDK_GlobalValue::isAudit ? "True" : "False"));
  // An exact match on the text: an absent member, "true" or "01" all leave videos closed.
  TesmerSDK_GlobalValue::isOpenVedio = switches.isOpenVideo == "1";
  // Only the text "100" turns tracking on, and it sets both switches because level records need
  // the two of them. They live on the platform object, so applying an answer before SDKInit would
  // lose them with the replaced base.
  bool tracking = switches.trackNum == "100";
  sdk().Leveltrack = tracking;
  sdk().haveTrack = tracking;
  // An answer without the member empties the number that Init had put there.
  sdk().isbn = switches.isbn.value_or("");
  // An absent member reads as false, which lets advert records through, although the field itself
  // starts as true.
  sdk().ad_track_log = switches.ad_track_log;
}

// ---------------------------------------------------------------- adverts, videos, tracking

void TesmerSDKManager::showBanner() { sdk().showBanner(); }

void TesmerSDKManager::hideBanner() { sdk().hideBanner(); }

void TesmerSDKManager::showSpotByPause() { sdk().showSpotByPause(); }

void TesmerSDKManager::showSpotByFinish() { sdk().showSpotByFinish(); }

void TesmerSDKManager::showSpotOther() { sdk().showSpotOther(); }

void TesmerSDKManager::showRewardVideo(std::function<void()> success, std::function<void()> fail) {
  // In test mode the reward is given within this call; the platform is not asked and `fail` is
  // dropped.
  if (TesmerSDK_GlobalValue::isTestVideo) {
    if (success) success();
    return;
  }
  sdk().showRewardVideo(std::move(success), std::move(fail));
}

void TesmerSDKManager::DotGameStart(const std::string& mode, int32_t value) {
  eng::Log::debug("---dot start");
  sdk().DotGameStart(mode, value);
}

void TesmerSDKManager::DotGameFinish(const std::string& mode, int32_t value) { sdk().DotGameFinish(mode, value); }

void TesmerSDKManager::DotGameFail(const std::string& mode, int32_t value) { sdk().DotGameFail(mode, value); }

void TesmerSDKManager::CustomEventDot(const std::string& key) { sdk().CustomEventDot(key); }

bool TesmerSDKManager::isShenhe() { return sdk().isShenhe(); }

// ---------------------------------------------------------------- privacy and real name

void TesmerSDKManager::showYinsiIcon(eng::Node* obj) { TesmerSDK_Yinsi::showYinsiIcon(obj, sdk().isProtocol); }

eng::Node* TesmerSDKManager::showYSConfirm(int32_t type, eng::Node* parent) {
  return TesmerSDK_Yinsi::showYSConfirm(sdk().isProtocol, type, parent);
}

void TesmerSDKManager::showVerified() { TesmerSDK_verified::showVerified(sdk().isVerified); }

// ---------------------------------------------------------------- publication number

eng::Node* TesmerSDKManager::ShowIsbn(eng::Node* parent) {
  if (eng::Node* shown = isbnObj_.get()) {
    eng::Log::debug("isbn已存在");
    return shown;
  }
  std::string text = sdk().GetIsbnTest();
  eng::Log::debug("  GetIsbnTest isbn:" + text);
  // Each "~" becomes a line break, so "A~B~C" shows as three lines.
  for (char& c : text) c = c == '~' ? '\n' : c;
  if (text.empty()) {
    eng::Log::debug("isbn为空");
    return nullptr;
  }
  // The parent is settled before the load, so no panel is made that has nowhere to go.
  if (!parent) parent = firstCanvas();
  if (!parent) {
    eng::Log::warning("TesmerSDKManager: no canvas to show the publication number on");
    return nullptr;
  }
  eng::Node* panel = TesmerSDK_ResMgr::GetInstance()->Load<eng::Node>("prefab/other/isbn", true, true);
  if (!panel) return nullptr;
  panel->setName("isbn");
  if (eng::Node* label = panel->find("mask/Text"); label && label->getComponent<eng::Text>()) {
    label->getComponent<eng::Text>()->setText(text);
  } else {
    // The panel still opens, with whatever its template holds.
    eng::Log::warning("TesmerSDKManager: the publication-number panel has no label mask/Text");
  }
  panel->setParent(parent);
  panel->setLocalScale({1, 1, 1});
  // Comes after setParent, since the size to fill is the new parent's.
  eng::RectTransform(*panel).fillParent();
  isbnObj_ = panel;
  // Reached only once the panel is up; the early returns leave the banner as it was.
  sdk().hideBanner();
  return panel;
}

void TesmerSDKManager::HideIsbn() {
  if (eng::Node* panel = isbnObj_.get()) panel->setActive(false);
}

// Reads the stored field, whereas ShowIsbn asks GetIsbnTest, which the Android object overrides;
// the two texts need not agree.
std::string TesmerSDKManager::GetISBNContent() { return sdk().isbn; }

// ---------------------------------------------------------------- age rating

std::string TesmerSDKManager::AgeIconPath(int32_t age, bool chinese) {
  // The icon's caption is part of its picture: one picture for each language.
  return "image/ageAppropriate/age" + std::to_string(age) + (chinese ? "" : "_en");
}

int32_t TesmerSDKManager::GetAgeIconInd() {
  int32_t code = TesmerSDK_ConfigData::tesmer_AgeAppropriate;
  // The codes 100 and -1 mean that no rating is shown. showAge makes the same test, so a change
  // here belongs there too.
  if (code == 100 || code == -1) {
    eng::Log::debug(kNoRatingLine);
    return 0;
  }
  return TesmerSDK_ageAppropriate::ageOfCode(code);
}

std::pair<std::string, std::string> TesmerSDKManager::GetAgeContent() {
  // With no rating the age passed on is 0, so the notice text has to cope with that value.
  return {TesmerSDK_AgeNotice::Text(GetAgeIconInd(), TesmerSDK_Texts::Chinese()),
          TesmerSDK_Texts::Get("tesmer_age_title")};
}

void TesmerSDKManager::showAge(eng::Node* obj, eng::Node* parent) {
  if (!obj || obj->find(kAgeIconName)) return;
  int32_t code = TesmerSDK_ConfigData::tesmer_AgeAppropriate;
  if (code == 100 || code == -1) {
    eng::Log::debug(kNoRatingLine);
    return;
  }
  auto sprite = TesmerSDK_ResMgr::GetInstance()->Load<eng::Sprite>(
      AgeIconPath(TesmerSDK_ageAppropriate::ageOfCode(code), TesmerSDK_Texts::Chinese()), true, true);
  if (!sprite) {
    eng::Log::warning("TesmerSDKManager: no age-rating icon for the code " + std::to_string(code));
    return;
  }
  // Made only after the picture has loaded: a failed load leaves no node of this name behind, and
  // a later call can try again.
  eng::Node* icon = obj->createChild(kAgeIconName);
  icon->setLocalScale({1.5f, 1.5f, 1.5f});
  icon->setLocalPosition({0, 0, 0});
  auto& image = icon->addComponent<eng::Image>();
  image.setSprite(std::move(sprite));
  // Needs the sprite in place, as the native size is taken from it.
  image.setNativeSize();
  // The parent may be gone by the time of the click; the weak reference then gives null and
  // openAgeNotice falls back to the first canvas.
  eng::Weak<eng::Node> noticeParent = parent;
  icon->addComponent<eng::Button>().onClick.addListener(
      [this, noticeParent] {
        eng::Log::debug("显示适龄弹窗");
        openAgeNotice(noticeParent.get());
      },
      this);
}

// The notice fills itself in and closes on its own button (TesmerSDK_ageAppropriate).
eng::Node* TesmerSDKManager::openAgeNotice(eng::Node* parent) {
  if (!parent) parent = firstCanvas();
  eng::Node* notice = TesmerSDK_ResMgr::GetInstance()->Load<eng::Node>(TesmerSDK_ageAppropriate::kTemplate, true, true);
  if (!notice) return nullptr;
  // Unlike ShowIsbn, a missing canvas does not stop this: the notice is still made and returned,
  // just without a new parent.
  if (parent) notice->setParent(parent);
  notice->setLocalScale({1, 1, 1});
  notice->setLocalPosition({0, 0, 0});
  return notice;
}
