#include "engine/net/CurlTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/net/Origin.h"

namespace eng {

namespace {

// libcurl's global state is set up once per process and kept until it ends.
bool libcurlStarted() {
  // The static runs the start once, even with several threads, and keeps its result: a failure is
  // logged once and not tried again.
  static const bool started = [] {
    CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (code != CURLE_OK) Log::error(std::string("HTTP: libcurl could not start: ") + curl_easy_strerror(code));
    return code == CURLE_OK;
  }();
  return started;
}

long millisecondsOf(float seconds) { return std::lround(static_cast<double>(seconds) * 1000); }

HttpResponse failure(std::string error) {
  HttpResponse response;
  response.error = std::move(error);
  return response;
}

std::string tooLarge(size_t cap) { return "the answer is larger than " + std::to_string(cap) + " bytes"; }

}  // namespace

// libcurl is not left to follow redirects: it would carry the request's headers (the device's
// identifiers among them) to whatever address the answer names, in plain http too, and a POST's
// body with them. A transfer follows a redirect itself, and only one that a GET may take
// without anything leaving the origin the request was meant for: same scheme, host and port.
struct CurlTransport::Transfer {
  HttpId id = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;  // libcurl reads the request body from here while the transfer runs
  std::vector<uint8_t> received;
  size_t cap = 0;
  bool overCap = false;
  char error[CURL_ERROR_SIZE] = {};
  std::string url;  // of the hop under way
  bool post = false;
  int redirectsAllowed = 0;
  int redirectsFollowed = 0;
  std::chrono::steady_clock::time_point deadline;  // of the whole exchange, redirects included

  Transfer() = default;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer() {
    // The easy handle goes first, as it refers to the header list; freeing a null list does
    // nothing.
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
  }

  static size_t receive(char* data, size_t size, size_t count, void* self) {
    auto& transfer = *static_cast<Transfer*>(self);
    size_t bytes = size * count;
    // received never exceeds cap, so the subtraction cannot wrap, as adding the sizes could. With
    // a cap of 100 and 90 received, 10 more bytes fit and 11 end the transfer.
    if (bytes > transfer.cap - transfer.received.size()) {
      transfer.overCap = true;
      return CURL_WRITEFUNC_ERROR;  // ends the transfer at once
    }
    transfer.received.insert(transfer.received.end(), data, data + bytes);
    return bytes;
  }

  long status() const {
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    return code;
  }

  HttpResponse outcome(CURLcode result) const {
    if (overCap || result == CURLE_FILESIZE_EXCEEDED) return failure(tooLarge(cap));
    if (result != CURLE_OK) return failure(error[0] ? error : curl_easy_strerror(result));
    HttpResponse response;
    response.status = static_cast<int>(status());
    response.body = received;
    return response;
  }

  struct Redirect {
    std::string to;       // the address to go on to, when it may be followed
    std::string refusal;  // else why not
  };

  // For an answer that arrived: none when it is to be handed on as it is (no redirect, or a
  // request that follows none), else where it leads or why it is not followed.
  std::optional<Redirect> redirect() const {
    long code = status();
    char* location = nullptr;
    curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location);
    if (redirectsAllowed == 0 || !isRedirectStatus(static_cast<int>(code)) || !location) return std::nullopt;
    std::string refusal = redirectRefusal({.status = static_cast<int>(code),
                                           .post = post,
                                           .from = url,
                                           .to = location,
                                           .followed = redirectsFollowed,
                                           .allowed = redirectsAllowed});
    if (!refusal.empty()) return Redirect{{}, refusal};
    return Redirect{location, {}};
  }

  HttpResponse unfollowed(const std::string& why) const {
    HttpResponse response = failure(why);
    response.status = static_cast<int>(status());
    return response;
  }
};

struct CurlTransport::Impl {
  CURLM* multi = nullptr;
  std::string trustedCertificates;
  std::unordered_map<HttpId, std::unique_ptr<Transfer>> transfers;
  std::vector<std::pair<HttpId, HttpResponse>> refused;  // delivered at the next poll

