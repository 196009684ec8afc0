#pragma once

// The bases through which every manager of the SDK is reached. Each keeps one instance per
// class in a static field; GetInstance() is the only accessor, and World::reset() forgets the
// instance, so the next access starts afresh.

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Statics.h"
#include "engine/core/World.h"

namespace tesmer_detail {

// The class's own name, which names a singleton's node ("TesmerSDK_AudioMgr").
std::string className(const std::type_info& type);

// The node of the SDK's persistent canvas, built on first need (TesmerSDK_CanvasDontDestory).
eng::Node* sdkCanvasNode();

template <class Holder>
void forgetOnReset(Holder& holder) {
  static const bool registered = (eng::Statics::onReset([&holder] { holder = Holder{}; }), true);
  (void)registered;
}

}  // namespace tesmer_detail

// A plain object, made with its default constructor on first access and kept until reset.
template <class T>
class TesmerSDK_BaseManager {
 public:
  static T* GetInstance() {
    if (!instance) {
      tesmer_detail::forgetOnReset(instance);
      instance = std::make_unique<T>();
    }
    return instance.get();
  }

 protected:
  TesmerSDK_BaseManager() = default;

 private:
  static inline std::unique_ptr<T> instance;
};

// A component on a node of its own, named after the class and kept across scene loads; made
// on first access and again whenever the held one has been destroyed.
template <class T>
class TesmerSDK_SingletonAutoMono : public eng::Component {
 public:
  static T* GetInstance() {
    if (!instance) {
      tesmer_detail::forgetOnReset(instance);
      eng::Node* node = eng::World::current().createNode(tesmer_detail::className(typeid(T)));
      node->dontDestroyOnLoad();
      instance = &node->addComponent<T>();
    }
    return instance.get();
  }

 private:
  static inline eng::Weak<T> instance;
};

// A component on the node of the SDK's persistent canvas (the toast manager, the coin flight …);
// the one there is taken, or one is added, on first access and whenever the held one is gone.
template <class T>
class TesmerSDK_SingletonMonoAddToDontCanvas : public eng::Component {
 public:
  static T* GetInstance() {
    if (!instance) {
      tesmer_detail::forgetOnReset(instance);
      eng::Node* canvas = tesmer_detail::sdkCanvasNode();
      T* present = canvas->getComponent<T>();
      instance = present ? present : &canvas->addComponent<T>();
    }
    return instance.get();
  }

 private:
  static inline eng::Weak<T> instance;
};

// A component placed in a scene: the instance is the one that woke last; none before that.
template <class T>
class TesmerSDK_SingletonMono : public eng::Component {
 public:
  static T* GetInstance() { return instance.get(); }

 protected:
  // Derived classes that wake themselves call this first.
  void awake() override {
    tesmer_detail::forgetOnReset(instance);
    instance = static_cast<T*>(this);
  }

 private:
  static inline eng::Weak<T> instance;
};
