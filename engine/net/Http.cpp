#include "engine/net/Http.h"

#include <algorithm>

#include "engine/core/Guarded.h"
#include "engine/core/OwnerLink.h"

namespace eng {

struct Http::Pending {
  HttpId id;
  Callback done;
  OwnerLink owner;
};

Http::Http() = default;

Http::~Http() = default;

HttpId Http::send(HttpRequest request, Callback done, const Object* owner) {
  HttpId id = nextId_++;
  pending_.push_back({id, std::move(done), owner});
  if (transport_) {
    transport_->start(id, request);
  } else {
    HttpResponse refused;
    refused.error = "no HTTP transport";
    failed_.push_back({id, std::move(refused)});
  }
  return id;
}

void Http::cancel(HttpId id) {
  auto found = std::find_if(pending_.begin(), pending_.end(), [id](const Pending& p) { return p.id == id; });
  if (found == pending_.end()) return;
  pending_.erase(found);
  if (transport_) transport_->cancel(id);
}

size_t Http::pending() const { return pending_.size(); }

void Http::setTransport(std::unique_ptr<HttpTransport> transport) {
  if (transport_) {
    for (const Pending& request : pending_) transport_->cancel(request.id);
  }
  pending_.clear();
  failed_.clear();
  transport_ = std::move(transport);
}

void Http::processInput() {
  // Requests whose owners are gone end here, so that their transfers stop too.
  std::erase_if(pending_, [this](const Pending& request) {
    if (!request.owner.lost()) return false;
    if (transport_) transport_->cancel(request.id);
    return true;
  });
  std::vector<std::pair<HttpId, HttpResponse>> finished = std::move(failed_);
  failed_.clear();
  if (transport_) transport_->poll(finished);
  for (auto& [id, response] : finished) {
    auto found = std::find_if(pending_.begin(), pending_.end(), [id](const Pending& p) { return p.id == id; });
    if (found == pending_.end()) continue;  // cancelled meanwhile
    Pending request = std::move(*found);
    pending_.erase(found);
    if (request.owner.lost() || !request.done) continue;
    runGuarded([&] { return "HTTP request " + std::to_string(id) + ": its callback failed"; },
               [&] { request.done(response); });
  }
}

}  // namespace eng