  // Sets up the handle of a transfer; an error text when the request cannot be made.
  std::string prepare(Transfer& transfer, const HttpRequest& request) const {
    CURL* easy = transfer.easy;
    if (request.method == "POST") {
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer.body.size()));
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer.body.data());
    } else if (request.method != "GET") {
      return "unsupported HTTP method '" + request.method + "'";
    }
    // libcurl would otherwise wait for a "100 Continue" before sending a larger body.
    transfer.headers = curl_slist_append(transfer.headers, "Expect:");
    for (const auto& [name, value] : request.headers) {
      if (!isHeaderName(name) || !isHeaderValue(value)) return "the header '" + name + "' cannot be sent";
      // "name;" is libcurl's way of sending a header whose value is empty.
      std::string line = value.empty() ? name + ";" : name + ": " + value;
      transfer.headers = curl_slist_append(transfer.headers, line.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);

    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.error);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Pondro");
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);  // see Transfer
    transfer.post = request.method == "POST";
    transfer.redirectsAllowed = request.maxRedirects;
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, millisecondsOf(request.connectTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, millisecondsOf(request.timeoutSeconds));
    transfer.deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(millisecondsOf(request.timeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // The system's certificate folder stays in use beside the trusted file.
    if (!trustedCertificates.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, trustedCertificates.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    // An announced size over the cap ends the transfer before its body is read.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.cap));
    transfer.url = request.url;
    if (CURLcode code = curl_easy_setopt(easy, CURLOPT_URL, transfer.url.c_str()); code != CURLE_OK) {
      return curl_easy_strerror(code);
    }
    return {};
  }

  // Sends the transfer on to `address` with what is left of its time; an error text when it
  // cannot go on.
  std::string follow(Transfer& transfer, const std::string& address) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(transfer.deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return "timed out while following a redirect";
    curl_multi_remove_handle(multi, transfer.easy);
    transfer.url = address;
    transfer.received.clear();
    ++transfer.redirectsFollowed;
    curl_easy_setopt(transfer.easy, CURLOPT_URL, transfer.url.c_str());
    curl_easy_setopt(transfer.easy, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    if (CURLMcode code = curl_multi_add_handle(multi, transfer.easy); code != CURLM_OK)
      return curl_multi_strerror(code);
    return {};
  }

  void end(HttpId id) {
    auto found = transfers.find(id);
    if (found == transfers.end()) return;
    // The handle leaves the multi handle before erase frees it. Ids without a transfer return
    // above, so cancelling a finished or refused request does nothing here.
    curl_multi_remove_handle(multi, found->second->easy);
    transfers.erase(found);
  }
};

CurlTransport::CurlTransport() : CurlTransport(Settings{}) {}

CurlTransport::CurlTransport(Settings settings) : impl_(std::make_unique<Impl>()) {
  if (libcurlStarted()) impl_->multi = curl_multi_init();
  const std::string& trusted = settings.trustedCertificates;
  if (!trusted.empty()) {
    if (std::ifstream(trusted).good()) {
      impl_->trustedCertificates = std::filesystem::absolute(trusted).string();
    } else {
      Log::warning("HTTP: cannot read the trusted certificates '" + trusted + "'; only the system's are trusted");
    }
  }
}

CurlTransport::~CurlTransport() {
  // Order matters: the easy handles leave the multi handle, are then freed, and the multi handle
  // goes last. Without a multi handle there are no transfers, since start refuses them.
  for (auto& [id, transfer] : impl_->transfers) curl_multi_remove_handle(impl_->multi, transfer->easy);
  impl_->transfers.clear();
  if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

void CurlTransport::start(HttpId id, const HttpRequest& request) {
  auto refuse = [&](std::string error) { impl_->refused.emplace_back(id, failure(std::move(error))); };
  if (!impl_->multi) return refuse("libcurl could not start");
  auto transfer = std::make_unique<Transfer>();
  transfer->id = id;
  transfer->easy = curl_easy_init();
  // Body and cap must be in place before prepare, which hands libcurl the body's address and the
  // cap.
  transfer->body = request.body;
  transfer->cap = request.maxResponseBytes;
  if (!transfer->easy) return refuse("libcurl could not make a transfer");
  if (std::string error = impl_->prepare(*transfer, request); !error.empty()) return refuse(std::move(error));
  if (CURLMcode code = curl_multi_add_handle(impl_->multi, transfer->easy); code != CURLM_OK) {
    return refuse(curl_multi_strerror(code));
  }
  impl_->transfers.emplace(id, std::move(transfer));
}

void CurlTransport::cancel(HttpId id) {
  impl_->end(id);
  // A refused request has no transfer; dropping its entry keeps the next poll from reporting it.
  std::erase_if(impl_->refused, [id](const auto& entry) { return entry.first == id; });
}

void CurlTransport::poll(std::vector<std::pair<HttpId, HttpResponse>>& finished) {
  for (auto& entry : impl_->refused) finished.push_back(std::move(entry));
  impl_->refused.clear();
  if (impl_->transfers.empty()) return;
  int running = 0;
  curl_multi_perform(impl_->multi, &running);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(impl_->multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    Transfer* transfer = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
    CURLcode result = message->data.result;
    auto redirect = result == CURLE_OK ? transfer->redirect() : std::nullopt;
    if (redirect && redirect->refusal.empty()) {
      redirect->refusal = impl_->follow(*transfer, redirect->to);
      if (redirect->refusal.empty()) continue;  // under way again, at the new address
    }
    finished.emplace_back(transfer->id, redirect ? transfer->unfollowed(redirect->refusal) : transfer->outcome(result));
    impl_->end(transfer->id);
  }
}

}  // namespace eng
