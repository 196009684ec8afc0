#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Where the files of a resource tree come from: a folder, or a zip archive (an asset bundle).
// Paths are relative, with '/' between names and the file's extension at the end.
class AssetSource {
 public:
  virtual ~AssetSource() = default;

  // The file's bytes; none when the source has no such file (or cannot read it, logged).
  virtual std::optional<std::vector<uint8_t>> read(const std::string& file) const = 0;
  virtual bool contains(const std::string& file) const = 0;
  // The names of the files directly in `folder`.
  virtual std::vector<std::string> list(const std::string& folder) const = 0;
};

// Whether `path` (relative, '/' between names) stays inside the folder it is read from: it is
// not absolute and has no ".." name (nor a NUL, which would end it early).
bool staysInside(std::string_view path);

// The most bytes a file of the resource tree may have, by its kind (its extension): a file is
// refused before it is read when it is larger.
uint64_t maxAssetBytes(std::string_view file);

// The files under `folder`; paths that would lead out of it name nothing.
std::unique_ptr<AssetSource> folderSource(std::filesystem::path folder);

// The archive's entries as a source; null when it is missing (quietly) or not a readable zip
// archive (with a log line).
std::unique_ptr<AssetSource> openZipSource(const std::filesystem::path& archive);

}  // namespace eng
