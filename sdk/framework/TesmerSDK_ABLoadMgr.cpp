#include "sdk/framework/TesmerSDK_ABLoadMgr.h"

#include <zip.h>

#include <array>
#include <cstdlib>
#include <fstream>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "sdk/framework/TesmerSDK_MonoMgr.h"

namespace {

constexpr const char* kBundleFailed = "Failed to load AssetBundle!";

// The entry's place under the unpacked folder; empty for names that would leave it.
std::filesystem::path safeEntryPath(const std::string& entryName) {
  std::filesystem::path relative = std::filesystem::path(entryName).lexically_normal();
  if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") return {};
  return relative;
}

// Streams the entry to its file, so a damaged size in the archive costs no memory.
bool unpackEntry(zip_t* archive, zip_uint64_t index, const std::filesystem::path& file) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  std::ofstream out(file, std::ios::binary);
  zip_file_t* entry = out ? zip_fopen_index(archive, index, 0) : nullptr;
  if (!entry) return false;
  std::array<char, 64 * 1024> chunk;
  zip_int64_t read = 0;
  while ((read = zip_fread(entry, chunk.data(), chunk.size())) > 0) out.write(chunk.data(), read);
  zip_fclose(entry);
  return read == 0 && out;
}

}  // namespace

// An opened bundle. Its files are unpacked into a private folder and loaded from there by an
// eng::Resources of its own, so bundles decode through the same asset loaders as the resource
// tree (templates in a bundle nest templates of the same bundle).
class TesmerSDK_ABLoadMgr::Bundle {
 public:
  // Null when the archive is missing or unreadable (logged unless simply missing).
  static std::shared_ptr<Bundle> open(const std::filesystem::path& file);
  ~Bundle() { unload(); }
  Bundle(const Bundle&) = delete;
  Bundle& operator=(const Bundle&) = delete;

  // None when the bundle holds no such asset or has been unloaded.
  std::shared_ptr<eng::Asset> loadAsset(const std::string& name, const std::type_info& type) {
    return assets_ ? assets_->load(name, type) : nullptr;
  }
  void unload() {
    assets_.reset();
    if (folder_.empty()) return;
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
    folder_.clear();
  }

 private:
  explicit Bundle(std::filesystem::path folder)
      : folder_(std::move(folder)), assets_(std::make_unique<eng::Resources>()) {
    assets_->setRoots({folder_});
  }
  bool unpack(zip_t* archive, const std::string& bundleName);

  std::filesystem::path folder_;
  std::unique_ptr<eng::Resources> assets_;
};

std::shared_ptr<TesmerSDK_ABLoadMgr::Bundle> TesmerSDK_ABLoadMgr::Bundle::open(const std::filesystem::path& file) {
  int code = 0;
  zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY, &code);
  if (!archive) {
    if (code != ZIP_ER_NOENT) {
      zip_error_t error;
      zip_error_init_with_code(&error, code);
      eng::Log::warning("bundle " + file.string() + ": " + zip_error_strerror(&error));
      zip_error_fini(&error);
    }
    return nullptr;
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "pondro-bundle-XXXXXX").string();
  std::shared_ptr<Bundle> bundle;
  if (mkdtemp(pattern.data())) {
    bundle.reset(new Bundle(pattern));
    if (!bundle->unpack(archive, file.string())) bundle.reset();
  } else {
    eng::Log::warning("bundle " + file.string() + ": no folder to unpack it into");
  }
  zip_discard(archive);
  return bundle;
}

bool TesmerSDK_ABLoadMgr::Bundle::unpack(zip_t* archive, const std::string& bundleName) {
  zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    auto index = static_cast<zip_uint64_t>(i);
    const char* name = zip_get_name(archive, index, 0);
    if (!name || std::string_view(name).ends_with('/')) continue;
    auto relative = safeEntryPath(name);
    if (relative.empty()) {
      eng::Log::warning("bundle " + bundleName + ": entry " + name + " lies outside the bundle; skipped");
      continue;
    }
    if (!unpackEntry(archive, index, folder_ / relative)) {
      eng::Log::warning("bundle " + bundleName + ": cannot unpack " + name);
      return false;
    }
  }
  return true;
}

