#pragma once

#include <memory>
#include <type_traits>

namespace eng {

// Base of everything that lives in the world: nodes and components. Objects are owned through
// std::shared_ptr by their parent (nodes) or their node (components); everything else refers to
// them through Weak, which reads as null once the object is destroyed.
class Object : public std::enable_shared_from_this<Object> {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  // Unique among the objects created since the world was last reset; never 0.
  int instanceId() const { return instanceId_; }
  // True once the object's destruction has taken effect (at the end of the frame of destroy()).
  bool isDestroyed() const { return destroyed_; }

 protected:
  Object();

 private:
  friend class Node;
  friend class Component;
  friend class World;

  int instanceId_;
  bool destroyed_ = false;
  bool destroyPending_ = false;
};

// A non-owning handle that reads as null once its object is destroyed or freed.
template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(std::nullptr_t) {}
  Weak(T* object) : object_(object) {
    if (object) life_ = object->weak_from_this();
  }
  Weak(const std::shared_ptr<T>& object) : Weak(object.get()) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Weak(const Weak<U>& other) : object_(other.object_), life_(other.life_) {}

  T* get() const { return object_ && !life_.expired() && !object_->isDestroyed() ? object_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { *this = Weak(); }

  // Identity: two handles are equal when they were made from the same object.
  friend bool operator==(const Weak& a, const Weak& b) { return a.object_ == b.object_; }
  friend bool operator==(const Weak& a, const T* b) { return a.get() == b; }

 private:
  template <class U>
  friend class Weak;

  T* object_ = nullptr;
  std::weak_ptr<const Object> life_;
};

}  // namespace eng
