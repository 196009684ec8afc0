#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Task.h"
#include "sdk/framework/TesmerSDK_Singletons.h"

namespace eng {
class Asset;
class Node;
class Object;
}  // namespace eng

// Loads assets from bundles: zip archives in the streaming-assets folder that hold the same
// kinds of files as the resource tree, addressed by their path inside the archive without
// extension ("prefab/panel" is prefab/panel.json). Loaded bundles stay in a cache by name
// unless a load asks to release them; a release keeps the assets already taken.
//
// T is an asset class; node templates come as eng::Template, whose instantiate() makes nodes.
class TesmerSDK_ABLoadMgr : public TesmerSDK_BaseManager<TesmerSDK_ABLoadMgr> {
 public:
  class Bundle;
  template <class T>
  using Resolve = std::function<void(std::shared_ptr<T>)>;

  // The folder bundles are read from; by default "streaming_assets" in the first root of the
  // resource tree.
  void SetStreamingAssetsPath(std::filesystem::path folder);
  std::filesystem::path StreamingAssetsPath() const;

  // `resovel` gets the asset, or none when the bundle or the asset is missing.
  template <class T>
  void Load(std::string resName, std::string assetBundleName, Resolve<T> resovel, bool shouldRelease = false) {
    loadNow(resName, assetBundleName, assetType<T>(), caster<T>(std::move(resovel)), shouldRelease);
  }
  // As a task; a bundle that cannot be read logs and never calls `resovel`. With an `owner`
  // (the object `resovel` reaches into), the load ends undelivered once the owner is destroyed.
  template <class T>
  void LoadAsyn(std::string resName, std::string assetBundleName, Resolve<T> resovel, bool shouldRelease = false,
                const eng::Object* owner = nullptr) {
    startLoadLater(std::move(resName), std::move(assetBundleName), assetType<T>(), caster<T>(std::move(resovel)),
                   shouldRelease, owner);
  }
  // Bring a bundle into the cache; `resovel` is called once it is there.
  void LoadAB(const std::string& assetBundleName, std::function<void()> resovel);
  void LoadABAsyn(std::string assetBundleName, std::function<void()> resovel, const eng::Object* owner = nullptr);

 private:
  using AssetResolve = std::function<void(const std::shared_ptr<eng::Asset>&)>;

  template <class T>
  static const std::type_info& assetType() {
    static_assert(!std::is_same_v<T, eng::Node>, "load node templates from bundles as eng::Template");
    return typeid(T);
  }
  template <class T>
  static AssetResolve caster(Resolve<T> resovel) {
    return [resovel = std::move(resovel)](const std::shared_ptr<eng::Asset>& asset) {
      if (resovel) resovel(std::dynamic_pointer_cast<T>(asset));
    };
  }

  std::shared_ptr<Bundle> readBundle(const std::string& assetBundleName) const;
  // The cached entry, else the bundle read now, remembered (when `remember`) even when unreadable.
  std::shared_ptr<Bundle> cachedOrRead(const std::string& assetBundleName, bool remember);
  // The same as a task reading the file in a later frame; it remembers only a bundle that was read.
  eng::Task cachedOrReadLater(std::string assetBundleName, bool remember, std::shared_ptr<Bundle>& bundle);
  void release(const std::string& assetBundleName, Bundle& bundle);

  void loadNow(const std::string& resName, const std::string& assetBundleName, const std::type_info& type,
               const AssetResolve& resovel, bool shouldRelease);
  void startLoadLater(std::string resName, std::string assetBundleName, const std::type_info& type,
                      AssetResolve resovel, bool shouldRelease, const eng::Object* owner);
  eng::Task loadLater(std::string resName, std::string assetBundleName, const std::type_info& type,
                      AssetResolve resovel, bool shouldRelease);
  eng::Task loadBundleLater(std::string assetBundleName, std::function<void()> resovel);

  // By bundle name; an empty entry marks a bundle that could not be read.
  std::map<std::string, std::shared_ptr<Bundle>, std::less<>> abCache;
  std::filesystem::path streamingAssetsPath_;
};
