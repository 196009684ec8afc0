/*
 * Runs a template load as a coroutine on the SDK's task runner and hands the result to a callback.
 * loadTemplateLater() starts the coroutine and passes the owner to the runner; loadThenDeliver()
 * waits for the request and delivers.
 */
#include "game/level/TemplateLoad.h"

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/World.h"
#include "sdk/framework/TesmerSDK_MonoMgr.h"

namespace pondro_detail {
namespace {

// The parameters are taken by value so that they live in the coroutine's frame; references to the
// caller's strings or callbacks could dangle once it suspends.
eng::Task loadThenDeliver(std::string path, std::function<void(std::shared_ptr<eng::Template>)> loaded) {
  auto request = eng::World::current().service<eng::Resources>().loadAsync(std::move(path), typeid(eng::Template));
  co_await *request;
  // The cast gives null both for a missing asset and for one of another type, so the callback has
  // a single failure case to check.
  loaded(std::dynamic_pointer_cast<eng::Template>(request->asset()));
}

}  // namespace

void loadTemplateLater(std::string path, std::function<void(std::shared_ptr<eng::Template>)> loaded,
                       const eng::Object* owner) {
  TesmerSDK_MonoMgr::GetInstance()->StartCoroutine(loadThenDeliver(std::move(path), std::move(loaded)), owner);
}

}  // namespace pondro_detail
