/*
 * Runs HTTP requests as tasks and hands the outcome to a callback as a failed flag with an error
 * text or a result. The operations build the whole request first, with the identification headers,
 * and then start a task that awaits exchange(). That step waits for the transport's callback and
 * fills an Answer held in the awaiting task's frame. Downloads may then decode the body, and a
 * failed decode turns a good answer into a failed one. A task dropped on the way delivers nothing.
 * A downloaded bundle is read from a temporary file that lasts as long as the bundle object.
 */
#include "sdk/services/TesmerSDK_WebRequest.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetSource.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteDecoder.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/net/Http.h"
#include "sdk/framework/TesmerSDK_ConfigData.h"
#include "sdk/services/TesmerSDKManager.h"

namespace {

constexpr const char* kLogName = "TesmerSDK_WebRequest";

// The address as far as the log may show it: without its query, which may carry identifiers.
std::string loggedPath(std::string_view url) {
  url = url.substr(0, url.find_first_of("?#"));
  if (auto scheme = url.find("://"); scheme != std::string_view::npos) {
    auto path = url.find('/', scheme + 3);
    url = path == std::string_view::npos ? std::string_view("/") : url.substr(path);
  }
  return std::string(url);
}

// "/sounds/click.wav" is the clip "/sounds/click".
std::string withoutExtension(const std::string& path) {
  size_t dot = path.rfind('.');
  size_t slash = path.rfind('/');
  // The dot must come after the last slash: "/v1.2/click" keeps its full text, since its dot
  // belongs to a folder.
  return dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
}

// HTTP header names ignore case. The casts matter because tolower is undefined for negative char
// values.
bool sameHeaderName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The comparison is exact, so a scheme in capitals does not count as a web address and exchange()
// refuses it.
bool isWebAddress(std::string_view url) { return url.starts_with("http://") || url.starts_with("https://"); }

std::string statusText(int status) {
  static const std::pair<int, const char*> kReasons[] = {
      {301, "Moved Permanently"},  {302, "Found"},
      {303, "See Other"},          {304, "Not Modified"},
      {307, "Temporary Redirect"}, {308, "Permanent Redirect"},
      {400, "Bad Request"},        {401, "Unauthorized"},
      {403, "Forbidden"},          {404, "Not Found"},
      {405, "Method Not Allowed"}, {408, "Request Timeout"},
      {409, "Conflict"},           {413, "Payload Too Large"},
      {429, "Too Many Requests"},  {500, "Internal Server Error"},
      {502, "Bad Gateway"},        {503, "Service Unavailable"},
      {504, "Gateway Timeout"},
  };
  // The "HTTP/1.1" is fixed text, not the protocol of the answer. A status outside the table gives
  // the number alone, such as "HTTP/1.1 418".
  std::string text = "HTTP/1.1 " + std::to_string(status);
  for (auto [code, reason] : kReasons) {
    if (code == status) return text + " " + reason;
  }
  return text;
}

// A request in flight, shared by its task and its callback.
struct PendingExchange {
  eng::HttpId id = 0;
  bool done = false;
  eng::HttpResponse response;
};

// Lives in the task's frame: should the task be dropped before it takes the answer (the
// component it runs on has ended), the transfer is cancelled, or the answer that came is
// ignored, with a log line either way.
struct ExchangeGuard {
  // Shared with the transport's callback, which may still run after the task's frame and this
  // guard are gone.
  std::shared_ptr<PendingExchange> pending = std::make_shared<PendingExchange>();
  std::string what;  // "GET /path", for the log
  bool taken = false;