void TesmerSDK_ABLoadMgr::SetStreamingAssetsPath(std::filesystem::path folder) {
  streamingAssetsPath_ = std::move(folder);
}

std::filesystem::path TesmerSDK_ABLoadMgr::StreamingAssetsPath() const {
  if (!streamingAssetsPath_.empty()) return streamingAssetsPath_;
  const auto& roots = eng::World::current().service<eng::Resources>().roots();
  return roots.empty() ? std::filesystem::path("streaming_assets") : roots.front() / "streaming_assets";
}

std::shared_ptr<TesmerSDK_ABLoadMgr::Bundle> TesmerSDK_ABLoadMgr::readBundle(const std::string& assetBundleName) const {
  return Bundle::open(StreamingAssetsPath() / assetBundleName);
}

std::shared_ptr<TesmerSDK_ABLoadMgr::Bundle> TesmerSDK_ABLoadMgr::cachedOrRead(const std::string& assetBundleName,
                                                                               bool remember) {
  if (auto cached = abCache.find(assetBundleName); cached != abCache.end()) return cached->second;
  auto bundle = readBundle(assetBundleName);
  if (remember) abCache[assetBundleName] = bundle;
  return bundle;
}

eng::Task TesmerSDK_ABLoadMgr::cachedOrReadLater(std::string assetBundleName, bool remember,
                                                 std::shared_ptr<Bundle>& bundle) {
  if (auto cached = abCache.find(assetBundleName); cached != abCache.end()) {
    bundle = cached->second;
    co_return;
  }
  co_await eng::nextFrame();
  bundle = readBundle(assetBundleName);
  // Unlike the synchronous loads, an unreadable bundle leaves no entry.
  if (bundle && remember) abCache.try_emplace(assetBundleName, bundle);
}

void TesmerSDK_ABLoadMgr::release(const std::string& assetBundleName, Bundle& bundle) {
  abCache.erase(assetBundleName);
  bundle.unload();
}

void TesmerSDK_ABLoadMgr::loadNow(const std::string& resName, const std::string& assetBundleName,
                                  const std::type_info& type, const AssetResolve& resovel, bool shouldRelease) {
  auto bundle = cachedOrRead(assetBundleName, !shouldRelease);
  if (!bundle) {
    eng::Log::warning(kBundleFailed);
    resovel(nullptr);
    return;
  }
  auto asset = bundle->loadAsset(resName, type);
  if (shouldRelease) release(assetBundleName, *bundle);
  resovel(asset);
}

void TesmerSDK_ABLoadMgr::startLoadLater(std::string resName, std::string assetBundleName, const std::type_info& type,
                                         AssetResolve resovel, bool shouldRelease) {
  TesmerSDK_MonoMgr::GetInstance()->StartCoroutine(
      loadLater(std::move(resName), std::move(assetBundleName), type, std::move(resovel), shouldRelease));
}

eng::Task TesmerSDK_ABLoadMgr::loadLater(std::string resName, std::string assetBundleName, const std::type_info& type,
                                         AssetResolve resovel, bool shouldRelease) {
  std::shared_ptr<Bundle> bundle;
  co_await cachedOrReadLater(assetBundleName, !shouldRelease, bundle);
  if (!bundle) {
    eng::Log::warning(kBundleFailed);
    co_return;
  }
  co_await eng::nextFrame();
  resovel(bundle->loadAsset(resName, type));
  if (shouldRelease) release(assetBundleName, *bundle);
}

void TesmerSDK_ABLoadMgr::LoadAB(const std::string& assetBundleName, std::function<void()> resovel) {
  if (!cachedOrRead(assetBundleName, true)) {
    eng::Log::warning(kBundleFailed);
    return;
  }
  if (resovel) resovel();
}

void TesmerSDK_ABLoadMgr::LoadABAsyn(std::string assetBundleName, std::function<void()> resovel) {
  TesmerSDK_MonoMgr::GetInstance()->StartCoroutine(loadBundleLater(std::move(assetBundleName), std::move(resovel)));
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
