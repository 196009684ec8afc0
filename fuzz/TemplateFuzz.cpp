// The template loader on any set of templates: the input is up to eight template files, split at
// form feeds, named t/0 … t/7 (so that they can nest one another); t/0 is loaded, and a copy of it
// made. A load gives a template or a reason, never a crash.

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/PlayerTypes.h"
#include "engine/assets/AssetSource.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace {

class MemorySource final : public eng::AssetSource {
 public:
  explicit MemorySource(std::map<std::string, std::vector<uint8_t>> files) : files_(std::move(files)) {}

  std::optional<std::vector<uint8_t>> read(const std::string& file) const override {
    auto found = files_.find(file);
    if (found == files_.end()) return std::nullopt;
    return found->second;
  }
  bool contains(const std::string& file) const override { return files_.contains(file); }
  std::vector<std::string> list(const std::string&) const override { return {}; }

 private:
  std::map<std::string, std::vector<uint8_t>> files_;
};

eng::World& world() {
  static eng::World* made = [] {
    auto* world = new eng::World;  // lives as long as the process, as the player's does
    registerPlayerTypes();
    return world;
  }();
  return *made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::World& current = world();
  eng::LogCapture quiet;
  std::map<std::string, std::vector<uint8_t>> files;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  for (int index = 0; index < 8 && !input.empty(); ++index) {
    size_t end = std::min(input.find('\f'), input.size());
    files["t/" + std::to_string(index) + ".json"] = std::vector<uint8_t>(input.begin(), input.begin() + end);
    input.remove_prefix(std::min(end + 1, input.size()));
  }
  auto& resources = current.service<eng::Resources>();
  resources.setSource(std::make_unique<MemorySource>(std::move(files)));
  auto loaded = resources.tryLoad("t/0", typeid(eng::Template));
  if (auto loadedTemplate = std::dynamic_pointer_cast<eng::Template>(loaded.asset)) {
    auto copy = loadedTemplate->instantiate();
    if (!copy) std::abort();
  } else if (size > 0 && loaded.problem.empty()) {
    std::abort();  // a file that is there gives a template or says why not
  }
  return 0;
}
