#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/assets/Template.h"
#include "sdk/framework/TesmerSDK_Singletons.h"

namespace eng {
class Asset;
class Node;
class Object;
}  // namespace eng

// Loads what is packed with the game from the resource tree (eng::Resources), by a path under
// an owner's root folder: the game's (its name) or the SDK's.
//
// T is the kind of asset. Asset classes (eng::TextAsset, eng::Sprite, eng::Template, sounds …)
// are delivered as the shared asset itself, whatever isCloneGameObj says. eng::Node stands for
// a node template delivered as a node: a new copy of it, a root of the active scene. The
// template itself is the eng::Template asset (Load<eng::Template>), from which copies are made
// and which no copy can change; asking for eng::Node with isCloneGameObj false therefore gives
// none, with a warning that says so (the asynchronous forms then do not call back).
class TesmerSDK_ResMgr : public TesmerSDK_BaseManager<TesmerSDK_ResMgr> {
 public:
  template <class T>
  using Loaded = std::conditional_t<std::is_same_v<T, eng::Node>, eng::Node*, std::shared_ptr<T>>;
  template <class T>
  using Callback = std::function<void(Loaded<T>)>;

  // Owner root + "/" + name: TesmerSDK_GlobalValue's GameName (set at start-up) or SdkForderName.
  static std::string RootedPath(std::string_view name, bool isSDKForder);

  // None (null) when the path holds nothing of kind T.
  template <class T>
  Loaded<T> Load(std::string_view name, bool isCloneGameObj = true, bool isSDKForder = false) {
    return LoadByPath<T>(RootedPath(name, isSDKForder), isCloneGameObj);
  }
  template <class T>
  Loaded<T> LoadByPath(std::string_view path, bool isCloneGameObj = true) {
    if (!deliverable<T>(path, isCloneGameObj)) return nullptr;
    return deliver<T>(loadAsset(path, assetType<T>()));
  }

  // Every asset of kind T directly in the folder game root + "/" + path, in file-name order.
  template <class T>
  std::vector<std::shared_ptr<T>> LoadAll(std::string_view path) {
    static_assert(!std::is_same_v<T, eng::Node>, "load node templates as eng::Template");
    std::vector<std::shared_ptr<T>> assets;
    for (auto& asset : loadAllAssets(RootedPath(path, false), typeid(T))) {
      assets.push_back(std::dynamic_pointer_cast<T>(asset));
    }
    return assets;
  }

  // As a task: `callback` gets the asset in a later frame; nothing found logs a warning and
  // the callback is not called. With an `owner` (the panel the callback fills), the load ends
  // undelivered, and makes no node, once the owner is destroyed.
  template <class T>
  void LoadAsync(std::string_view name, Callback<T> callback, bool isCloneGameObj = true, bool isSDKForder = false,
                 const eng::Object* owner = nullptr) {
    std::string path = RootedPath(name, isSDKForder);
    if (!deliverable<T>(path, isCloneGameObj)) return;
    loadLater(std::move(path), assetType<T>(), converter<T>(std::move(callback)),
              std::string(name) + "资源路径不存在 加载失败", owner);
  }
  template <class T>
  void LoadAsyncByPath(std::string_view path, Callback<T> callback, bool isCloneGameObj = true,
                       const eng::Object* owner = nullptr) {
    if (!deliverable<T>(path, isCloneGameObj)) return;
    loadLater(std::string(path), assetType<T>(), converter<T>(std::move(callback)), "资源路径不存在 加载失败", owner);
  }

 private:
  using AssetCallback = std::function<void(const std::shared_ptr<eng::Asset>&)>;

  template <class T>
  static const std::type_info& assetType() {
    if constexpr (std::is_same_v<T, eng::Node>) {
      return typeid(eng::Template);
    } else {
      return typeid(T);
    }
  }
  // A node template is only ever handed out as a copy.
  template <class T>
  static bool deliverable(std::string_view path, bool isCloneGameObj) {
    if constexpr (std::is_same_v<T, eng::Node>) {
      return isCloneGameObj || refuseTemplateNode(path);
    } else {
      return true;
    }
  }
  template <class T>
  static Loaded<T> deliver(const std::shared_ptr<eng::Asset>& asset) {
    if constexpr (std::is_same_v<T, eng::Node>) {
      return copyNode(asset);
    } else {
      return std::dynamic_pointer_cast<T>(asset);
    }
  }
  template <class T>
  static AssetCallback converter(Callback<T> callback) {
    return [callback = std::move(callback)](const std::shared_ptr<eng::Asset>& asset) {
      if (callback) callback(deliver<T>(asset));
    };
  }

  // Logs why there is no node and returns false.
  static bool refuseTemplateNode(std::string_view path);
  static eng::Node* copyNode(const std::shared_ptr<eng::Asset>& asset);
  static std::shared_ptr<eng::Asset> loadAsset(std::string_view path, const std::type_info& type);
  static std::vector<std::shared_ptr<eng::Asset>> loadAllAssets(std::string_view path, const std::type_info& type);
  static void loadLater(std::string path, const std::type_info& type, AssetCallback deliver, std::string missing,
                        const eng::Object* owner);
};
