/*
 * Serves asset files by relative path from one of two places, a directory on disk or an open zip
 * archive, behind one interface. A read from either is bounded by a limit that depends on the
 * file's extension; an archive entry must also keep within a limit worked out from its packed
 * size. Folder paths are checked for leading outside before they touch the disk, while archive
 * paths are only matched against entry names. Failures come back as an empty optional, an empty
 * list or a null source rather than as an error code.
 */
#include "engine/assets/AssetSource.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/assets/FileBytes.h"
#include "engine/assets/JsonReader.h"
#include "engine/core/Log.h"

namespace eng {

uint64_t maxAssetBytes(std::string_view file) {
  constexpr uint64_t kMiB = uint64_t{1} << 20;
  // Without a dot, find_last_of gives npos and min turns it into the file's length, so the
  // extension is empty and the default at the end applies. The comparison is case-sensitive:
  // "a.JSON" gets 16 MiB, not 8.
  std::string_view extension = file.substr(std::min(file.size(), file.find_last_of('.')));
  if (extension == ".json") return 8 * kMiB;
  if (extension == ".txt") return 4 * kMiB;
  if (extension == ".png" || extension == ".jpg" || extension == ".jpeg") return 16 * kMiB;
  if (extension == ".wav" || extension == ".ogg") return 32 * kMiB;
  if (extension == ".ttf" || extension == ".ttc" || extension == ".otf") return 32 * kMiB;
  return 16 * kMiB;
}

namespace {

class FolderSource final : public AssetSource {
 public:
  explicit FolderSource(std::filesystem::path folder) : folder_(std::move(folder)) {}

  std::optional<std::vector<uint8_t>> read(const std::string& file) const override {
    // A missing file ends here without a log line; only a file that exists but can't be read is
    // logged below.
    if (!contains(file)) return std::nullopt;  // also for a path that leads out
    std::string problem;
    auto bytes = readRegularFile(folder_ / file, maxAssetBytes(file), problem);
    if (!bytes) Log::error((folder_ / file).string() + ": " + problem + "; not read");
    return bytes;
  }

  bool contains(const std::string& file) const override {
    std::error_code error;
    // The error_code overload makes a failed lookup count as false instead of throwing.
    return staysInside(file) && std::filesystem::is_regular_file(folder_ / file, error);
  }

  std::vector<std::string> list(const std::string& folder) const override {
    std::vector<std::string> names;
    if (!staysInside(folder)) return names;
    std::error_code error;
    // A folder that can't be opened yields the end iterator, so the list comes back empty.
    for (const auto& entry : std::filesystem::directory_iterator(folder_ / folder, error)) {
      if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    }
    return names;
  }

 private:
  std::filesystem::path folder_;
};

// What an entry of an archive may unpack to: at most kMaxEntryBytes, and beyond kRatioFloor at
// most kMaxRatio times its packed size. The sizes an archive declares are not trusted: a few
// hundred bytes can claim, or unpack to, gigabytes.
constexpr zip_uint64_t kMaxEntryBytes = zip_uint64_t{64} << 20;
constexpr zip_uint64_t kRatioFloor = zip_uint64_t{1} << 20;
constexpr zip_uint64_t kMaxRatio = 100;
// A bundle is read entry by entry, but its directory is read at once, and no game ships more.
constexpr uint64_t kMaxBundleBytes = uint64_t{1} << 30;

zip_uint64_t unpackLimit(zip_uint64_t packedBytes) {
  // Comparing before multiplying keeps the product from overflowing. The threshold is 67108864 /
  // 100 = 671088 packed bytes; below it, 500 packed bytes may unpack to the 1 MiB floor and 20000
  // to 2000000 bytes.
  if (packedBytes >= kMaxEntryBytes / kMaxRatio) return kMaxEntryBytes;
  return std::max(kRatioFloor, packedBytes * kMaxRatio);
}

// Entries are read straight from the archive, which stays open while the source lives.
class ZipSource final : public AssetSource {
 public:
  // Takes over the open archive, which the destructor closes; copying is deleted so that it is
  // closed once.
  ZipSource(zip_t* archive, std::string name) : archive_(archive), name_(std::move(name)) {}
  ~ZipSource() override { zip_discard(archive_); }
  ZipSource(const ZipSource&) = delete;
  ZipSource& operator=(const ZipSource&) = delete;

