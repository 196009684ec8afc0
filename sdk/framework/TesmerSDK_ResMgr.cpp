/*
 * The untyped half of asset loading: the header's templates choose the asset type and convert the
 * result, and the functions here talk to the engine's resource service. Synchronous loads return
 * straight from that service. Asynchronous ones run as a coroutine that waits for the request and
 * then either delivers the asset or logs the prepared message.
 */
#include "sdk/framework/TesmerSDK_ResMgr.h"

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "sdk/framework/TesmerSDK_MonoMgr.h"

namespace {

eng::Resources& resources() { return eng::World::current().service<eng::Resources>(); }

// The strings and the callback are taken by value because the coroutine outlives the call that
// started it. The type may stay a reference, since type_info objects last as long as the program.
eng::Task requestThenDeliver(std::string path, const std::type_info& type,
                             std::function<void(const std::shared_ptr<eng::Asset>&)> deliver, std::string missing) {
  auto request = resources().loadAsync(std::move(path), type);
  co_await *request;
  if (request->asset()) {
    deliver(request->asset());
  } else {
    eng::Log::warning(missing);
  }
}

}  // namespace

std::string TesmerSDK_ResMgr::RootedPath(std::string_view name, bool isSDKForder) {
  return (isSDKForder ? TesmerSDK_GlobalValue::SdkForderName : TesmerSDK_GlobalValue::GameName) + "/" +
         std::string(name);
}

// Returns false so that the header's check can log and refuse in a single expression; it is
// reached only when no copy was asked for.
bool TesmerSDK_ResMgr::refuseTemplateNode(std::string_view path) {
  eng::Log::warning(std::string(path) +
                    ": a node template is handed out as a new copy only; load eng::Template for the template itself");
  return false;
}

eng::Node* TesmerSDK_ResMgr::copyNode(const std::shared_ptr<eng::Asset>& asset) {
  auto nodeTemplate = std::dynamic_pointer_cast<eng::Template>(asset);
  // An asset that is null or of another kind fails the cast and gives null, so callers need no
  // check before this.
  return nodeTemplate ? nodeTemplate->instantiate(nullptr) : nullptr;
}

std::shared_ptr<eng::Asset> TesmerSDK_ResMgr::loadAsset(std::string_view path, const std::type_info& type) {
  return resources().load(path, type);
}

std::vector<std::shared_ptr<eng::Asset>> TesmerSDK_ResMgr::loadAllAssets(std::string_view path,
                                                                         const std::type_info& type) {
  return resources().loadAll(path, type);
}

void TesmerSDK_ResMgr::loadLater(std::string path, const std::type_info& type, AssetCallback deliver,
                                 std::string missing, const eng::Object* owner) {
  // The owner goes to the coroutine runner, not into the task, so the task itself has no test for
  // it.
  TesmerSDK_MonoMgr::GetInstance()->StartCoroutine(
      requestThenDeliver(std::move(path), type, std::move(deliver), std::move(missing)), owner);
}