  // A copy would run the destructor a second time for the same transfer and could cancel one whose
  // answer the other guard has taken.
  ExchangeGuard(const ExchangeGuard&) = delete;
  ExchangeGuard& operator=(const ExchangeGuard&) = delete;
  explicit ExchangeGuard(std::string request) : what(std::move(request)) {}
  ~ExchangeGuard() {
    // Without a World there is no Http service to cancel on, so the guard leaves quietly when the
    // World has ended first.
    if (taken || !eng::World::exists()) return;
    // This case arises when the callback has run but the task was dropped before it resumed.
    if (pending->done) {
      eng::Log::debug(std::string(kLogName) + ": the answer to " + what +
                      " came after the task that sent it had ended; ignored");
      return;
    }
    eng::World::current().service<eng::Http>().cancel(pending->id);
    eng::Log::debug(std::string(kLogName) + ": " + what + " abandoned, the task that sent it has ended");
  }
};

}  // namespace

struct TesmerSDK_WebRequest::Answer {
  // Starts as a failure, so a path through exchange() that sets just the error text reports
  // correctly; success has to be stated.
  bool failed = true;
  std::string error;
  std::vector<uint8_t> body;
  std::string what;  // "GET /path", for the log
  std::string path;  // "/path", what a downloaded asset is named by

  // Lets a decode step turn a completed download into a failure before the caller's callback sees
  // it.
  void fail(std::string why) {
    failed = true;
    error = std::move(why);
  }
};

// ---------------------------------------------------------------- addresses and headers

std::string TesmerSDK_WebRequest::getUrl() { return TesmerSDK_ConfigData::ServiceUrl() + "/mini"; }

std::string TesmerSDK_WebRequest::getUrlNoMini() { return TesmerSDK_ConfigData::ServiceUrl() + "/"; }

// The route "/login" becomes the service address followed by "/mini/login". With `abs` the text
// goes on unchanged and must bring its own scheme.
std::string TesmerSDK_WebRequest::address(const std::string& url, bool abs) {
  if (abs) return url;
  // Without a service address a short path has nowhere to go; exchange() refuses it.
  return TesmerSDK_ConfigData::ServiceUrl().empty() ? url : getUrl() + url;
}

TesmerSDK_TextMap TesmerSDK_WebRequest::IdentificationHeaders() {
  // The device header is itself a JSON text: an object with five members, in this order, each an
  // empty string. The ordered type keeps the order; the plain json type would sort the names.
  nlohmann::ordered_json device;
  for (const char* member : {"sdkVersion", "platformVersion", "androidVersion", "model", "networkType"}) {
    device[member] = "";
  }
  TesmerSDKManager* sdk = TesmerSDKManager::GetInstance();
  return {
      {"channel", sdk->platformString}, {"platform", sdk->platform}, {"umid", TesmerSDK_ConfigData::getOnlineDataId},
      {"uuid", sdk->openid_uuid},       {"device", device.dump()},
  };
}

void TesmerSDK_WebRequest::checkHttp() {
  // The headers are a snapshot taken at the first request. Identification values that change later
  // are not sent until setHeader() runs again.
  if (checking) return;
  checking = true;
  setHeader();
}

void TesmerSDK_WebRequest::setHeader() { _headers = IdentificationHeaders(); }

// Appends without looking for names already present, so running it twice on one request would send
// the headers twice.
void TesmerSDK_WebRequest::Optimset(eng::HttpRequest& request) {
  checkHttp();
  for (const auto& [name, value] : _headers) {
    // The device identifier is personal: the log says that it is sent, not what it is.
    eng::Log::debug("  key:" + name + " value:" + (name == "uuid" ? "(the device identifier)" : value));
    request.headers.emplace_back(name, value);
  }
  request.headers.emplace_back("Content-Type", _contenttype);
  request.timeoutSeconds = static_cast<float>(_timeout);
  request.connectTimeoutSeconds = static_cast<float>(_connectTimeout);
}

// The limit travels inside the request; exchange() reads it back from there to test the size of
// the body.
eng::HttpRequest TesmerSDK_WebRequest::request(std::string method, std::string url, size_t limit) {
  eng::HttpRequest request;
  request.method = std::move(method);
  request.url = std::move(url);
  request.maxResponseBytes = limit;
  Optimset(request);
  return request;
}

