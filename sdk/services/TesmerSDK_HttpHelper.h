#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/Origin.h"
#include "sdk/services/TesmerSDK_TextMap.h"

// A blocking, browser-like HTTP client for the SDK's toolkit: each call holds its caller until
// the exchange has ended and returns what came back. It sends a browser's user agent (one of
// four, picked at random), an accept text, a referer (the address itself unless given), extra
// headers, and the cookies that earlier answers set. Proxies are not used.
//
// What a request carries is meant for the origin (scheme, host and port) of its address alone:
// a GET follows at most ten redirects, each only within that origin, so that no extra header
// (the identification headers of TesmerSDK_HttpTool among them), referer or cookie reaches
// another server and https never falls back to http; a POST follows none, its body is never sent
// again. A redirect not followed is a failure. Cookies are kept by the origin that set them and
// go to that origin only; a Secure cookie offered over plain http is not kept.
//
// Texts are sent and read in the chosen encoding (UTF-8 unless set; any name the system's
// converter knows, such as "GBK"). Failures give the empty text (HttpGet logs why) or, for
// HttpGetMine, none; an answer with a status of 400 or above is a failure.
//
// Nothing in the game calls it: it blocks, so it is no client for the main thread. In the
// browser build, where the main thread is the only one, every exchange fails.
class TesmerSDK_HttpHelper {
 public:
  struct Cookie {
    std::string name;
    std::string value;
    friend bool operator==(const Cookie&, const Cookie&) = default;
  };

  static constexpr std::array<const char*, 4> _useragents = {
      "Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/42.0.2311.90 Safari/537.36",
      "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 6.1; WOW64; Trident/7.0; SLCC2; .NET CLR 2.0.50727; .NET CLR "
      "3.5.30729; .NET CLR 3.0.30729; Media Center PC 6.0)",
      "Mozilla/5.0 (Windows NT 6.1; rv:36.0) Gecko/20100101 Firefox/36.0",
      "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:31.0) Gecko/20130401 Firefox/31.0",
  };

  TesmerSDK_HttpHelper();

  std::string HttpGet(const std::string& url);
  std::string HttpGet(const std::string& url, const std::string& refer);
  // `data`, trimmed of white space at both ends, is the body.
  std::string HttpPost(const std::string& url, const std::string& data);
  std::string HttpPost(const std::string& url, const std::string& data, const std::string& refer);
  // The body as it came; the raw text of a Set-Cookie header is kept as the cookie text.
  std::optional<std::vector<uint8_t>> HttpGetMine(const std::string& url);

  // Every byte of the text in the encoding, letters and digits too, as "%" and two lower-case
  // hexadecimal digits.
  std::string UrlEncode(const std::string& str) const;

  // An encoding the system cannot convert is refused with a log line.
  void SetEncoding(const std::string& en);
  void SetUserAgent(const std::string& ua) { _useragent = ua; }
  void RandUserAgent();
  void SetCookiesString(const std::string& c) { _cookies = c; }
  void SetTimeOut(int32_t msec) { _timeout = msec; }
  void SetContentType(const std::string& type) { _contenttype = type; }
  void SetAccept(const std::string& accept) { _accept = accept; }
  // Inserts the header or replaces its value.
  void AddHeader(const std::string& key, const std::string& ctx);
  void ClearHeader() { _headers.clear(); }
  // Forgets the cookie text, the stored cookies and the extra headers.
  void InitCookie();

  // The name=value pairs of a Set-Cookie text, without its domain, path and expiry attributes.
  static std::vector<Cookie> ConvertCookieString(const std::string& ck);

  const std::string& userAgent() const { return _useragent; }
  const std::string& cookiesString() const { return _cookies; }
  // The stored cookies that would go to the address `url`.
  std::vector<Cookie> cookiesFor(const std::string& url) const;

 private:
  struct StoredCookie {
    eng::Origin origin;
    Cookie cookie;
  };
  struct Response;

  // The exchange with its redirects; none, with `failure` set, when it failed.
  std::optional<Response> exchange(bool post, const std::string& url, const std::string& data, const std::string& refer,
                                   std::string& failure);
  // One request of it, to `address`; a POST when `body` is given. False, with `failure` set,
  // when no answer came.
  bool send(const std::string& address, const std::string* body, const std::string& refer, Response& response,
            std::string& failure) const;
  void storeCookies(const std::string& address, const std::vector<std::string>& setCookieTexts);
  std::optional<std::string> convert(const std::string& text, const std::string& to, const std::string& from) const;

  std::string _encoding = "UTF-8";
  std::string _useragent;
  std::string _accept = "text/html, application/xhtml+xml, application/xml, */*";
  int32_t _timeout = 30000;  // milliseconds
  std::string _contenttype = "application/json";
  std::string _cookies;
  std::vector<StoredCookie> _cookiecollection;
  TesmerSDK_TextMap _headers;
};
