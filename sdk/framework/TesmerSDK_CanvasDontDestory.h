#pragma once

#include <string>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "sdk/framework/TesmerSDK_Singletons.h"

namespace eng {
class Canvas;
}

// The SDK's persistent canvas, on which the SDK-wide components live (the timer, the toasts, the
// loading overlay, the coin flight, the tracking inspector). It is a root canvas of its own on
// this singleton's node, sorted above the scene's canvases (order 9), so everything on it is
// drawn over the scene and takes touches first. "myCamera" is the persistent node that stands
// for its camera: the engine draws canvases straight onto the screen and needs no camera.
class TesmerSDK_CanvasDontDestory : public TesmerSDK_SingletonAutoMono<TesmerSDK_CanvasDontDestory> {
 public:
  static constexpr int kSortingOrder = 9;

  // The canvas's node, with the canvas and its scaler built on first need: 720 × 1280 matched
  // on width in portrait, 1280 × 720 matched on height in landscape.
  eng::Node* GetCanvas();

  // The component T on the canvas's node, added when it has none.
  template <class T>
  T* GetOtherInstance() {
    return getOrAdd<T>(*GetCanvas());
  }
  // The component T on the node `name`: a child of the canvas's node, or else the node of that
  // name under `pa`, or (without `pa`) the persistent root node of that name; made there when
  // there is none.
  template <class T>
  T* GetOtherInstance(const std::string& name, eng::Node* pa = nullptr) {
    return getOrAdd<T>(otherNode(name, pa));
  }
  // Removes the component T from the canvas's node, if it has one.
  template <class T>
  void RemoveOtherInstance() {
    if (T* present = node()->getComponent<T>()) present->destroy();
  }

  eng::Weak<eng::Canvas> canvas;
  eng::Weak<eng::Node> camer;  // "myCamera"

 private:
  template <class T>
  static T* getOrAdd(eng::Node& holder) {
    T* present = holder.getComponent<T>();
    return present ? present : &holder.addComponent<T>();
  }
  eng::Node& otherNode(const std::string& name, eng::Node* pa);
};
