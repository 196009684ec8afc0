/*
 * Loads assets out of zip bundles, either within the call or as coroutine tasks. Both ways look in
 * abCache first, read the archive on a miss, take the asset by name and type and hand it to the
 * callback. They differ on failure: the immediate load answers with null, while the task logs and
 * ends without an answer.
 */
#include "sdk/framework/TesmerSDK_ABLoadMgr.h"

#include "engine/assets/AssetSource.h"
#include "engine/assets/JsonReader.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "sdk/framework/TesmerSDK_MonoMgr.h"

namespace {

constexpr const char* kBundleFailed = "Failed to load AssetBundle!";

}  // namespace

// An opened bundle: the entries of its archive, read in place through an eng::Resources of its
// own, so bundles decode through the same asset loaders as the resource tree (templates in a
// bundle nest templates of the same bundle).
class TesmerSDK_ABLoadMgr::Bundle {
 public:
  // Null when the archive is missing or unreadable (logged unless simply missing).
  static std::shared_ptr<Bundle> open(const std::filesystem::path& file) {
    auto archive = eng::openZipSource(file);
    if (!archive) return nullptr;
    // The constructor is private, so std::make_shared could not reach it.
    auto bundle = std::shared_ptr<Bundle>(new Bundle);
    bundle->assets_->setSource(std::move(archive));
    return bundle;
  }

  // None when the bundle holds no such asset or has been unloaded.
  std::shared_ptr<eng::Asset> loadAsset(const std::string& name, const std::type_info& type) {
    // unload() leaves assets_ null, so whoever still holds this bundle gets null here instead of
    // reading a closed archive.
    return assets_ ? assets_->load(name, type) : nullptr;
  }
  // Closes the archive; the assets already taken from it stay.
  void unload() { assets_.reset(); }

 private:
  Bundle() : assets_(std::make_unique<eng::Resources>()) {}

  std::unique_ptr<eng::Resources> assets_;
};

void TesmerSDK_ABLoadMgr::SetStreamingAssetsPath(std::filesystem::path folder) {
  streamingAssetsPath_ = std::move(folder);
}

std::filesystem::path TesmerSDK_ABLoadMgr::StreamingAssetsPath() const {
  // A folder that was set wins over the resource roots; with neither, the path is relative to the
  // working directory.
  if (!streamingAssetsPath_.empty()) return streamingAssetsPath_;
  const auto& roots = eng::World::current().service<eng::Resources>().roots();
  return roots.empty() ? std::filesystem::path("streaming_assets") : roots.front() / "streaming_assets";
}

std::shared_ptr<TesmerSDK_ABLoadMgr::Bundle> TesmerSDK_ABLoadMgr::readBundle(const std::string& assetBundleName) const {
  // Checked before the join, because ".." climbs out of the folder and an absolute name would
  // replace it altogether in operator/.
  if (!eng::staysInside(assetBundleName)) {
    eng::Log::error("the bundle name '" + eng::clipped(assetBundleName) + "' leads out of the streaming-assets folder");
    return nullptr;
  }
  return Bundle::open(StreamingAssetsPath() / assetBundleName);
}

std::shared_ptr<TesmerSDK_ABLoadMgr::Bundle> TesmerSDK_ABLoadMgr::cachedOrRead(const std::string& assetBundleName,
                                                                               bool remember) {
  // An empty entry counts as a hit: a bundle that failed once is not read again while that entry
  // stays.
  if (auto cached = abCache.find(assetBundleName); cached != abCache.end()) return cached->second;
  auto bundle = readBundle(assetBundleName);
  if (remember) abCache[assetBundleName] = bundle;
  return bundle;
}

