/*
 * Hands out copies of one template and takes them back through a queue: nodes leave at the front
 * and return at the back, and an empty queue is answered with a fresh copy. Nodes in use are not
 * tracked, so a caller must give one back once only, or the queue would hold it twice.
 */
#include "sdk/framework/TesmerSDK_PoolData.h"

#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"

TesmerSDK_PoolData::TesmerSDK_PoolData(eng::Node* obj) {
  if (obj) template_ = eng::Template::snapshot(*obj);
}

TesmerSDK_PoolData::TesmerSDK_PoolData(std::shared_ptr<const eng::Template> source, std::string copyName)
    : template_(std::move(source)), copyName_(std::move(copyName)) {}

eng::Node* TesmerSDK_PoolData::copyTemplate() {
  if (!template_) {
    eng::Log::warning("pool: made without a template node; nothing to copy");
    return nullptr;
  }
  auto copy = template_->instantiate();
  if (!copyName_.empty()) copy->setName(copyName_);
  return eng::World::current().scenes().activeScene().root().addChild(std::move(copy));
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
  // An entry whose node was destroyed yields null and is dropped, so the loop ends at the first
  // living node or an empty queue.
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
