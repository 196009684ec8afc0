#include "engine/net/Origin.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <curl/curl.h>
#endif

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>

#ifdef __EMSCRIPTEN__
// clang-format off
// The page's own address parser: writes "scheme://host" of an absolute address into `out` and
// returns its port (the scheme's own when none is written), or -1 when it names no host or its
// scheme has no port of its own.
EM_JS(int, pageOriginOf, (const char* url, char* out, int size), {
  try {
    const parsed = new URL(UTF8ToString(url));
    const scheme = parsed.protocol.slice(0, -1);
    const defaults = {http : 80, https : 443, ws : 80, wss : 443, ftp : 21};
    const port = parsed.port ? Number(parsed.port) : defaults[scheme];
    if (!parsed.hostname || port === undefined) return -1;
    stringToUTF8(scheme + "://" + parsed.hostname, out, size);
    return port;
  } catch (error) {
    return -1;
  }
});
// clang-format on
#endif

namespace eng {

namespace {

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

#ifndef __EMSCRIPTEN__

// A part of the parsed address; none when it has no such part.
std::optional<std::string> partOf(CURLU* parsed, CURLUPart part, unsigned flags = 0) {
  char* text = nullptr;
  if (curl_url_get(parsed, part, &text, flags) != CURLUE_OK) return std::nullopt;
  std::string copy = text;
  curl_free(text);
  return copy;
}

#endif

}  // namespace

#ifdef __EMSCRIPTEN__

std::optional<Origin> Origin::of(const std::string& url) {
  // Room for the host spelt as the page spells it (a name of other scripts in its ASCII form).
  std::string text(4 * url.size() + 64, '\0');
  const int port = pageOriginOf(url.c_str(), text.data(), static_cast<int>(text.size()));
  if (port < 0) return std::nullopt;
  text.resize(text.find('\0'));
  const size_t hostAt = text.find("://");
  return Origin{lower(text.substr(0, hostAt)), lower(text.substr(hostAt + 3)), port};
}

#else

std::optional<Origin> Origin::of(const std::string& url) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), &curl_url_cleanup);
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return std::nullopt;
  auto scheme = partOf(parsed.get(), CURLUPART_SCHEME);
  auto host = partOf(parsed.get(), CURLUPART_HOST);
  auto port = partOf(parsed.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  Origin origin;
  if (!scheme || !host || host->empty() || !port) return std::nullopt;
  auto [end, error] = std::from_chars(port->data(), port->data() + port->size(), origin.port);
  if (error != std::errc() || end != port->data() + port->size()) return std::nullopt;
  origin.scheme = lower(*scheme);
  origin.host = lower(*host);
  return origin;
}

#endif

std::string Origin::text() const { return scheme + "://" + host + ":" + std::to_string(port); }

bool isRedirectStatus(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::string redirectRefusal(const RedirectHop& hop) {
  std::string notFollowed = "the redirect (" + std::to_string(hop.status) + ") is not followed: ";
  if (hop.post) return notFollowed + "a POST is not sent again";
  if (hop.followed >= hop.allowed) return notFollowed + std::to_string(hop.allowed) + " were followed already";
  auto from = Origin::of(hop.from);
  auto to = Origin::of(hop.to);
  if (from && to && *from == *to) return {};
  return notFollowed + "it leads from " + (from ? from->text() : "an address without a host") + " to " +
         (to ? to->text() + ", another origin" : "an address without a host");
}

}  // namespace eng