// The result goes out through `bundle`, which must outlive this task; both callers keep it in
// their own coroutine frame while they await.
eng::Task TesmerSDK_ABLoadMgr::cachedOrReadLater(std::string assetBundleName, bool remember,
                                                 std::shared_ptr<Bundle>& bundle) {
  if (auto cached = abCache.find(assetBundleName); cached != abCache.end()) {
    bundle = cached->second;
    co_return;
  }
  co_await eng::nextFrame();
  // Another load may have filled the cache during the wait; try_emplace then leaves that entry in
  // place and this caller keeps the bundle it read itself.
  bundle = readBundle(assetBundleName);
  // Unlike the synchronous loads, an unreadable bundle leaves no entry.
  if (bundle && remember) abCache.try_emplace(assetBundleName, bundle);
}

void TesmerSDK_ABLoadMgr::release(const std::string& assetBundleName, Bundle& bundle) {
  // The caller's shared_ptr keeps the bundle alive here, since erasing may drop the cache's own
  // reference before unload() runs.
  abCache.erase(assetBundleName);
  bundle.unload();
}

void TesmerSDK_ABLoadMgr::loadNow(const std::string& resName, const std::string& assetBundleName,
                                  const std::type_info& type, const AssetResolve& resovel, bool shouldRelease) {
  // A load that will release its bundle does not put it in the cache, though it still uses one
  // already there.
  auto bundle = cachedOrRead(assetBundleName, !shouldRelease);
  if (!bundle) {
    eng::Log::warning(kBundleFailed);
    resovel(nullptr);
    return;
  }
  auto asset = bundle->loadAsset(resName, type);
  // The asset is already held by its own pointer. Releasing before the callback means a bundle the
  // callback caches under this name stays cached.
  if (shouldRelease) release(assetBundleName, *bundle);
  resovel(asset);
}

void TesmerSDK_ABLoadMgr::startLoadLater(std::string resName, std::string assetBundleName, const std::type_info& type,
                                         AssetResolve resovel, bool shouldRelease, const eng::Object* owner) {
  TesmerSDK_MonoMgr::GetInstance()->StartCoroutine(
      loadLater(std::move(resName), std::move(assetBundleName), type, std::move(resovel), shouldRelease), owner);
}

// The strings are taken by value because they must last across the waits; `type` may stay a
// reference, as type_info objects live until the program ends.
eng::Task TesmerSDK_ABLoadMgr::loadLater(std::string resName, std::string assetBundleName, const std::type_info& type,
                                         AssetResolve resovel, bool shouldRelease) {
  std::shared_ptr<Bundle> bundle;
  co_await cachedOrReadLater(assetBundleName, !shouldRelease, bundle);
  if (!bundle) {
    eng::Log::warning(kBundleFailed);
    co_return;
  }
  // Waiting here even for a cached bundle keeps `resovel` from running inside the call that asked
  // for the load.
  co_await eng::nextFrame();
  resovel(bundle->loadAsset(resName, type));
  if (shouldRelease) release(assetBundleName, *bundle);
}

void TesmerSDK_ABLoadMgr::LoadAB(const std::string& assetBundleName, std::function<void()> resovel) {
  // The failed read is remembered, so a second LoadAB of the same name warns again without
  // touching the file.
  if (!cachedOrRead(assetBundleName, true)) {
    eng::Log::warning(kBundleFailed);
    return;
  }
  if (resovel) resovel();
}

void TesmerSDK_ABLoadMgr::LoadABAsyn(std::string assetBundleName, std::function<void()> resovel,
                                     const eng::Object* owner) {
  TesmerSDK_MonoMgr::GetInstance()->StartCoroutine(loadBundleLater(std::move(assetBundleName), std::move(resovel)),
                                                   owner);
}

eng::Task TesmerSDK_ABLoadMgr::loadBundleLater(std::string assetBundleName, std::function<void()> resovel) {
  std::shared_ptr<Bundle> bundle;
  co_await cachedOrReadLater(assetBundleName, true, bundle);
  if (!bundle) {
    eng::Log::warning(kBundleFailed);
    co_return;
  }
  if (resovel) resovel();
}
