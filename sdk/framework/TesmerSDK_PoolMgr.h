#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "sdk/framework/TesmerSDK_PoolData.h"
#include "sdk/framework/TesmerSDK_Singletons.h"

namespace eng {
class Node;
}

// One pool per resource name, filled from the game's node templates (TesmerSDK_ResMgr). The
// first node loaded for a name is both the caller's node and the template of later copies.
class TesmerSDK_PoolMgr : public TesmerSDK_BaseManager<TesmerSDK_PoolMgr> {
 public:
  // A node from the pool of `name`, or the template loaded now (named after the last part of
  // `name`); none when there is no such template.
  eng::Node* GetObj(const std::string& name);
  // The same; a missing pool is filled by a load in a later frame, an existing one answers at once.
  void GetObj(const std::string& name, std::function<void(eng::Node*)> callBack);
  // Gives a node back; the first node given for a name becomes its pool's template and stays
  // in use.
  void PushObj(const std::string& name, eng::Node* obj);
  // Forgets every pool and the root node, destroying nothing.
  void Clear();

  std::map<std::string, TesmerSDK_PoolData, std::less<>> poolDic;
  eng::Weak<eng::Node> poolObj;

 private:
  TesmerSDK_PoolData* livePool(const std::string& name);
  void startPool(const std::string& name, eng::Node* obj);
};
