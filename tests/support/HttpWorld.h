#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/net/CurlTransport.h"
#include "engine/net/Http.h"
#include "support/WorldFixture.h"

// A stepped world whose HTTP client talks over libcurl to real sockets. Real sockets take real
// time, so the helpers step frames with a short sleep between them until the answer is there.
class HttpWorldTest : public WorldTest {
 protected:
  struct Outcome {
    eng::HttpResponse response;
    int calls = 0;   // how often the callback ran
    int frames = 0;  // frames stepped before it ran
  };

  void SetUp() override { useCurl({}); }

  void useCurl(eng::CurlTransport::Settings settings) {
    http().setTransport(std::make_unique<eng::CurlTransport>(std::move(settings)));
  }
  eng::Http& http() { return world.service<eng::Http>(); }

  // Steps frames until `done` holds, for at most `limit` of real time; the frames stepped.
  int stepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    int frames = 0;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      world.step(1.0f / 60);
      ++frames;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return frames;
  }

  // Sends the request and steps until its callback has run, then a few frames more to see that
  // it runs once.
  Outcome fetch(eng::HttpRequest request) {
    Outcome outcome;
    eng::HttpId id = http().send(std::move(request), [&outcome](const eng::HttpResponse& response) {
      outcome.response = response;
      ++outcome.calls;
    });
    outcome.frames = stepUntil([&] { return outcome.calls > 0; });
    stepFrames(3);
    http().cancel(id);  // a request that never ended must not call back into a later frame
    return outcome;
  }

  static eng::HttpRequest get(std::string url) {
    eng::HttpRequest request;
    request.url = std::move(url);
    return request;
  }
  static eng::HttpRequest post(std::string url, std::string body) {
    eng::HttpRequest request = get(std::move(url));
    request.method = "POST";
    request.body = std::move(body);
    request.headers = {{"Content-Type", "application/json"}};
    return request;
  }
};
