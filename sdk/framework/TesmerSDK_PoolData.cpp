#include "sdk/framework/TesmerSDK_PoolData.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

TesmerSDK_PoolData::TesmerSDK_PoolData(eng::Node* obj) : template_(obj) {}

eng::Node* TesmerSDK_PoolData::copyTemplate() {
  eng::Node* original = template_.get();
  if (!original) {
    eng::Log::warning("pool: the template node no longer exists; nothing to copy");
    return nullptr;
  }
  return eng::instantiate(*original, nullptr);
}

void TesmerSDK_PoolData::Create(int count) {
  for (int i = 0; i < count; ++i) {
    eng::Node* copy = copyTemplate();
    if (!copy) return;
    poolList.emplace_back(copy);
  }
}

eng::Node* TesmerSDK_PoolData::GetObj() {
  eng::Node* obj = nullptr;
  while (!obj && !poolList.empty()) {
    obj = poolList.front().get();
    poolList.pop_front();
  }
  if (!obj) obj = copyTemplate();
  if (obj) obj->setActive(true);
  return obj;
}

void TesmerSDK_PoolData::PushObj(eng::Node* obj) {
  if (!obj) return;
  obj->setActive(false);
  poolList.emplace_back(obj);
}
