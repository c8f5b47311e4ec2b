#pragma once

#include "framework/events/AppEvent.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace Reg {

/// A handler: a function taking the event, bound to a target object. Two Callbacks are the
/// same handler when they name the same target and the same function, so code can make a
/// fresh Callback to remove the one it registered earlier.
///
/// Dead-target guard: views can be destroyed without removing their handlers (a scene is
/// unloaded, a view is closed from inside a handler). When the target derives from
/// std::enable_shared_from_this and is owned by a shared_ptr at the moment the Callback is
/// made, the Callback keeps a weak reference to it: once the target is gone the handler is
/// never called, and the bus drops it from its list. While the handler runs the target is
/// kept alive, so a handler may release the last owner of its own object. A target that is
/// not owned yet (a handler registered from its own constructor) or has no such base gets
/// no guard and must remove its handlers before it dies.
class Callback {
 public:
  using Function = std::function<void(const AppEvent&)>;

  /// `method` called on `target`. Identity: the target, the class that declares the method,
  /// and the method itself.
  template <class T, class C>
    requires std::is_base_of_v<C, T>
  static Callback Create(T* target, void (C::*method)(const AppEvent&)) {
    C* self = target;
    std::string key(sizeof(method), '\0');
    std::memcpy(key.data(), &method, sizeof(method));
    Callback result(self, typeid(C), std::move(key), [self, method](const AppEvent& evt) { (self->*method)(evt); });
    result.TakeGuard(target);
    return result;
  }

  /// A lambda or free function on behalf of `target`. Identity: the target pointer as given
  /// and `key`, so the same pointer and key must be used to remove it.
  template <class T>
  Callback(T* target, std::string key, Function func)
      : Callback(static_cast<const void*>(target), typeid(void), std::move(key), std::move(func)) {
    TakeGuard(target);
  }

  /// Calls the handler unless its target is gone; returns false when it was skipped.
  bool Invoke(const AppEvent& evt) const;
  /// False once a guarded target has died.
  bool IsAlive() const { return !guarded_ || !guard_.expired(); }
  bool IsGuarded() const { return guarded_; }
  const void* Target() const { return target_; }

  friend bool operator==(const Callback& a, const Callback& b) {
    return a.target_ == b.target_ && a.type_ == b.type_ && a.key_ == b.key_;
  }

 private:
  Callback(const void* target, std::type_index type, std::string key, Function func)
      : target_(target), type_(type), key_(std::move(key)), func_(std::move(func)) {}

  template <class T>
  void TakeGuard(T* target) {
    if constexpr (requires { target->weak_from_this(); }) {
      if (!target) return;
      std::weak_ptr<const void> weak = target->weak_from_this();
      // An empty weak_ptr (never owned) and an expired one (owner gone) look alike through
      // expired(); only the second must be treated as dead.
      const std::weak_ptr<const void> none;
      if (weak.owner_before(none) || none.owner_before(weak)) {
        guard_ = std::move(weak);
        guarded_ = true;
      }
    }
  }

  const void* target_;
  std::type_index type_;
  std::string key_;
  Function func_;
  std::weak_ptr<const void> guard_;
  bool guarded_ = false;
};

}  // namespace Reg
