// The bundle reader on any archive: every template, picture and text it lists is loaded. A load
// gives the asset or a reason, and no entry unpacks past its limit, whatever the archive claims.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/AssetSource.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Template.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static eng::World* world = new eng::World;  // lives as long as the process
  (void)world;
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("pondro-bundle-fuzz-" + std::to_string(getpid()) + ".zip");
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  eng::LogCapture quiet;
  eng::Resources bundle;
  bundle.setSource(eng::openZipSource(file));
  for (const std::type_info* type : {&typeid(eng::Template), &typeid(eng::Sprite), &typeid(eng::TextAsset)}) {
    for (const std::string& folder : {std::string(), std::string("prefab")}) {
      for (const std::string& path : bundle.list(folder, *type)) bundle.tryLoad(path, *type);
    }
  }
  return 0;
}