  // Unpacks the entry a piece at a time, up to its limit.
  std::optional<std::vector<uint8_t>> read(const std::string& file) const override {
    zip_stat_t stat;
    if (zip_stat(archive_, file.c_str(), 0, &stat) != 0) return std::nullopt;
    // An unknown packed size counts as 0, which leaves the entry the 1 MiB floor.
    const zip_uint64_t packed = stat.valid & ZIP_STAT_COMP_SIZE ? stat.comp_size : 0;
    const zip_uint64_t limit = std::min<zip_uint64_t>(unpackLimit(packed), maxAssetBytes(file));
    auto refuse = [&](const std::string& what) {
      Log::error("bundle " + name_ + ": " + clipped(file) + " " + what + " more than the " + std::to_string(limit) +
                 " bytes an entry of " + std::to_string(packed) + " packed bytes may unpack to; refused");
      return std::nullopt;
    };
    if (stat.valid & ZIP_STAT_SIZE && stat.size > limit)
      return refuse("claims " + std::to_string(stat.size) + " bytes,");
    zip_file_t* entry = zip_fopen_index(archive_, stat.index, 0);
    if (!entry) return cannotRead(file);
    std::vector<uint8_t> bytes;
    // A declared size has passed the check above, so this reserves no more than the limit.
    bytes.reserve(stat.valid & ZIP_STAT_SIZE ? static_cast<size_t>(stat.size) : 0);
    std::array<uint8_t, 64 * 1024> piece;
    zip_int64_t got = 0;
    // The declared size may be too low or absent, so the bytes that really arrive are counted too.
    // The buffer can pass the limit by at most one 64 KiB piece before the loop stops.
    while ((got = zip_fread(entry, piece.data(), piece.size())) > 0 && bytes.size() <= limit) {
      bytes.insert(bytes.end(), piece.begin(), piece.begin() + got);
    }
    zip_fclose(entry);
    if (bytes.size() > limit) return refuse("unpacks to");
    if (got < 0) return cannotRead(file);
    return bytes;
  }

  bool contains(const std::string& file) const override { return zip_name_locate(archive_, file.c_str(), 0) >= 0; }

  std::vector<std::string> list(const std::string& folder) const override {
    std::string prefix = folder.empty() ? "" : folder + "/";
    std::vector<std::string> names;
    zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
      const char* entry = zip_get_name(archive_, static_cast<zip_uint64_t>(i), 0);
      std::string_view name = entry ? entry : "";
      // For folder "ui" the prefix is "ui/": "ui/a.png" is listed as "a.png", while
      // "ui/icons/b.png" still holds a slash and is skipped, as is the entry "ui/" itself, whose
      // rest is empty.
      if (!name.starts_with(prefix)) continue;
      name.remove_prefix(prefix.size());
      if (!name.empty() && name.find('/') == std::string_view::npos) names.emplace_back(name);
    }
    return names;
  }

 private:
  // Returning nullopt_t lets read() log and return in one statement.
  std::nullopt_t cannotRead(const std::string& file) const {
    Log::error("bundle " + name_ + ": cannot read " + clipped(file));
    return std::nullopt;
  }

  zip_t* archive_;
  std::string name_;
};

}  // namespace

bool staysInside(std::string_view path) {
  if (path.starts_with('/') || path.find('\0') != std::string_view::npos) return false;
  while (!path.empty()) {
    size_t slash = path.find('/');
    // Only a whole name equal to ".." is refused: "..a/b" passes, but "a/../b" does not, even
    // though it would end up inside. An empty path passes and means the folder itself.
    if (path.substr(0, slash) == "..") return false;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return true;
}

std::unique_ptr<AssetSource> folderSource(std::filesystem::path folder) {
  return std::make_unique<FolderSource>(std::move(folder));
}

std::unique_ptr<AssetSource> openZipSource(const std::filesystem::path& archive) {
  std::error_code unreadable;
  // A missing file sets the error code and falls through to zip_open, whose ZIP_ER_NOENT keeps
  // that case quiet.
  if (auto size = std::filesystem::file_size(archive, unreadable); !unreadable && size > kMaxBundleBytes) {
    Log::warning("bundle " + archive.string() + ": " + std::to_string(size) + " bytes, more than the " +
                 std::to_string(kMaxBundleBytes) + " a bundle may have; not opened");
    return nullptr;
  }
  if (std::filesystem::exists(archive, unreadable) && !std::filesystem::is_regular_file(archive, unreadable)) {
    Log::warning("bundle " + archive.string() + ": not a regular file; not opened");
    return nullptr;
  }
  int code = 0;
  zip_t* opened = zip_open(archive.c_str(), ZIP_RDONLY, &code);
  if (!opened) {
    if (code != ZIP_ER_NOENT) {
      zip_error_t error;
      zip_error_init_with_code(&error, code);
      Log::warning("bundle " + archive.string() + ": " + zip_error_strerror(&error));
      zip_error_fini(&error);
    }
    return nullptr;
  }
  return std::make_unique<ZipSource>(opened, archive.string());
}

}  // namespace eng
