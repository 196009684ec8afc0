#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Task.h"
#include "sdk/framework/TesmerSDK_Singletons.h"
#include "sdk/services/TesmerSDK_TextMap.h"

namespace eng {
class Asset;
class AudioClip;
class Resources;
class Sprite;
struct HttpRequest;
}  // namespace eng

// An asset bundle downloaded by GetAssetBundle: a zip archive of the same kinds of files as the
// resource tree, its assets addressed by their path inside it without extension.
class TesmerSDK_WebBundle {
 public:
  // None, with a log line, when the bytes are not a readable archive.
  static std::shared_ptr<TesmerSDK_WebBundle> open(const std::vector<uint8_t>& bytes);
  ~TesmerSDK_WebBundle();
  TesmerSDK_WebBundle(const TesmerSDK_WebBundle&) = delete;
  TesmerSDK_WebBundle& operator=(const TesmerSDK_WebBundle&) = delete;

  // None when the bundle holds no such asset.
  template <class T>
  std::shared_ptr<T> LoadAsset(std::string_view name) {
    return std::dynamic_pointer_cast<T>(loadAsset(name, typeid(T)));
  }

 private:
  TesmerSDK_WebBundle();
  std::shared_ptr<eng::Asset> loadAsset(std::string_view name, const std::type_info& type);

  std::string file_;  // the archive, kept while the bundle lives
  std::unique_ptr<eng::Resources> assets_;
};

// The SDK's asynchronous HTTP client for the maker's server. Each request runs as a task on a
// component (by default this one, on its own persistent node) and reports its outcome once,
// through its callback, in a later frame. Every request carries the five identification headers
// ("channel", "platform", "umid", "uuid", "device", read once, at the first request) and the JSON
// content type. A path with `abs` false goes behind the service address and "/mini"; with `abs`
// true the text is the whole address.
//
// A request that has no answer after 30 seconds, or has not reached the server after 10, fails.
//
// Outcomes: `failed` is true when no answer came (no connection, the time-out, no service
// address, an address that is not http or https) or the server's status was not 2xx: 400 or
// above, or a redirect that was not followed (a GET follows one only within the origin of its
// address, a POST none); then the text is the error's description ("HTTP/1.1 404 Not Found",
// "HTTP/1.1 302 Found: a redirect that was not followed"), never the body. An answer over the
// size limit is failed too. Nothing is retried. Requests go out only while a
// service address is set (TesmerSDK_ConfigData::SetServiceUrl); whole addresses need none.
//
// The log shows each request's headers, the device identifier masked; bodies are never logged.
class TesmerSDK_WebRequest : public TesmerSDK_SingletonAutoMono<TesmerSDK_WebRequest> {
 public:
  using TextResult = std::function<void(bool failed, const std::string& text)>;
  using BytesResult = std::function<void(bool failed, const std::string& error, const std::vector<uint8_t>& bytes)>;
  using TextureResult = std::function<void(bool failed, const std::string& error, std::shared_ptr<eng::Sprite> image)>;
  using AudioResult = std::function<void(bool failed, const std::string& error, std::shared_ptr<eng::AudioClip> clip)>;
  using BundleResult =
      std::function<void(bool failed, const std::string& error, std::shared_ptr<TesmerSDK_WebBundle> bundle)>;

  // The kinds a downloaded sound may be in; the engine decodes WAV.
  enum class AudioType { WAV, OGGVORBIS, MPEG };

  // The largest answer taken as text, and as anything else.
  static constexpr size_t kTextLimit = 1u << 20;
  static constexpr size_t kDownloadLimit = 64u << 20;

  void Get(const std::string& url, TextResult actionResult, bool abs = false);
  // A JSON object of texts, in `lstformData`'s order, as the body.
  void Post(const std::string& serverURL, const TesmerSDK_TextMap& lstformData, TextResult actionResult,
            bool abs = false);
  // The same with further headers, set after the identification headers and the content type,
  // so that one of the same name replaces them.
  void Post(const std::string& serverURL, const TesmerSDK_TextMap& lstformData, TextResult actionResult,
            const TesmerSDK_TextMap& addHeader, bool abs = false);
  void GetBytes(const std::string& url, BytesResult actionResult, bool abs = false);
  // A PNG or JPEG picture; its pixels stay readable.
  void GetTexture(const std::string& url, TextureResult actionResult, bool abs = false);
  void GetAssetBundle(const std::string& url, BundleResult actionResult, bool abs = false);
  void GetAudioClip(const std::string& url, AudioResult actionResult, AudioType audioType = AudioType::WAV,
                    bool abs = false);

  // The task bodies behind Get and the first Post, for callers that start them on a component
  // of their own (whose end then ends the request, without its callback). `url` is used as it
  // stands.
  eng::Task _Get(std::string url, TextResult actionResult);
  eng::Task _Post(std::string url, TesmerSDK_TextMap lstformData, TextResult actionResult);

  // Builds the identification headers unless they are built.
  void checkHttp();
  // Builds them anew from the facade's current fields.
  void setHeader();
  // Readies one request: the identification headers, the content type and the time-out.
  void Optimset(eng::HttpRequest& request);
  const TesmerSDK_TextMap& headers() const { return _headers; }

  // The service address followed by "/mini", and by "/".
  static std::string getUrl();
  static std::string getUrlNoMini();
  // The five identification headers as the facade's fields give them now.
  static TesmerSDK_TextMap IdentificationHeaders();

 private:
  struct Answer;

  // The whole address of a request.
  static std::string address(const std::string& url, bool abs);
  // A request readied by Optimset; a JSON POST of the texts.
  eng::HttpRequest request(std::string method, std::string url, size_t limit);
  eng::HttpRequest jsonPost(std::string url, const TesmerSDK_TextMap& lstformData);
  // Sends the request and classifies its outcome. Static, so that a task started on another
  // component never reaches into this one.
  static eng::Task exchange(eng::HttpRequest request, Answer& answer);
  static eng::Task textExchange(eng::HttpRequest request, TextResult actionResult);
  static eng::Task download(eng::HttpRequest request, std::function<void(Answer&)> deliver);

  TesmerSDK_TextMap _headers;
  // Seconds a request may take in all, and to reach the server; then it fails.
  int32_t _timeout = 30;
  int32_t _connectTimeout = 10;
  bool checking = false;
  std::string _contenttype = "application/json";
};