// ---------------------------------------------------------------- the exchange

eng::HttpRequest TesmerSDK_WebRequest::jsonPost(std::string url, const TesmerSDK_TextMap& lstformData) {
  // Made an object explicitly, because a default json value is null: an empty map gives "{}" and
  // not "null".
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  // Values stay JSON strings, so "5" is sent in quotes. When a name occurs twice, the later value
  // wins.
  for (const auto& [name, value] : lstformData) body[name] = value;
  eng::HttpRequest post = request("POST", std::move(url), kTextLimit);
  // Invalid UTF-8 in a value is replaced rather than failing the request.
  post.body = body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  return post;
}

// `answer` is a reference into the awaiting coroutine's frame, which has to stay alive until this
// task ends. textExchange() and download() ensure that by awaiting it with a local Answer.
eng::Task TesmerSDK_WebRequest::exchange(eng::HttpRequest request, Answer& answer) {
  answer.path = loggedPath(request.url);
  answer.what = request.method + " " + answer.path;
  if (!isWebAddress(request.url)) {
    answer.error = request.url.starts_with("/") ? "no service address is set" : "not an http or https address";
    eng::Log::warning(std::string(kLogName) + ": " + answer.what + " not sent: " + answer.error);
    co_await eng::nextFrame();  // the outcome still comes in a later frame
    co_return;
  }
  // Read now, because the request is moved into send() below.
  size_t limit = request.maxResponseBytes;
  ExchangeGuard guard(answer.what);
  std::shared_ptr<PendingExchange> pending = guard.pending;
  // The callback captures its own share of `pending` and nothing from this frame, so an answer
  // that comes after the task was dropped still writes to living memory.
  pending->id =
      eng::World::current().service<eng::Http>().send(std::move(request), [pending](const eng::HttpResponse& response) {
        pending->response = response;
        pending->done = true;
      });
  // Named, not a temporary of the co_await: the compiler mishandles the lifetime of those.
  eng::WaitAwaiter answered = eng::waitUntil([pending] { return pending->done; });
  co_await answered;
  // From here the guard has nothing to cancel or report. Left false, its destructor would log an
  // answer that was in fact used as ignored.
  guard.taken = true;

  eng::HttpResponse& response = pending->response;
  // The transport's own error is tested before the status, so its text is the one reported. The
  // branches below then sort the answer by status, and just 200 to 299 get as far as the size
  // test.
  if (!response.error.empty()) {
    answer.error = response.error;
  } else if (response.status >= 300 && response.status < 400) {
    // The transport follows the redirects it may and fails the ones it may not; one it hands on
    // (naming no address to go on to, or sent with redirects turned off) is no answer to the
    // request either, and its body is not what was asked for.
    answer.error = statusText(response.status) + ": a redirect that was not followed";
  } else if (response.status < 200 || response.status >= 400) {
    answer.error = statusText(response.status);
  } else if (response.body.size() > limit) {
    // A body of exactly `limit` bytes is still accepted.
    answer.error = "the answer is larger than " + std::to_string(limit) + " bytes";
  } else {
    answer.failed = false;
    answer.body = std::move(response.body);
  }
}

eng::Task TesmerSDK_WebRequest::textExchange(eng::HttpRequest request, TextResult actionResult) {
  Answer answer;
  co_await exchange(std::move(request), answer);
  // Tested after the exchange: a request without a callback is still sent, and its answer is
  // dropped.
  if (!actionResult) co_return;
  // One text serves both outcomes: the callback must look at the failed flag to know whether it
  // holds the body or the reason.
  std::string text = answer.failed ? answer.error : std::string(answer.body.begin(), answer.body.end());
  eng::runGuarded([&] { return std::string(kLogName) + ": the callback of " + answer.what + " failed"; },
                  [&] { actionResult(answer.failed, text); });
}

