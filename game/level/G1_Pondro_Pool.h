#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace eng {
class Node;
class Template;
}  // namespace eng

// The board scene's short-lived nodes (tiles, link lines, flying stars, explosions …), kept for
// reuse. init() loads one template per kind of node once per board scene; getNd() hands out an
// inactive node of a kind, or a new one. A node goes back simply by being deactivated; the pool
// never destroys one, and the nodes belong to the scene they were made in.
class G1_Pondro_Pool {
 public:
  struct PoolItem {
    PoolItem(std::shared_ptr<eng::Template> loaded, std::string templatePath)
        : nd(std::move(loaded)), path(std::move(templatePath)) {}
    std::shared_ptr<eng::Template> nd;  // the loaded template; null until it has loaded
    std::string path;                   // its resource path, after baseSrc
  };
  using Config = std::map<std::string, PoolItem>;  // by kind

  static std::map<std::string, std::vector<eng::Weak<eng::Node>>> poolList;  // every node made, by kind
  static bool isInit;                                                        // init() has started loading
  static bool isloadFinish;                                                  // every template has loaded
  static std::string baseSrc;                                                // put before every template path
  static std::optional<Config> config;

  // Loads the templates of `data` in later frames; `pro` hears the whole-number share loaded
  // (0 until the last template, then 1) and `call` runs once all have loaded. A template that
  // cannot be loaded is logged and keeps `call` from running. Once loading has started, another
  // init() calls `call` at once if everything has loaded, and otherwise drops it. The loads end
  // undelivered once `owner` (the object the callbacks reach into) is destroyed, or at clear().
  static void init(Config data, std::function<void(int)> pro, std::function<void()> call,
                   const eng::Object* owner = nullptr);
  // Forgets the templates and the nodes (before a new board scene).
  static void clear();
  // An active node of kind `name`: an inactive one made before, or a new one. Null, with a log
  // line, before init() or for a kind without a loaded template.
  static eng::Node* getNd(const std::string& name);
  // A new active node of kind `name`, a root node of the active scene named after its kind.
  static eng::Node* getNewNd(const std::string& name);

 private:
  static void templateLoaded(const std::string& kind, std::shared_ptr<eng::Template> loaded,
                             const std::function<void(int)>& pro, const std::function<void()>& call);
  static void finishWhenAllLoaded(const std::function<void()>& call);

  static size_t loadedCount;
  static int generation;  // which init() the loads in flight belong to
};
