#include "sdk/services/TesmerSDK_HttpHelper.h"

#ifndef __EMSCRIPTEN__
#include <curl/curl.h>
#endif
#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace {

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string trimmed(const std::string& text) {
  const char* space = " \t\r\n\v\f";
  size_t first = text.find_first_not_of(space);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// Splits at `separator`, dropping empty pieces.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    if (end > start) pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

// Whether a Set-Cookie text marks its cookies Secure: for https alone.
bool marksSecure(const std::string& setCookieText) {
  for (const std::string& piece : split(setCookieText, ';')) {
    for (const std::string& part : split(piece, ',')) {
      if (lower(trimmed(part)) == "secure") return true;
    }
  }
  return false;
}

#ifndef __EMSCRIPTEN__

constexpr int kMaxRedirects = 10;
constexpr size_t kMaxAnswerBytes = 64u << 20;

void startCurl() {
  static std::once_flag started;
  std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t keepBody(char* data, size_t size, size_t count, void* body) {
  auto& text = *static_cast<std::string*>(body);
  size_t bytes = size * count;
  if (text.size() + bytes > kMaxAnswerBytes) return 0;  // ends the transfer as failed
  text.append(data, bytes);
  return bytes;
}

size_t keepSetCookie(char* data, size_t size, size_t count, void* texts) {
  size_t bytes = size * count;
  std::string line(data, bytes);
  constexpr std::string_view kName = "set-cookie:";
  if (line.size() > kName.size() && lower(line.substr(0, kName.size())) == kName) {
    static_cast<std::vector<std::string>*>(texts)->push_back(trimmed(line.substr(kName.size())));
  }
  return bytes;
}

#endif  // __EMSCRIPTEN__

}  // namespace

struct TesmerSDK_HttpHelper::Response {
  int status = 0;
  std::string location;  // the whole address a redirect names
  std::string body;
  std::vector<std::string> setCookies;  // the raw texts of the answer's Set-Cookie headers
};

TesmerSDK_HttpHelper::TesmerSDK_HttpHelper() {
  ClearHeader();
  RandUserAgent();
}

void TesmerSDK_HttpHelper::RandUserAgent() {
  // Not a choice of play: the look-only stream leaves the game's seeded draws alone.
  _useragent = _useragents[static_cast<size_t>(eng::Random::cosmetic().range(0, int(_useragents.size())))];
}

void TesmerSDK_HttpHelper::SetEncoding(const std::string& en) {
  iconv_t probe = iconv_open("UTF-8", en.c_str());
  if (probe == reinterpret_cast<iconv_t>(-1)) {
    eng::Log::warning("TesmerSDK_HttpHelper: the encoding '" + en + "' is unknown; it stays " + _encoding);
    return;
  }
  iconv_close(probe);
  _encoding = en;
}

void TesmerSDK_HttpHelper::AddHeader(const std::string& key, const std::string& ctx) {
  for (auto& [name, value] : _headers) {
    if (name == key) {
      value = ctx;
      return;
    }
  }
  _headers.emplace_back(key, ctx);
}

void TesmerSDK_HttpHelper::InitCookie() {
  _cookies.clear();
  _cookiecollection.clear();
  _headers.clear();
}

// ---------------------------------------------------------------- texts

std::optional<std::string> TesmerSDK_HttpHelper::convert(const std::string& text, const std::string& to,
                                                         const std::string& from) const {
  iconv_t converter = iconv_open(to.c_str(), from.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string input = text;
  std::string output(text.size() * 4 + 16, '\0');
  char* in = input.data();
  size_t inLeft = input.size();
  char* out = output.data();
  size_t outLeft = output.size();
  size_t done = iconv(converter, &in, &inLeft, &out, &outLeft);
  iconv_close(converter);
  if (done == static_cast<size_t>(-1)) return std::nullopt;
  output.resize(output.size() - outLeft);
  return output;
}

std::string TesmerSDK_HttpHelper::UrlEncode(const std::string& str) const {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string bytes = convert(str, _encoding, "UTF-8").value_or(str);
  std::string encoded;
  for (unsigned char byte : bytes) {
    encoded += '%';
    encoded += kHex[byte >> 4];
    encoded += kHex[byte & 0xf];
  }
  return encoded;
}

std::vector<TesmerSDK_HttpHelper::Cookie> TesmerSDK_HttpHelper::ConvertCookieString(const std::string& ck) {
  std::vector<Cookie> cookies;
  for (const std::string& piece : split(ck, ';')) {
    for (const std::string& part : split(piece, ',')) {
      std::string rest = trimmed(part);
      size_t equals = rest.find('=');
      if (equals == std::string::npos || rest.find('=', equals + 1) != std::string::npos) continue;
      std::string name = trimmed(rest.substr(0, equals));
      std::string value = trimmed(rest.substr(equals + 1));
      if (name.empty()) continue;
      std::string attribute = lower(name);
      if (attribute == "domain" || attribute == "path" || attribute == "expires") continue;
      cookies.push_back({name, value});
    }
  }
  return cookies;
}

// ---------------------------------------------------------------- cookies

std::vector<TesmerSDK_HttpHelper::Cookie> TesmerSDK_HttpHelper::cookiesFor(const std::string& url) const {
  std::vector<Cookie> cookies;
  auto origin = eng::Origin::of(url);
  if (!origin) return cookies;
  for (const auto& stored : _cookiecollection) {
    if (stored.origin == *origin) cookies.push_back(stored.cookie);
  }
  return cookies;
}

void TesmerSDK_HttpHelper::storeCookies(const std::string& address, const std::vector<std::string>& setCookieTexts) {
  auto origin = eng::Origin::of(address);
  if (!origin) return;
  for (const std::string& text : setCookieTexts) {
    std::vector<Cookie> cookies = ConvertCookieString(text);
    // It could be read, or replaced, by whoever is on the way of plain http.
    if (!origin->secure() && marksSecure(text)) {
      for (const Cookie& cookie : cookies) {
        eng::Log::warning("TesmerSDK_HttpHelper: the Secure cookie '" + cookie.name + "' came over plain http from " +
                          origin->text() + "; not kept");
      }
      continue;
    }
    for (const Cookie& cookie : cookies) {
      auto same = std::find_if(_cookiecollection.begin(), _cookiecollection.end(), [&](const StoredCookie& stored) {
        return stored.origin == *origin && stored.cookie.name == cookie.name;
      });
      if (same != _cookiecollection.end()) {
        same->cookie.value = cookie.value;
      } else {
        _cookiecollection.push_back({*origin, cookie});
      }
    }
  }
}

// ---------------------------------------------------------------- the exchange

#ifdef __EMSCRIPTEN__

// A page cannot hold its only thread on the network (its requests go through eng::Http, over
// the browser's fetch): every exchange fails, saying why.
std::optional<TesmerSDK_HttpHelper::Response> TesmerSDK_HttpHelper::exchange(bool, const std::string&,
                                                                             const std::string&, const std::string&,
                                                                             std::string& failure) {
  failure = "a blocking exchange is not available in a browser page";
  return std::nullopt;
}

#else

std::optional<TesmerSDK_HttpHelper::Response> TesmerSDK_HttpHelper::exchange(bool post, const std::string& url,
                                                                             const std::string& data,
                                                                             const std::string& refer,
                                                                             std::string& failure) {
  startCurl();
  std::string body;
  if (post) body = convert(trimmed(data), _encoding, "UTF-8").value_or(trimmed(data));
  std::string address = url;
  // Redirects are followed here, one hop at a time, so that each is checked before anything of
  // the request goes on.
  for (int followed = 0;; ++followed) {
    Response response;
    if (!send(address, post ? &body : nullptr, refer, response, failure)) return std::nullopt;
    storeCookies(address, response.setCookies);
    if (eng::isRedirectStatus(response.status) && !response.location.empty()) {
      failure = eng::redirectRefusal({.status = response.status,
                                      .post = post,
                                      .from = address,
                                      .to = response.location,
                                      .followed = followed,
                                      .allowed = kMaxRedirects});
      if (!failure.empty()) return std::nullopt;
      address = response.location;
      continue;
    }
    if (response.status >= 400) {
      failure = "the server answered " + std::to_string(response.status);
      return std::nullopt;
    }
    return response;
  }
}

bool TesmerSDK_HttpHelper::send(const std::string& address, const std::string* body, const std::string& refer,
                                Response& response, std::string& failure) const {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) {
    failure = "no HTTP handle";
    return false;
  }
  CURL* handle = curl.get();
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, &curl_slist_free_all);
  auto addHeader = [&headers](const std::string& line) {
    headers.reset(curl_slist_append(headers.release(), line.c_str()));
  };
  addHeader("Content-Type: " + _contenttype);
  addHeader("Accept: " + _accept);
  addHeader("Connection: keep-alive");
  // "Name;" is how an empty value is sent ("Name:" would drop the header).
  for (const auto& [name, value] : _headers) addHeader(value.empty() ? name + ";" : name + ": " + value);
  std::string cookieLine;
  for (const Cookie& cookie : cookiesFor(address)) {
    cookieLine += (cookieLine.empty() ? "" : "; ") + cookie.name + "=" + cookie.value;
  }
  if (!cookieLine.empty()) addHeader("Cookie: " + cookieLine);
  char error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(handle, CURLOPT_URL, address.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_USERAGENT, _useragent.c_str());
  curl_easy_setopt(handle, CURLOPT_REFERER, refer.c_str());
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(_timeout));
  curl_easy_setopt(handle, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(handle, CURLOPT_TCP_KEEPALIVE, 1L);
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);  // see exchange()
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, keepBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &response.body);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, keepSetCookie);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &response.setCookies);
  if (body) {
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body->data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
  }
  if (CURLcode code = curl_easy_perform(handle); code != CURLE_OK) {
    failure = *error ? error : curl_easy_strerror(code);
    return false;
  }
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  response.status = static_cast<int>(status);
  char* location = nullptr;
  curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &location);
  if (location) response.location = location;
  return true;
}

