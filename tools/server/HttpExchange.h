#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One request as the listener has read it, without the transport's own types: what the routes
// of the server see.
struct ServiceRequest {
  std::string method;  // "GET", "POST", …
  std::string target;  // the path with its query, as sent
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string clientAddress;

  std::string_view path() const { return std::string_view(target).substr(0, target.find('?')); }
  std::string_view query() const {
    size_t mark = target.find('?');
    return mark == std::string::npos ? std::string_view() : std::string_view(target).substr(mark + 1);
  }
  // The value of the first header of that name (any case), empty when there is none.
  std::string_view header(std::string_view name) const;
  size_t headerCount(std::string_view name) const;
};

struct ServiceAnswer {
  int status = 200;
  std::string contentType;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // further headers of the answer
};

// Takes the answer of one request; may be called from any thread, exactly once.
using AnswerSink = std::function<void(ServiceAnswer)>;
using ServiceHandler = std::function<void(ServiceRequest, AnswerSink)>;
