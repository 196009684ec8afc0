#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Task.h"

namespace eng {
class Object;
class Sprite;
}  // namespace eng

// The content host of the privacy documents. Its requests carry none of the identification
// headers, which belong to the maker's server alone, and obey the same time-outs as every
// request of the SDK: 30 seconds in all, 10 to reach the host.
class TesmerSDK_ContentHost {
 public:
  struct Document {
    bool failed = true;
    std::string error;  // why nothing usable came ("HTTP/1.1 404", a transport error)
    std::vector<uint8_t> body;
  };
  using TextResult = std::function<void(bool failed, const std::string& text)>;
  using TextureResult = std::function<void(bool failed, const std::string& error, std::shared_ptr<eng::Sprite> image)>;

  static constexpr float kTimeoutSeconds = 30;
  static constexpr float kConnectTimeoutSeconds = 10;
  static constexpr size_t kTextLimit = 1u << 20;
  static constexpr size_t kPictureLimit = 16u << 20;

  // The folder of a company code: one of six known codes, else the default folder.
  static std::string CompanyFolder(const std::string& companyCode);

  // Each fetches the whole address `url` and reports once, unless `owner` (the component whose
  // task this is) has ended first: then neither the transfer nor the callback goes on. Run them
  // as a task of `owner`. The text is the body, or the error's description on a failure.
  static eng::Task GetText(std::string url, const eng::Object* owner, TextResult result);
  static eng::Task GetTexture(std::string url, const eng::Object* owner, TextureResult result);

 private:
  static eng::Task fetch(std::string url, size_t limit, const eng::Object* owner, Document& document);
};
