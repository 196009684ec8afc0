#include "engine/assets/Resources.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/assets/Font.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteDecoder.h"
#include "engine/assets/Template.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

struct LoaderEntry {
  std::vector<std::string> extensions;
  AssetLoader load;
};

std::map<std::type_index, LoaderEntry>& loaders() {
  static std::map<std::type_index, LoaderEntry> table = [] {
    std::map<std::type_index, LoaderEntry> builtIn;
    builtIn[typeid(Template)] = {{".json"},
                                 [](Resources& resources, const std::string& path, std::vector<uint8_t> bytes) {
                                   std::string_view json(reinterpret_cast<const char*>(bytes.data()), bytes.size());
                                   return Template::parse(path, json, resources);
                                 }};
    builtIn[typeid(TextAsset)] = {{".txt", ".json"},
                                  [](Resources&, const std::string& path, std::vector<uint8_t> bytes) {
                                    return std::make_shared<TextAsset>(path, std::string(bytes.begin(), bytes.end()));
                                  }};
    builtIn[typeid(Font)] = {{".ttf", ".ttc", ".otf"},
                             [](Resources&, const std::string& path, std::vector<uint8_t> bytes) {
                               return Font::fromBytes(path, std::move(bytes));
                             }};
    builtIn[typeid(Sprite)] = {{".png", ".jpg", ".jpeg"},
                               [](Resources&, const std::string& path, std::vector<uint8_t> bytes) {
                                 return decodeSprite(path, std::move(bytes));
                               }};
    return builtIn;
  }();
  return table;
}

const LoaderEntry* loaderFor(const std::type_info& type) {
  auto found = loaders().find(type);
  if (found == loaders().end()) {
    Log::error(std::string("no loader for assets of class ") + type.name());
    return nullptr;
  }
  return &found->second;
}

std::optional<std::vector<uint8_t>> readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

void Resources::addLoader(const std::type_info& type, std::vector<std::string> extensions, AssetLoader loader) {
  loaders()[type] = {std::move(extensions), std::move(loader)};
}

void Resources::setRoots(std::vector<std::filesystem::path> roots) {
  roots_ = std::move(roots);
  cache_.clear();
}

std::filesystem::path Resources::locate(std::string_view path, const std::type_info& type) const {
  const LoaderEntry* loader = loaderFor(type);
  if (!loader || path.empty()) return {};
  for (const auto& root : roots_) {
    for (const auto& extension : loader->extensions) {
      std::filesystem::path file = root / (std::string(path) + extension);
      std::error_code error;
      if (std::filesystem::is_regular_file(file, error)) return file;
    }
  }
  return {};
}

std::shared_ptr<Asset> Resources::load(std::string_view path, const std::type_info& type) {
  auto key = std::make_pair(std::type_index(type), std::string(path));
  if (auto cached = cache_.find(key); cached != cache_.end()) return cached->second;
  auto file = locate(path, type);
  if (file.empty()) return nullptr;
  auto bytes = readFile(file);
  if (!bytes) {
    Log::error("cannot read " + file.string());
    return nullptr;
  }
  auto asset = loaderFor(type)->load(*this, std::string(path), std::move(*bytes));
  if (asset) cache_[key] = asset;
  return asset;
}

std::vector<std::shared_ptr<Asset>> Resources::loadAll(std::string_view path, const std::type_info& type) {
  const LoaderEntry* loader = loaderFor(type);
  if (!loader) return {};
  std::vector<std::string> names;
  for (const auto& root : roots_) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(root / path, error)) {
      const auto& file = entry.path();
      auto& extensions = loader->extensions;
      if (entry.is_regular_file() &&
          std::find(extensions.begin(), extensions.end(), file.extension().string()) != extensions.end()) {
        names.push_back(file.stem().string());
      }
    }
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  std::vector<std::shared_ptr<Asset>> assets;
  for (const auto& name : names) {
    if (auto asset = load(std::string(path) + "/" + name, type)) assets.push_back(std::move(asset));
  }
  return assets;
}

namespace {

Task loadLater(Resources& resources, std::string path, const std::type_info& type,
               std::function<void(std::shared_ptr<Asset>)> deliver) {
  co_await nextFrame();
  deliver(resources.load(path, type));
}

}  // namespace

std::shared_ptr<ResourceRequest> Resources::loadAsync(std::string path, const std::type_info& type) {
  auto request = std::make_shared<ResourceRequest>();
  World::current().tasks().start(loadLater(*this, std::move(path), type, [request](std::shared_ptr<Asset> asset) {
    request->asset_ = std::move(asset);
    request->finish();
  }));
  return request;
}

}  // namespace eng