// `deliver` gets the Answer by changeable reference, so it can move the body out and call fail()
// when decoding goes wrong.
eng::Task TesmerSDK_WebRequest::download(eng::HttpRequest request, std::function<void(Answer&)> deliver) {
  Answer answer;
  co_await exchange(std::move(request), answer);
  eng::runGuarded([&] { return std::string(kLogName) + ": the callback of " + answer.what + " failed"; },
                  [&] { deliver(answer); });
}

// Not a coroutine itself: the request is built, and its headers logged, during this call and not
// when the task first runs.
eng::Task TesmerSDK_WebRequest::_Get(std::string url, TextResult actionResult) {
  return textExchange(request("GET", std::move(url), kTextLimit), std::move(actionResult));
}

// The body is built from the map during this call, so the task keeps no reference to
// `lstformData`.
eng::Task TesmerSDK_WebRequest::_Post(std::string url, TesmerSDK_TextMap lstformData, TextResult actionResult) {
  return textExchange(jsonPost(std::move(url), lstformData), std::move(actionResult));
}

// ---------------------------------------------------------------- the operations

void TesmerSDK_WebRequest::Get(const std::string& url, TextResult actionResult, bool abs) {
  startTask(_Get(address(url, abs), std::move(actionResult)));
}

void TesmerSDK_WebRequest::Post(const std::string& serverURL, const TesmerSDK_TextMap& lstformData,
                                TextResult actionResult, bool abs) {
  startTask(_Post(address(serverURL, abs), lstformData, std::move(actionResult)));
}

void TesmerSDK_WebRequest::Post(const std::string& serverURL, const TesmerSDK_TextMap& lstformData,
                                TextResult actionResult, const TesmerSDK_TextMap& addHeader, bool abs) {
  eng::HttpRequest post = jsonPost(address(serverURL, abs), lstformData);
  // After the identification headers and the content type: one of the same name is replaced.
  for (const auto& extra : addHeader) {
    const std::string& name = extra.first;
    const std::string& value = extra.second;
    // Names match without regard to case: "content-type" replaces the value of "Content-Type",
    // whose spelling stays. As additions go into the same list, a name given twice in `addHeader`
    // is sent once, with the later value.
    auto same = std::find_if(post.headers.begin(), post.headers.end(),
                             [&name](const auto& header) { return sameHeaderName(header.first, name); });
    if (same != post.headers.end()) {
      same->second = value;
    } else {
      post.headers.emplace_back(name, value);
    }
  }
  // The request is complete by now, so the task does not depend on the caller's maps.
  startTask(textExchange(std::move(post), std::move(actionResult)));
}

void TesmerSDK_WebRequest::GetBytes(const std::string& url, BytesResult actionResult, bool abs) {
  startTask(download(request("GET", address(url, abs), kDownloadLimit),
                     [actionResult = std::move(actionResult)](Answer& answer) {
                       // On success the error text is empty; on failure the bytes are empty, since
                       // exchange() fills the body just when it succeeds.
                       if (actionResult) actionResult(answer.failed, answer.error, answer.body);
                     }));
}

void TesmerSDK_WebRequest::GetTexture(const std::string& url, TextureResult actionResult, bool abs) {
  startTask(download(
      request("GET", address(url, abs), kDownloadLimit), [actionResult = std::move(actionResult)](Answer& answer) {
        std::shared_ptr<eng::Sprite> image;
        if (!answer.failed) {
          // The body is moved into the decoder, as nothing below reads it. The cast gives null
          // both for no result and for an asset of another kind, so one test covers the two. The
          // address path, without its query, is passed as the name.
          image = std::dynamic_pointer_cast<eng::Sprite>(eng::decodeSprite(answer.path, std::move(answer.body)));
          if (!image) answer.fail("the answer is not a PNG or JPEG picture");
        }
        // A null image goes with each failure, whether the transfer or the decoding caused it.
        if (actionResult) actionResult(answer.failed, answer.error, std::move(image));
      }));
}

