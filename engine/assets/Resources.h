#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/assets/AssetSource.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/World.h"

namespace eng {

class Asset;
class Resources;

// Makes an asset of one class from a file's bytes. When they are bad it throws an exception
// saying why (the resources log it and hand it to whoever asked), or logs a line itself and
// returns null. The resources it is loaded by are passed for assets that refer to others
// (templates).
using AssetLoader =
    std::function<std::shared_ptr<Asset>(Resources& resources, const std::string& path, std::vector<uint8_t> bytes)>;

// A background load of one asset; asset() is null when the path held nothing of that kind.
class ResourceRequest : public AsyncOperation {
 public:
  const std::shared_ptr<Asset>& asset() const { return asset_; }

 private:
  friend class Resources;
  std::shared_ptr<Asset> asset_;
};

// What a load gave: the asset, or none and why.
struct LoadResult {
  std::shared_ptr<Asset> asset;
  std::string problem;  // why a file that is there gave no asset; empty when there is no such file
};

// The resource tree: assets by path without extension ("G1_Pondro/prefab/item/linkItem" is the
// template G1_Pondro/prefab/item/linkItem.json), looked up in each root folder (or other source,
// such as a bundle's archive) in turn. The class asked for picks the file: templates .json,
// sprites .png/.jpg, texts .txt/.json, fonts .ttf/.ttc/.otf, and what further modules register.
// Loaded assets are kept, so a path loads once per world.
class Resources : public Service {
 public:
  // Registers how to load assets of class A, from files with these extensions (".png").
  template <class A>
  static void addLoader(std::vector<std::string> extensions, AssetLoader loader) {
    addLoader(typeid(A), std::move(extensions), std::move(loader));
  }
  static void addLoader(const std::type_info& type, std::vector<std::string> extensions, AssetLoader loader);

  // Looks in these folders, in this order, from now on (and forgets what was loaded).
  void setRoots(std::vector<std::filesystem::path> roots);
  const std::vector<std::filesystem::path>& roots() const { return roots_; }
  // Looks in this one source only (an asset bundle's archive); in none when it is null (an
  // archive that could not be opened).
  void setSource(std::unique_ptr<AssetSource> source);

  // None when there is no such asset or it cannot be made (logged).
  template <class A>
  std::shared_ptr<A> load(std::string_view path) {
    return std::dynamic_pointer_cast<A>(load(path, typeid(A)));
  }
  std::shared_ptr<Asset> load(std::string_view path, const std::type_info& type);
  // The same, telling a missing asset from a broken one; why it is broken is left to the caller
  // to report (a loader may still log a line of its own).
  LoadResult tryLoad(std::string_view path, const std::type_info& type);

  // The paths of the assets of class `type` directly in the folder `path`, sorted.
  std::vector<std::string> list(std::string_view path, const std::type_info& type) const;

  // Every asset of class A directly in the folder `path`, in file-name order.
  template <class A>
  std::vector<std::shared_ptr<A>> loadAll(std::string_view path) {
    std::vector<std::shared_ptr<A>> assets;
    for (auto& asset : loadAll(path, typeid(A))) assets.push_back(std::dynamic_pointer_cast<A>(asset));
    return assets;
  }
  std::vector<std::shared_ptr<Asset>> loadAll(std::string_view path, const std::type_info& type);

  // Loads in the task phase of a later frame.
  std::shared_ptr<ResourceRequest> loadAsync(std::string path, const std::type_info& type);

 private:
  // The first source holding a file for `path` of class `type`, and that file.
  std::pair<const AssetSource*, std::string> locate(std::string_view path, const std::type_info& type) const;

  std::vector<std::filesystem::path> roots_;
  std::vector<std::unique_ptr<AssetSource>> sources_;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>, std::less<>> cache_;
};

}  // namespace eng