#endif  // __EMSCRIPTEN__

std::string TesmerSDK_HttpHelper::HttpGet(const std::string& url) { return HttpGet(url, url); }

std::string TesmerSDK_HttpHelper::HttpGet(const std::string& url, const std::string& refer) {
  std::string failure;
  auto response = exchange(false, url, "", refer, failure);
  if (!response) {
    eng::Log::warning("HttpGet Error: " + failure);
    return "";
  }
  return convert(response->body, "UTF-8", _encoding).value_or("");
}

std::string TesmerSDK_HttpHelper::HttpPost(const std::string& url, const std::string& data) {
  return HttpPost(url, data, url);
}

std::string TesmerSDK_HttpHelper::HttpPost(const std::string& url, const std::string& data, const std::string& refer) {
  std::string failure;
  auto response = exchange(true, url, data, refer, failure);
  return response ? convert(response->body, "UTF-8", _encoding).value_or("") : "";
}

std::optional<std::vector<uint8_t>> TesmerSDK_HttpHelper::HttpGetMine(const std::string& url) {
  std::string failure;
  auto response = exchange(false, url, "", url, failure);
  if (!response) return std::nullopt;
  if (!response->setCookies.empty()) _cookies = response->setCookies.back();
  return std::vector<uint8_t>(response->body.begin(), response->body.end());
}
