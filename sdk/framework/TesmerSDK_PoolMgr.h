#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "sdk/framework/TesmerSDK_PoolData.h"
#include "sdk/framework/TesmerSDK_Singletons.h"

namespace eng {
class Node;
class Template;
}  // namespace eng

// One pool per resource name, filled from the game's node templates (TesmerSDK_ResMgr). A pool
// copies the loaded template itself, so the first node handed out for a name is the caller's
// like any other, and nothing done to it shows in later copies.
class TesmerSDK_PoolMgr : public TesmerSDK_BaseManager<TesmerSDK_PoolMgr> {
 public:
  // A node from the pool of `name`; without a pool, the template `name` is loaded, the pool made
  // from it and its first copy returned. Copies are named after the last part of `name`. None
  // when there is no such template.
  eng::Node* GetObj(const std::string& name);
  // The same; a missing pool is filled by a load in a later frame, an existing one answers at once.
  void GetObj(const std::string& name, std::function<void(eng::Node*)> callBack);
  // Gives a node back. The first node given for a name without a pool stays in use, and a
  // snapshot of it, taken now, becomes that pool's template.
  void PushObj(const std::string& name, eng::Node* obj);
  // Forgets every pool and the root node, destroying nothing.
  void Clear();

  std::map<std::string, TesmerSDK_PoolData, std::less<>> poolDic;
  eng::Weak<eng::Node> poolObj;

 private:
  TesmerSDK_PoolData& startPool(const std::string& name, std::shared_ptr<const eng::Template> source);
};
