/*
 * Builds the persistent canvas at the first request and finds or makes nodes for the components
 * placed on it. Both GetOtherInstance() overloads in the header come through GetCanvas(), so
 * asking for a component is enough to bring the canvas into being.
 */
#include "sdk/framework/TesmerSDK_CanvasDontDestory.h"

#include "engine/ui/Canvas.h"
#include "sdk/framework/TesmerSDK_ConfigData.h"

namespace {

constexpr const char* kCameraName = "myCamera";

}  // namespace

namespace tesmer_detail {

eng::Node* sdkCanvasNode() { return TesmerSDK_CanvasDontDestory::GetInstance()->GetCanvas(); }

}  // namespace tesmer_detail

eng::Node* TesmerSDK_CanvasDontDestory::GetCanvas() {
  if (canvas) return node();
  // The orientation is read only while the canvas is being built, so isVertical has to be set
  // before the first request.
  const bool portrait = TesmerSDK_ConfigData::isVertical;
  auto* scaler = node()->getComponent<eng::CanvasScaler>();
  if (!scaler) scaler = &node()->addComponent<eng::CanvasScaler>();
  scaler->setReferenceResolution(portrait ? eng::Vec2{720, 1280} : eng::Vec2{1280, 720});
  scaler->setMatchWidthOrHeight(portrait ? 0.0f : 1.0f);
  auto& added = node()->addComponent<eng::Canvas>();
  added.setSortingOrder(kSortingOrder);
  canvas = &added;
  if (!camer) {
    camer = eng::World::current().createNode(kCameraName);
    camer->dontDestroyOnLoad();
  }
  return node();
}

eng::Node& TesmerSDK_CanvasDontDestory::otherNode(const std::string& name, eng::Node* pa) {
  if (eng::Node* onCanvas = GetCanvas()->find(name)) return *onCanvas;
  // Looked for where it is made too, so that a second call finds the node the first one made.
  eng::Node* made = pa ? pa->find(name) : eng::World::current().find(name);
  if (made) return *made;
  made = eng::World::current().createNode(name, pa);
  // A node under `pa` shares its parent's lifetime; a root node needs its own mark to outlive a
  // scene change.
  if (!pa) made->dontDestroyOnLoad();
  return *made;
}
