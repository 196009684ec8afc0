/*
 * Fetches a text or a picture as a coroutine and hands the outcome to a callback. Both public
 * tasks await the same fetch, which turns transport errors and bad statuses into one Document, and
 * then convert the body. Callbacks run guarded, with the address logged without its query.
 */
#include "sdk/services/TesmerSDK_ContentHost.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteDecoder.h"
#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/net/Http.h"

namespace {

constexpr const char* kDefaultFolder = "tesmer";
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kCompanyFolders = {{
    {"tesmer", "tesmer"},
    {"tesmer_sh", "shanghai"},
    {"tesmer_gz", "guangzhou"},
    {"tesmer_cd", "chengdu"},
    {"tesmer_hz", "hangzhou"},
    {"tesmer_wh", "wuhan"},
}};

// The address without its query, as far as the log may show it.
std::string_view withoutQuery(std::string_view url) { return url.substr(0, url.find_first_of("?#")); }

auto failedCallback(const std::string& path) {
  // Holds path by reference and builds the message only when called, so path must outlive the
  // guarded call; both callers keep it in their coroutine frame.
  return [&path] { return "TesmerSDK_ContentHost: the callback of GET " + path + " failed"; };
}

}  // namespace

std::string TesmerSDK_ContentHost::CompanyFolder(const std::string& companyCode) {
  for (auto [code, folder] : kCompanyFolders) {
    if (code == companyCode) return std::string(folder);
  }
  return kDefaultFolder;
}

eng::Task TesmerSDK_ContentHost::fetch(std::string url, size_t limit, const eng::Object* owner, Document& document) {
  eng::HttpRequest request;
  request.url = std::move(url);
  request.timeoutSeconds = kTimeoutSeconds;
  request.connectTimeoutSeconds = kConnectTimeoutSeconds;
  request.maxResponseBytes = limit;
  // Shared between the response callback and the wait condition, so the storage lasts as long as
  // either still holds it.
  auto answer = std::make_shared<std::optional<eng::HttpResponse>>();
  // Bound to the owner: once it has ended, the transfer stops and nothing calls back.
  eng::World::current().service<eng::Http>().send(
      std::move(request), [answer](const eng::HttpResponse& response) { *answer = response; }, owner);
  eng::WaitAwaiter arrived = eng::waitUntil([answer] { return answer->has_value(); });
  co_await arrived;
  eng::HttpResponse& response = **answer;
  // A transport error is tested first, as it says more than a status. Document starts out as
  // failed, so only the last branch has to clear the flag.
  if (!response.error.empty()) {
    document.error = response.error;
  } else if (!response.ok()) {
    document.error = "HTTP/1.1 " + std::to_string(response.status);
  } else {
    document.failed = false;
    document.body = std::move(response.body);
  }
}

eng::Task TesmerSDK_ContentHost::GetText(std::string url, const eng::Object* owner, TextResult result) {
  // Copied before the address is moved into fetch, since withoutQuery returns only a view into
  // url.
  std::string path(withoutQuery(url));
  Document document;
  co_await fetch(std::move(url), kTextLimit, owner, document);
  std::string text = document.failed ? document.error : std::string(document.body.begin(), document.body.end());
  if (result) eng::runGuarded(failedCallback(path), [&] { result(document.failed, text); });
}

eng::Task TesmerSDK_ContentHost::GetTexture(std::string url, const eng::Object* owner, TextureResult result) {
  std::string path(withoutQuery(url));
  Document document;
  co_await fetch(std::move(url), kPictureLimit, owner, document);
  std::shared_ptr<eng::Sprite> image;
  if (!document.failed) {
    // The cast gives null both for undecodable data and for an asset of another type, so a
    // successful transfer can still end as a failure.
    image = std::dynamic_pointer_cast<eng::Sprite>(eng::decodeSprite(path, std::move(document.body)));
    if (!image) {
      document.failed = true;
      document.error = "the answer is not a PNG or JPEG picture";
    }
  }
  if (result) eng::runGuarded(failedCallback(path), [&] { result(document.failed, document.error, std::move(image)); });
}
