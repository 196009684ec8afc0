#include "engine/net/FetchTransport.h"

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>


namespace eng {
namespace {

constexpr unsigned short kHeadersReceived = 2;  // the request's ready state once the answer's headers are in

HttpResponse failure(std::string error) {
  HttpResponse response;
  response.error = std::move(error);
  return response;
}

std::string tooLarge(size_t cap) { return "the answer is larger than " + std::to_string(cap) + " bytes"; }

double nowSeconds() { return emscripten_get_now() / 1000; }

bool webAddress(const std::string& url) { return url.starts_with("http://") || url.starts_with("https://"); }

// Whether the answer of `fetch` came from the origin of the address asked, after the redirects
// the browser followed. The final address is known only to the browser's request object.
bool answeredFromSameOrigin(const emscripten_fetch_t* fetch, const std::string& url) {
  // clang-format off
  return EM_ASM_INT(
      {
        const request = typeof Fetch !== "undefined" && Fetch.xhrs ? Fetch.xhrs[$0 - 1] : null;
        if (!request || !request.responseURL) return 1;
        try {
          return new URL(request.responseURL).origin === new URL(UTF8ToString($1)).origin ? 1 : 0;
        } catch (error) {
          return 0;
        }
      },
      fetch->id, url.c_str());
  // clang-format on
}

}  // namespace

struct FetchTransport::Transfer {
  HttpId id = 0;
  std::string url;
  std::string method;
  std::string body;                  // the browser reads the request body from here
  std::vector<std::string> headers;  // name, value, name, value …
  std::vector<const char*> headerPointers;
  size_t cap = 0;
  double startedAt = 0;
  double connectTimeout = 0;
  double wholeTimeout = 0;
  emscripten_fetch_t* fetch = nullptr;
  std::optional<HttpResponse> outcome;  // set by the browser's callbacks
  bool closing = false;                 // closing a request in flight calls its error callback
};

struct FetchTransport::Impl {
  std::unordered_map<HttpId, std::unique_ptr<Transfer>> transfers;
  std::vector<std::pair<HttpId, HttpResponse>> refused;  // delivered at the next poll

  static Transfer& of(emscripten_fetch_t* fetch) { return *static_cast<Transfer*>(fetch->userData); }

  // Ends the browser's request: its callbacks do not come any more.
  static void close(Transfer& transfer) {
    if (!transfer.fetch) return;
    transfer.closing = true;
    emscripten_fetch_close(transfer.fetch);
    transfer.fetch = nullptr;
  }

  static void settle(Transfer& transfer, HttpResponse response) {
    if (transfer.outcome) return;
    transfer.outcome = std::move(response);
    close(transfer);
  }

  // An answer arrived: whatever its status, the body is handed on whole, as libcurl's is.
  static void answered(emscripten_fetch_t* fetch) {
    Transfer& transfer = of(fetch);
    if (transfer.closing) return;
    if (fetch->numBytes > transfer.cap) return settle(transfer, failure(tooLarge(transfer.cap)));
    if (!answeredFromSameOrigin(fetch, transfer.url)) {
      return settle(transfer, failure("the answer came from another origin after a redirect; refused"));
    }
    HttpResponse response;
    response.status = fetch->status;
    const auto* bytes = reinterpret_cast<const uint8_t*>(fetch->data);
    if (bytes) response.body.assign(bytes, bytes + fetch->numBytes);
    settle(transfer, std::move(response));
  }

  // The browser gives an error status too through its error callback, with the answer's body;
  // status 0 means no answer came at all.
  static void failed(emscripten_fetch_t* fetch) {
    Transfer& transfer = of(fetch);
    if (transfer.closing) return;
    if (fetch->status != 0) return answered(fetch);
    const bool late = nowSeconds() - transfer.startedAt >= transfer.wholeTimeout;
    settle(transfer,
           failure(late ? "no whole answer within " + std::to_string(std::lround(transfer.wholeTimeout)) + " s"
                        : "no connection to the server (the browser refused the request or could not reach it)"));
  }

  static void progressed(emscripten_fetch_t* fetch) {
    Transfer& transfer = of(fetch);
    if (transfer.closing) return;
    if (fetch->totalBytes > transfer.cap || fetch->dataOffset + fetch->numBytes > transfer.cap) {
      settle(transfer, failure(tooLarge(transfer.cap)));
    }
  }

