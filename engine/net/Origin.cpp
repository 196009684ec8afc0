#include "engine/net/Origin.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>

namespace eng {

namespace {

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// A part of the parsed address; none when it has no such part.
std::optional<std::string> partOf(CURLU* parsed, CURLUPart part, unsigned flags = 0) {
  char* text = nullptr;
  if (curl_url_get(parsed, part, &text, flags) != CURLUE_OK) return std::nullopt;
  std::string copy = text;
  curl_free(text);
  return copy;
}

}  // namespace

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
