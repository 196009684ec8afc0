#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/net/Http.h"
#include "engine/platform/AndroidHost.h"
#include "engine/platform/Platform.h"
#include "sdk/framework/TesmerSDK_ConfigData.h"
#include "sdk/services/TesmerSDKManager.h"
#include "sdk/services/TesmerSDK_AndroidUtil.h"
#include "support/WorldFixture.h"

// Keeps every request the SDK sends and answers them when the test says so: all at the next
// poll with a set answer, or one by one.
class RecordingTransport final : public eng::HttpTransport {
 public:
  struct Sent {
    eng::HttpId id;
    eng::HttpRequest request;
    std::string header(const std::string& name) const {
      for (const auto& [key, value] : request.headers) {
        if (key == name) return value;
      }
      return "<absent>";
    }
    std::vector<std::string> headerNames() const {
      std::vector<std::string> names;
      for (const auto& header : request.headers) names.push_back(header.first);
      return names;
    }
  };
  struct Log {
    std::vector<Sent> sent;
    std::vector<eng::HttpId> cancelled;
    std::deque<std::pair<eng::HttpId, eng::HttpResponse>> ready;
    // When set, every request is answered with it at the next poll.
    std::optional<eng::HttpResponse> autoAnswer;
  };

  explicit RecordingTransport(Log& log) : log_(log) {}

  void start(eng::HttpId id, const eng::HttpRequest& request) override {
    log_.sent.push_back({id, request});
    if (log_.autoAnswer) log_.ready.emplace_back(id, *log_.autoAnswer);
  }
  void cancel(eng::HttpId id) override { log_.cancelled.push_back(id); }
  void poll(std::vector<std::pair<eng::HttpId, eng::HttpResponse>>& finished) override {
    for (auto& answer : log_.ready) finished.push_back(std::move(answer));
    log_.ready.clear();
  }

 private:
  Log& log_;
};

inline eng::HttpResponse httpAnswer(int status, const std::string& body) {
  eng::HttpResponse response;
  response.status = status;
  response.body.assign(body.begin(), body.end());
  return response;
}

inline eng::HttpResponse httpFailure(const std::string& error) {
  eng::HttpResponse response;
  response.error = error;
  return response;
}

// A host application that records its calls and answers from a table by method name (the same
// answer for every key), or by "method key" when the table has that entry for a text key. A method named in
// `missing` throws, as a host that lacks it does; a method without an answer returns nothing.
class FakeHost final : public eng::AndroidHost {
 public:
  struct Log {
    std::vector<std::string> calls;  // "method(arg, arg)" with the kinds' forms: "x", 1, 1.5f, true
    std::map<std::string, eng::HostValue> answers;
    std::set<std::string> missing;
  };
  explicit FakeHost(Log& log) : log_(log) {}

  eng::HostValue callStatic(std::string_view className, std::string_view method,
                            const std::vector<eng::HostValue>& args) override {
    std::string call = std::string(method) + "(";
    for (size_t i = 0; i < args.size(); ++i) call += (i ? ", " : "") + describe(args[i]);
    log_.calls.push_back(call + ")");
    if (className != "com.util.JsUtil") throw std::runtime_error("no class " + std::string(className));
    if (log_.missing.count(std::string(method))) throw std::runtime_error("no method " + std::string(method));
    if (!args.empty() && std::holds_alternative<std::string>(args[0])) {
      auto keyed = log_.answers.find(std::string(method) + " " + std::get<std::string>(args[0]));
      if (keyed != log_.answers.end()) return keyed->second;
    }
    auto answer = log_.answers.find(std::string(method));
    return answer == log_.answers.end() ? eng::HostValue{} : answer->second;
  }

  static std::string describe(const eng::HostValue& value) {
    struct Describe {
      std::string operator()(std::monostate) const { return "nothing"; }
      std::string operator()(bool flag) const { return flag ? "true" : "false"; }
      std::string operator()(int32_t number) const { return std::to_string(number); }
      std::string operator()(float number) const {
        std::string text = std::to_string(number);
        text.erase(text.find_last_not_of('0') + 1);
        return text + "f";
      }
      std::string operator()(const std::string& text) const { return '"' + text + '"'; }
    };
    return std::visit(Describe{}, value);
  }

 private:
  Log& log_;
};

// A stepped world whose HTTP requests go to a RecordingTransport, with the service address set.
class ServicesTest : public WorldTest {
 protected:
  static constexpr const char* kServer = "https://api.pondro.test";

  void SetUp() override {
    world.service<eng::Http>().setTransport(std::make_unique<RecordingTransport>(transfers));
    TesmerSDK_ConfigData::SetServiceUrl(kServer);
  }

  // Answers the request at `index` of the sent ones in the next frame.
  void answer(size_t index, eng::HttpResponse response) {
    transfers.ready.emplace_back(transfers.sent.at(index).id, std::move(response));
  }
  const RecordingTransport::Sent& sent(size_t index) const { return transfers.sent.at(index); }

  // Runs as on a phone from now on, with the fake host.
  void onAndroid() {
    eng::Platform::setRuntime(eng::RuntimePlatform::Android);
    world.service<eng::HostBridge>().setHost(std::make_unique<FakeHost>(host));
  }
  // Runs on a phone whose host names a channel, as a store build does: a rewarded video then
  // waits for the host's answer.
  void onAndroidWithAChannel() {
    onAndroid();
    host.answers["getStringValue channel"] = std::string("huawei");
    TesmerSDKManager::GetInstance()->SDKInit();
    TesmerSDK_AndroidUtil::GetInstance();  // the receiver of the host's answers
    host.calls.clear();
  }
  // Posts a message as the host does.
  void hostSays(const std::string& message) {
    world.service<eng::HostBridge>().post("androidReceiverObj", "ReceiverResult", message);
  }

  RecordingTransport::Log transfers;
  FakeHost::Log host;
};