void TesmerSDK_WebRequest::GetAudioClip(const std::string& url, AudioResult actionResult, AudioType audioType,
                                        bool abs) {
  startTask(download(request("GET", address(url, abs), kDownloadLimit),
                     [actionResult = std::move(actionResult), audioType](Answer& answer) {
                       std::shared_ptr<eng::AudioClip> clip;
                       // The type is tested after the transfer, so a request for another type is
                       // sent and then fails here. When the transfer itself has failed, neither
                       // branch runs and its error text is kept.
                       if (!answer.failed && audioType != AudioType::WAV) {
                         answer.fail("only WAV sounds can be decoded");
                       } else if (!answer.failed) {
                         clip = eng::AudioClip::decode(withoutExtension(answer.path), answer.body);
                         if (!clip) answer.fail("the answer is not a WAV sound");
                       }
                       if (actionResult) actionResult(answer.failed, answer.error, std::move(clip));
                     }));
}

void TesmerSDK_WebRequest::GetAssetBundle(const std::string& url, BundleResult actionResult, bool abs) {
  startTask(download(request("GET", address(url, abs), kDownloadLimit),
                     [actionResult = std::move(actionResult)](Answer& answer) {
                       std::shared_ptr<TesmerSDK_WebBundle> bundle;
                       if (!answer.failed) {
                         // The bytes are written to a file inside open(), so the Answer and its
                         // body may go once this callback ends.
                         bundle = TesmerSDK_WebBundle::open(answer.body);
                         if (!bundle) answer.fail("the answer is not an asset bundle");
                       }
                       if (actionResult) actionResult(answer.failed, answer.error, std::move(bundle));
                     }));
}

// ---------------------------------------------------------------- downloaded bundles

TesmerSDK_WebBundle::TesmerSDK_WebBundle() : assets_(std::make_unique<eng::Resources>()) {}

TesmerSDK_WebBundle::~TesmerSDK_WebBundle() {
  // Released by hand, because members are destroyed after the destructor's body: the file would
  // otherwise be removed while the archive source reading it still existed.
  assets_.reset();
  if (!file_.empty()) std::remove(file_.c_str());
}

std::shared_ptr<TesmerSDK_WebBundle> TesmerSDK_WebBundle::open(const std::vector<uint8_t>& bytes) {
  // The archive reader works on files: the bytes are kept in a private temporary one.
  std::error_code error;
  std::string pattern = (std::filesystem::temp_directory_path(error) / "pondro-bundle-XXXXXX").string();
  // mkstemp replaces the six X in place, so `pattern` holds the real file name afterwards. With no
  // temporary folder it is skipped, since the path would then be relative to the working folder.
  int fd = error ? -1 : mkstemp(pattern.data());
  if (fd < 0) {
    eng::Log::warning(std::string(kLogName) + ": no temporary file for a downloaded bundle");
    return nullptr;
  }
  auto bundle = std::shared_ptr<TesmerSDK_WebBundle>(new TesmerSDK_WebBundle);
  // Recorded before the first write, so that any later return leaves the removal to the
  // destructor.
  bundle->file_ = pattern;
  size_t written = 0;
  // write() may take fewer bytes than offered, so the loop goes on from where it stopped. An error
  // or a zero count ends it early, and the count below then differs from the size.
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  ::close(fd);
  // A file written in part is not opened at all. Empty input passes this test, as 0 equals 0, and
  // it is left to the archive reader to judge the empty file.
  auto archive = written == bytes.size() ? eng::openZipSource(pattern) : nullptr;
  if (!archive) return nullptr;  // the bundle's destructor removes the file
  bundle->assets_->setSource(std::move(archive));
  return bundle;
}

std::shared_ptr<eng::Asset> TesmerSDK_WebBundle::loadAsset(std::string_view name, const std::type_info& type) {
  // Names are looked up in this bundle's own Resources object, whose source is the downloaded
  // archive.
  return assets_->load(name, type);
}
