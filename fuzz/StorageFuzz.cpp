// The storage over any key index and stored record: the input is the text under "allKey" and
// under a record's key. Reads and writes go on as over a sound store, and a key read is listed
// in the index afterwards (a damaged index is replaced by the next write; a listed key keeps
// its first tag).

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "sdk/framework/TesmerSDK_StorageMgr.h"
#include "sdk/framework/TesmerSDK_StorageObjects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static eng::World* world = new eng::World;  // lives as long as the process, its store in memory
  const std::string text(reinterpret_cast<const char*>(data), size);
  eng::LogCapture quiet;
  auto& prefs = world->service<eng::Prefs>();
  prefs.deleteAll();
  prefs.setString("allKey", text);
  prefs.setString("record", text);

  auto& storage = *TesmerSDK_StorageMgr::GetInstance();
  storage.GetAllKey();
  storage.GetObject<std::vector<int>>("record", std::vector<int>{1}, false);
  storage.GetObject<std::map<std::string, std::string>>("record", std::nullopt, false);
  storage.FixedKey("record", text);
  if (storage.GetInt("level", 3, false) != 3) std::abort();
  bool listed = false;
  for (const auto& entry : storage.GetAllKey()) listed = listed || entry.first == "level";
  if (!listed) std::abort();
  return 0;
}
