/*
 * Hands out scene nodes by kind and takes them back through their active flag. init() starts a
 * load per configured kind, templateLoaded() stores what arrives, and finishWhenAllLoaded()
 * reports once the count reaches the size of the config. From then on getNd() reuses an inactive
 * node or turns to getNewNd() for a fresh copy. The state is static, so clear() has to come before
 * an init() that should load again.
 */
#include "game/level/G1_Pondro_Pool.h"

#include <algorithm>

#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Statics.h"
#include "game/level/TemplateLoad.h"

namespace {

// clear() leaves baseSrc alone, so a full reset empties it here as well.
void restoreFirstValues() {
  G1_Pondro_Pool::clear();
  G1_Pondro_Pool::baseSrc.clear();
}

const bool resetsRegistered = (eng::Statics::onReset(restoreFirstValues), true);

}  // namespace

std::map<std::string, std::vector<eng::Weak<eng::Node>>> G1_Pondro_Pool::poolList;
bool G1_Pondro_Pool::isInit = false;
bool G1_Pondro_Pool::isloadFinish = false;
std::string G1_Pondro_Pool::baseSrc;
std::optional<G1_Pondro_Pool::Config> G1_Pondro_Pool::config;
size_t G1_Pondro_Pool::loadedCount = 0;
int G1_Pondro_Pool::generation = 0;

void G1_Pondro_Pool::init(Config data, std::function<void(int)> pro, std::function<void()> call,
                          const eng::Object* owner) {
  if (isInit) {
    if (isloadFinish) {
      if (call) call();
    } else {
      eng::Log::warning("G1_Pondro_Pool: init while the templates are still loading; this caller is not called back");
    }
    return;
  }
  isInit = true;
  loadedCount = 0;
  config = std::move(data);
  // An empty config has no load that could report the end, so `call` runs here, inside init(): 0
  // loaded equals a size of 0.
  if (config->empty()) {
    finishWhenAllLoaded(call);
    return;
  }
  // Copied into the callbacks: once clear() has raised generation, say from 2 to 3, a load begun
  // under 2 fails the comparison and is dropped before it can touch the reset config.
  const int loads = generation;
  for (const auto& entry : *config) {
    const std::string& kind = entry.first;
    pondro_detail::loadTemplateLater(
        baseSrc + entry.second.path,
        [kind, pro, call, loads](std::shared_ptr<eng::Template> loaded) {
          if (loads == generation) templateLoaded(kind, std::move(loaded), pro, call);
        },
        owner);
  }
}

void G1_Pondro_Pool::templateLoaded(const std::string& kind, std::shared_ptr<eng::Template> loaded,
                                    const std::function<void(int)>& pro, const std::function<void()>& call) {
  PoolItem& item = config->at(kind);
  // Leaving before the count goes up keeps loadedCount below the config size, e.g. 4 of 5, so
  // isloadFinish stays false.
  if (!loaded) {
    eng::Log::error("G1_Pondro_Pool: the template " + baseSrc + item.path + " of \"" + kind +
                    "\" cannot be loaded; the board cannot start");
    return;
  }
  item.nd = std::move(loaded);
  ++loadedCount;
  if (pro) pro(static_cast<int>(loadedCount / config->size()));
  finishWhenAllLoaded(call);
}

void G1_Pondro_Pool::finishWhenAllLoaded(const std::function<void()>& call) {
  if (loadedCount == config->size()) {
    eng::Log::debug("预制体加载完成--" + std::to_string(loadedCount));
    isloadFinish = true;
    if (call) call();
  }
}

void G1_Pondro_Pool::clear() {
  poolList.clear();
  isInit = false;
  isloadFinish = false;
  config.reset();
  loadedCount = 0;
  ++generation;
}

eng::Node* G1_Pondro_Pool::getNd(const std::string& name) {
  if (!isInit) {
    eng::Log::warning("对象池为初始化");
    return nullptr;
  }
  auto& nodes = poolList[name];
  // Destroyed nodes have to go first, because the loop below dereferences the handles without a
  // test.
  std::erase_if(nodes, [](const eng::Weak<eng::Node>& node) { return !node; });
  for (const auto& node : nodes) {
    if (!node->activeSelf()) {
      node->setActive(true);
      return node.get();
    }
  }
  return getNewNd(name);
}

eng::Node* G1_Pondro_Pool::getNewNd(const std::string& name) {
  const PoolItem* item = nullptr;
  if (config) {
    if (auto found = config->find(name); found != config->end()) item = &found->second;
  }
  if (!item || !item->nd) {
    eng::Log::error("G1_Pondro_Pool: no template loaded for the kind \"" + name + "\"");
    return nullptr;
  }
  std::shared_ptr<eng::Node> node = item->nd->instantiate();
  node->setName(name);
  node->setActive(true);
  node->setParent(nullptr);
  // Filed under its kind, so that getNd() finds it once it has been deactivated.
  poolList[name].push_back(node.get());
  return node.get();
}
