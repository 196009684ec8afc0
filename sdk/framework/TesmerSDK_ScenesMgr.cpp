/*
 * Wraps the engine's scene switching in a direct form and a background form. The background form
 * starts the load, reports its progress through the event centre, waits a frame and then hands the
 * load object to the callback, which takes over from there.
 */
#include "sdk/framework/TesmerSDK_ScenesMgr.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "sdk/framework/TesmerSDK_EventCenter.h"
#include "sdk/framework/TesmerSDK_MonoMgr.h"

namespace {

eng::Task loadInTheBackground(std::string name, TesmerSDK_ScenesMgr::LoadCallback fun, bool isPreLoad) {
  std::shared_ptr<eng::SceneLoad> load = eng::World::current().scenes().loadSceneAsync(name);
  // The hold is set before the first wait, so the load has no frame in which it could activate the
  // scene by itself.
  if (isPreLoad) load->setAllowSceneActivation(false);
  TesmerSDK_EventCenter::GetInstance()->EventTrigger(TesmerSDK_ScenesMgr::PROGRESS_UPDATE, load->progress());
  co_await eng::nextFrame();
  if (fun) fun(load);
}

}  // namespace

void TesmerSDK_ScenesMgr::LoadScene(const std::string& name, const std::function<void()>& fun) {
  eng::World::current().scenes().loadScene(name);
  if (fun) fun();
}

void TesmerSDK_ScenesMgr::LoadSceneAsyn(const std::string& name, LoadCallback fun, bool isPreLoad,
                                        const eng::Object* owner) {
  TesmerSDK_MonoMgr::GetInstance()->StartCoroutine(loadInTheBackground(name, std::move(fun), isPreLoad), owner);
}
