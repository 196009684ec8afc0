/*
 * Finds, loads and caches assets by class and by a path without its extension. A table gives each
 * class its file extensions and a function that turns bytes into an asset; locate() tries those
 * extensions in each source in turn. tryLoad() is the core: it checks the path, asks the cache,
 * reads the file and runs the loader, reporting problems as text. load() adds the logging, and
 * loadAll() and loadAsync() go through load(). Changing the sources empties the cache.
 */
#include "engine/assets/Resources.h"

#include <algorithm>

#include "engine/assets/Font.h"
#include "engine/assets/JsonReader.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteDecoder.h"
#include "engine/assets/Template.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

struct LoaderEntry {
  // With the leading dot, in order of preference.
  std::vector<std::string> extensions;
  AssetLoader load;
};

// One table for the whole program, not one per Resources, filled with the built-in classes on
// first use.
std::map<std::type_index, LoaderEntry>& loaders() {
  static std::map<std::type_index, LoaderEntry> table = [] {
    std::map<std::type_index, LoaderEntry> builtIn;
    builtIn[typeid(Template)] = {{".json"},
                                 [](Resources& resources, const std::string& path, std::vector<uint8_t> bytes) {
                                   // A view of `bytes`, which lives until the parse returns.
                                   std::string_view json(reinterpret_cast<const char*>(bytes.data()), bytes.size());
                                   return Template::parse(path, json, resources);
                                 }};
    // ".json" serves Template as well: the class asked for picks the loader, not the extension.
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
  // The pointer stays good when loaders are added later, because a std::map does not move its
  // entries.
  return &found->second;
}

}  // namespace

// A class that has a loader already, built-in ones included, gets this one in its place. Assets in
// the cache are not loaded again.
void Resources::addLoader(const std::type_info& type, std::vector<std::string> extensions, AssetLoader loader) {
  loaders()[type] = {std::move(extensions), std::move(loader)};
}

void Resources::setRoots(std::vector<std::filesystem::path> roots) {
  roots_ = std::move(roots);
  sources_.clear();
  for (const auto& root : roots_) sources_.push_back(folderSource(root));
  // The same path may now lead to another file. Assets still held elsewhere live on through their
  // shared pointers.
  cache_.clear();
}

void Resources::setSource(std::unique_ptr<AssetSource> source) {
  roots_.clear();
  sources_.clear();
  // A null source leaves none at all, so each path is then simply not found.
  if (source) sources_.push_back(std::move(source));
  cache_.clear();
}

// The source's order counts before the extension's: a sprite that is a .jpg in the first source
// wins over a .png in the second. The returned pointer belongs to sources_ and ends with the next
// setRoots() or setSource().
std::pair<const AssetSource*, std::string> Resources::locate(std::string_view path, const std::type_info& type) const {
  const LoaderEntry* loader = loaderFor(type);
  if (!loader || path.empty()) return {};
  for (const auto& source : sources_) {
    for (const auto& extension : loader->extensions) {
      std::string file = std::string(path) + extension;
      if (source->contains(file)) return {source.get(), file};
    }
  }
  return {};
}

std::shared_ptr<Asset> Resources::load(std::string_view path, const std::type_info& type) {
  auto result = tryLoad(path, type);
  // A path that no source holds has no problem text, so it gives null without a log line.
  if (!result.asset && !result.problem.empty()) Log::error(result.problem);
  return result.asset;
}

// Ends in one of three ways: an asset, a problem, or neither. The last means that locate() found
// nothing, and leaves it to the caller whether that is an error.
LoadResult Resources::tryLoad(std::string_view path, const std::type_info& type) {
  if (!staysInside(path)) return {nullptr, "the resource path '" + clipped(path) + "' leads out of the resource tree"};
  // The class is part of the key, so a Template and a TextAsset read from the same .json are
  // cached side by side.
  auto key = std::make_pair(std::type_index(type), std::string(path));
  if (auto cached = cache_.find(key); cached != cache_.end()) return {cached->second, {}};
  auto [source, file] = locate(path, type);
  if (!source) return {};
  LoadResult result;
  try {
    auto bytes = source->read(file);
    if (!bytes) return {nullptr, "cannot read " + file};
    // loaderFor() cannot be null here, since locate() found a source by means of it. The loader
    // gets the path without extension, which is how the asset is asked for.
    result.asset = loaderFor(type)->load(*this, key.second, std::move(*bytes));
  } catch (const std::bad_alloc&) {
    // Caught ahead of std::exception, its base, so that the message can name the file.
    result.problem = file + ": not enough memory to load it";
  } catch (const std::exception& error) {
    result.problem = error.what();
  } catch (...) {
    result.problem = file + ": an exception of unknown kind";
  }
  if (result.asset) {
    // Only successes are cached, so a failed load is tried afresh next time.
    cache_[key] = result.asset;
  } else if (result.problem.empty()) {
    result.problem = file + " could not be loaded";  // the loader said why in the log
  }
  return result;
}

std::vector<std::string> Resources::list(std::string_view path, const std::type_info& type) const {
  if (!staysInside(path)) {
    Log::error("the resource folder '" + clipped(path) + "' leads out of the resource tree");
    return {};
  }
  const LoaderEntry* loader = loaderFor(type);
  if (!loader) return {};
  const auto& extensions = loader->extensions;
  std::string folder(path);
  std::vector<std::string> paths;
  for (const auto& source : sources_) {
    for (const auto& fileName : source->list(folder)) {
      std::filesystem::path file(fileName);
      // The comparison is exact, so "icon.PNG" does not count as a ".png".
      if (std::find(extensions.begin(), extensions.end(), file.extension().string()) != extensions.end()) {
        // Gives back a path that load() accepts: "icon.png" in "ui" becomes "ui/icon".
        paths.push_back(folder + "/" + file.stem().string());
      }
    }
  }
  // Sorted first because std::unique drops only equal neighbours. Repeats come from two sources
  // with the same file, or from icon.png beside icon.jpg, both listed as "ui/icon".
  std::sort(paths.begin(), paths.end());
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  return paths;
}

std::vector<std::shared_ptr<Asset>> Resources::loadAll(std::string_view path, const std::type_info& type) {
  std::vector<std::shared_ptr<Asset>> assets;
  for (const auto& assetPath : list(path, type)) {
    // An asset that fails is logged by load() and skipped, so the result can be shorter than the
    // list.
    if (auto asset = load(assetPath, type)) assets.push_back(std::move(asset));
  }
  return assets;
}

namespace {

// `path` is taken by value because the coroutine outlives the call that starts it. `resources` is
// only referenced and must still exist when the task resumes; a type_info lasts as long as the
// program.
Task loadLater(Resources& resources, std::string path, const std::type_info& type,
               std::function<void(std::shared_ptr<Asset>)> deliver) {
  co_await nextFrame();
  deliver(resources.load(path, type));
}

}  // namespace

std::shared_ptr<ResourceRequest> Resources::loadAsync(std::string path, const std::type_info& type) {
  auto request = std::make_shared<ResourceRequest>();
  // The callback holds a share of the request, so it survives until delivery even if the caller
  // drops it.
  World::current().tasks().start(loadLater(*this, std::move(path), type, [request](std::shared_ptr<Asset> asset) {
    // Set before finish(), so that whoever sees the request finished finds the asset there. A
    // failed load finishes as well, with null.
    request->asset_ = std::move(asset);
    request->finish();
  }));
  return request;
}

}  // namespace eng
