/*
 * Turns a panel name into a shown panel. An open first tries the panel already held under that
 * name, then settles the parent, loads the template from the game's folder or a bundle, and hands
 * the result to place, which makes the copy, prepares it and records it in panelDic. Immediate and
 * delayed loads end in the same callback, so both follow the same rules. panelDic holds weak
 * handles and does not keep a panel alive.
 */
#include "sdk/framework/TesmerSDK_UIManager.h"

#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "sdk/framework/TesmerSDK_ABLoadMgr.h"
#include "sdk/framework/TesmerSDK_ResMgr.h"

namespace {

constexpr const char* kPanelFolder = "prefab/layer/";
constexpr const char* kSceneCanvas = "Canvas";

}  // namespace

void TesmerSDK_UIManager::warnNotA(const std::string& panelName) {
  eng::Log::warning("TesmerSDK_UIManager: panel \"" + panelName +
                    "\" is not of the class asked for; its callback is not called");
}

// An entry whose panel has been destroyed gives null just like a missing name, so the next open
// loads afresh and overwrites the stale entry.
TesmerSDK_BasePanel* TesmerSDK_UIManager::held(const std::string& name) const {
  auto found = panelDic.find(name);
  return found == panelDic.end() ? nullptr : found->second.get();
}

eng::Node* TesmerSDK_UIManager::parentFor(eng::Node* tempFather) {
  if (tempFather) return tempFather;
  if (!canvas) canvas = eng::World::current().find(kSceneCanvas);
  return canvas.get();
}

bool TesmerSDK_UIManager::showHeld(const std::string& panelName, const PanelCallback& callBack) {
  TesmerSDK_BasePanel* panel = held(panelName);
  if (!panel) return false;
  // For a panel already held, the callback runs after ShowMe; place calls it before ShowMe on a
  // new one.
  panel->ShowMe();
  if (callBack) callBack(*panel);
  return true;
}

void TesmerSDK_UIManager::open(const std::string& panelName, const std::optional<std::string>& ABName,
                               PanelCallback callBack, eng::Node* tempFather, bool isAsyn) {
  if (showHeld(panelName, callBack)) return;
  eng::Node* parent = parentFor(tempFather);
  if (!parent) {
    eng::Log::warning("TesmerSDK_UIManager: panel \"" + panelName + "\" has no parent: the scene has no node \"" +
                      kSceneCanvas + "\"");
    return;
  }
  // A delayed load can outlast the parent, so the callback keeps a weak handle and checks it on
  // arrival instead of holding a raw pointer.
  eng::Weak<eng::Node> parentHandle = parent;
  auto arrive = [this, panelName, parentHandle, callBack](const std::shared_ptr<eng::Template>& source) {
    if (eng::Node* into = parentHandle.get()) place(panelName, source, into, callBack);
  };
  if (ABName) {
    auto& bundles = *TesmerSDK_ABLoadMgr::GetInstance();
    if (isAsyn) {
      bundles.LoadAsyn<eng::Template>(panelName, *ABName, arrive, false, parent);
    } else {
      bundles.Load<eng::Template>(panelName, *ABName, arrive);
    }
    return;
  }
  auto& resources = *TesmerSDK_ResMgr::GetInstance();
  // For example, "Shop" is loaded as "prefab/layer/Shop" here, while a bundle is asked for the
  // bare "Shop".
  std::string path = kPanelFolder + panelName;
  if (isAsyn) {
    resources.LoadAsync<eng::Template>(path, arrive, true, false, parent);
  } else {
    arrive(resources.Load<eng::Template>(path));
  }
}

void TesmerSDK_UIManager::place(const std::string& panelName, const std::shared_ptr<eng::Template>& source,
                                eng::Node* parent, const PanelCallback& callBack) {
  // Without this second check, a late load would overwrite the entry of the first panel, leaving
  // that one on screen but out of reach of HidePanel.
  if (showHeld(panelName, callBack)) return;
  if (!source) {
    eng::Log::warning("TesmerSDK_UIManager: no panel template \"" + panelName + "\"");
    return;
  }
  eng::Node* made = source->instantiate(parent);
  auto* panel = made->getComponent<TesmerSDK_BasePanel>();
  if (!panel) {
    eng::Log::warning("TesmerSDK_UIManager: template \"" + panelName + "\" is no panel (no TesmerSDK_BasePanel)");
    made->destroy();
    return;
  }
  // Only x and y are reset: a template at (40, 10, 5) ends up at (0, 0, 5).
  made->setLocalPosition({0, 0, made->localPosition().z});
  made->setLocalScale({1, 1, 1});
  eng::RectTransform(*made).fillParent();
  if (callBack) callBack(*panel);
  panel->panelKey = panelName;
  panel->ShowMe();
  panelDic[panelName] = panel;
}

void TesmerSDK_UIManager::HidePanel(const std::string& panelName) {
  auto found = panelDic.find(panelName);
  if (found == panelDic.end()) return;
  // The handle is copied because erasing destroys the entry it came from. Erasing before CloseMe
  // means that code run by the closing no longer finds the name as open.
  eng::Weak<TesmerSDK_BasePanel> panel = found->second;
  panelDic.erase(found);
  if (panel) panel->CloseMe();
}

void TesmerSDK_UIManager::RemovePanel(const std::string& panelName) {
  auto found = panelDic.find(panelName);
  if (found != panelDic.end()) panelDic.erase(found);
}