  // Time-outs the browser's request cannot keep by itself: reaching the server (no headers of
  // an answer yet) and, as a second guard, the whole exchange.
  static void checkTime(Transfer& transfer) {
    if (transfer.outcome || !transfer.fetch) return;
    const double waited = nowSeconds() - transfer.startedAt;
    if (transfer.fetch->readyState < kHeadersReceived && waited >= transfer.connectTimeout) {
      settle(transfer, failure("no answer from the server within " +
                               std::to_string(std::lround(transfer.connectTimeout)) + " s"));
    } else if (waited >= transfer.wholeTimeout) {
      settle(transfer, failure("no whole answer within " + std::to_string(std::lround(transfer.wholeTimeout)) + " s"));
    }
  }
};

FetchTransport::FetchTransport() : impl_(std::make_unique<Impl>()) {}

FetchTransport::~FetchTransport() {
  for (auto& [id, transfer] : impl_->transfers) Impl::close(*transfer);
}

void FetchTransport::start(HttpId id, const HttpRequest& request) {
  auto refuse = [&](std::string error) { impl_->refused.emplace_back(id, failure(std::move(error))); };
  if (request.method != "GET" && request.method != "POST")
    return refuse("unsupported HTTP method '" + request.method + "'");
  if (!webAddress(request.url)) return refuse("only http and https addresses are fetched");
  auto transfer = std::make_unique<Transfer>();
  transfer->id = id;
  transfer->url = request.url;
  transfer->method = request.method;
  transfer->body = request.body;
  transfer->cap = request.maxResponseBytes;
  transfer->connectTimeout = request.connectTimeoutSeconds;
  transfer->wholeTimeout = request.timeoutSeconds;
  for (const auto& [name, value] : request.headers) {
    if (!isHeaderName(name) || !isHeaderValue(value)) return refuse("the header '" + name + "' cannot be sent");
    transfer->headers.push_back(name);
    transfer->headers.push_back(value);
  }
  for (const std::string& text : transfer->headers) transfer->headerPointers.push_back(text.c_str());
  transfer->headerPointers.push_back(nullptr);

  emscripten_fetch_attr_t attributes;
  emscripten_fetch_attr_init(&attributes);
  std::strncpy(attributes.requestMethod, transfer->method.c_str(), sizeof attributes.requestMethod - 1);
  attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attributes.timeoutMSecs = static_cast<unsigned long>(std::lround(request.timeoutSeconds * 1000));
  attributes.requestHeaders = transfer->headerPointers.data();
  if (request.method == "POST") {
    attributes.requestData = transfer->body.data();
    attributes.requestDataSize = transfer->body.size();
  }
  attributes.userData = transfer.get();
  attributes.onsuccess = &Impl::answered;
  attributes.onerror = &Impl::failed;
  attributes.onprogress = &Impl::progressed;
  transfer->startedAt = nowSeconds();
  Transfer* started = transfer.get();
  impl_->transfers.emplace(id, std::move(transfer));
  // The browser may answer at once (a refused address): the transfer is in the table by then.
  started->fetch = emscripten_fetch(&attributes, started->url.c_str());
  if (!started->fetch && !started->outcome) started->outcome = failure("the browser refused to start the request");
}

void FetchTransport::cancel(HttpId id) {
  if (auto found = impl_->transfers.find(id); found != impl_->transfers.end()) {
    Impl::close(*found->second);
    impl_->transfers.erase(found);
  }
  std::erase_if(impl_->refused, [id](const auto& entry) { return entry.first == id; });
}

void FetchTransport::poll(std::vector<std::pair<HttpId, HttpResponse>>& finished) {
  for (auto& entry : impl_->refused) finished.push_back(std::move(entry));
  impl_->refused.clear();
  for (auto it = impl_->transfers.begin(); it != impl_->transfers.end();) {
    Transfer& transfer = *it->second;
    Impl::checkTime(transfer);
    if (!transfer.outcome) {
      ++it;
      continue;
    }
    finished.emplace_back(transfer.id, std::move(*transfer.outcome));
    it = impl_->transfers.erase(it);
  }
}

}  // namespace eng
