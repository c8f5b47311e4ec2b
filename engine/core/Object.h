#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

namespace Engine {

/// Base of everything the scene owns (game objects and components).
/// Owners hold it by shared_ptr; everyone else holds a Ref, which reads as empty once the
/// object is destroyed, even while a stray owner still keeps the memory alive.
class Object : public std::enable_shared_from_this<Object> {
 public:
  Object();
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// Unique for the run; never reused.
  uint64_t InstanceId() const { return instanceId_; }
  /// True once the end-of-frame destruction has run for this object.
  bool IsDestroyed() const { return destroyed_; }

 protected:
  void MarkDestroyed() { destroyed_ = true; }

 private:
  uint64_t instanceId_;
  bool destroyed_ = false;
};

/// Weak handle to a scene object or component. Empty when never set, when the target was
/// destroyed, or when its memory is gone.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {  // NOLINT: implicit on purpose, like assigning a reference
    if (target) {
      ptr_ = std::static_pointer_cast<T>(target->shared_from_this());
      raw_ = target;
    }
  }
  Ref(const std::shared_ptr<T>& target) : ptr_(target), raw_(target.get()) {}  // NOLINT
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}  // NOLINT

  T* Get() const {
    // Only scene owners hold strong references and they release at end of frame, so the
    // pointer stays valid for the rest of the caller's frame. Everything runs on one thread, so
    // "not expired" is enough to trust the raw pointer (no lock, no reference-count traffic).
    if (!raw_ || ptr_.expired() || raw_->IsDestroyed()) return nullptr;
    return raw_;
  }
  std::shared_ptr<T> Lock() const {
    auto strong = ptr_.lock();
    if (!strong || strong->IsDestroyed()) return nullptr;
    return strong;
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  void Reset() {
    ptr_.reset();
    raw_ = nullptr;
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

 private:
  std::weak_ptr<T> ptr_;
  T* raw_ = nullptr;
};

}  // namespace Engine
