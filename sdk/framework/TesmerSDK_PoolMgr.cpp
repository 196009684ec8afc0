/*
 * Keeps a map from resource name to pool and routes each request to it. A name seen for the first
 * time gets its pool either from a loaded template, on a request, or from the node itself, on a
 * return. Later calls under that name use the same pool until the map is cleared.
 */
#include "sdk/framework/TesmerSDK_PoolMgr.h"

#include "engine/assets/Template.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "sdk/framework/TesmerSDK_ResMgr.h"

// For "ui/Coin" the copies are named "Coin". Without a slash, find_last_of gives npos, and adding
// 1 wraps to 0, so the whole name is kept.
TesmerSDK_PoolData& TesmerSDK_PoolMgr::startPool(const std::string& name, std::shared_ptr<const eng::Template> source) {
  // A load that overlapped another for the same name finds the pool it made.
  return poolDic.try_emplace(name, std::move(source), name.substr(name.find_last_of('/') + 1)).first->second;
}

eng::Node* TesmerSDK_PoolMgr::GetObj(const std::string& name) {
  if (auto found = poolDic.find(name); found != poolDic.end()) return found->second.GetObj();
  auto source = TesmerSDK_ResMgr::GetInstance()->Load<eng::Template>(name);
  return source ? startPool(name, std::move(source)).GetObj() : nullptr;
}

void TesmerSDK_PoolMgr::GetObj(const std::string& name, std::function<void(eng::Node*)> callBack) {
  if (auto found = poolDic.find(name); found != poolDic.end()) {
    eng::Node* obj = found->second.GetObj();
    if (callBack) callBack(obj);
    return;
  }
  TesmerSDK_ResMgr::GetInstance()->LoadAsync<eng::Template>(
      name, [this, name, callBack](std::shared_ptr<eng::Template> source) {
        eng::Node* obj = startPool(name, std::move(source)).GetObj();
        if (callBack) callBack(obj);
      });
}

void TesmerSDK_PoolMgr::PushObj(const std::string& name, eng::Node* obj) {
  if (!obj) return;
  if (!poolObj) poolObj = eng::World::current().createNode("Pool");
  if (auto found = poolDic.find(name); found != poolDic.end()) {
    found->second.PushObj(obj);
  } else {
    // This builds the pool from the node's snapshot and leaves its free list empty, so the next
    // request gets a copy, not this node.
    poolDic.try_emplace(name, obj);
  }
}

void TesmerSDK_PoolMgr::Clear() {
  poolDic.clear();
  poolObj.reset();
}
