#include "sdk/framework/TesmerSDK_PoolMgr.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "sdk/framework/TesmerSDK_ResMgr.h"

TesmerSDK_PoolData* TesmerSDK_PoolMgr::livePool(const std::string& name) {
  auto found = poolDic.find(name);
  if (found == poolDic.end()) return nullptr;
  // The manager outlives scenes, its pools do not: a pool with neither template nor free
  // nodes left is started again from the resources.
  TesmerSDK_PoolData& pool = found->second;
  bool anyFree =
      std::any_of(pool.poolList.begin(), pool.poolList.end(), [](const auto& free) { return static_cast<bool>(free); });
  if (!pool.template_ && !anyFree) {
    poolDic.erase(found);
    return nullptr;
  }
  return &pool;
}

void TesmerSDK_PoolMgr::startPool(const std::string& name, eng::Node* obj) {
  obj->setName(name.substr(name.find_last_of('/') + 1));
  poolDic.try_emplace(name, obj);
}

eng::Node* TesmerSDK_PoolMgr::GetObj(const std::string& name) {
  if (TesmerSDK_PoolData* pool = livePool(name)) return pool->GetObj();
  eng::Node* obj = TesmerSDK_ResMgr::GetInstance()->Load<eng::Node>(name);
  if (obj) startPool(name, obj);
  return obj;
}

void TesmerSDK_PoolMgr::GetObj(const std::string& name, std::function<void(eng::Node*)> callBack) {
  if (TesmerSDK_PoolData* pool = livePool(name)) {
    eng::Node* obj = pool->GetObj();
    if (callBack) callBack(obj);
    return;
  }
  TesmerSDK_ResMgr::GetInstance()->LoadAsync<eng::Node>(name, [this, name, callBack](eng::Node* obj) {
    startPool(name, obj);
    if (callBack) callBack(obj);
  });
}

void TesmerSDK_PoolMgr::PushObj(const std::string& name, eng::Node* obj) {
  if (!obj) return;
  if (!poolObj) poolObj = eng::World::current().createNode("Pool");
  if (auto found = poolDic.find(name); found != poolDic.end()) {
    found->second.PushObj(obj);
  } else {
    poolDic.try_emplace(name, obj);
  }
}

void TesmerSDK_PoolMgr::Clear() {
  poolDic.clear();
  poolObj.reset();
}
