#pragma once

#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

namespace Vorel::Bind {

/// Raised when a bound object is read as a type it neither is nor derives from.
class InvalidCastException : public std::bad_cast {
 public:
  InvalidCastException(std::type_index from, std::type_index to);
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

namespace Detail {

// Throwing a C* and catching a T* lets the language itself find the T base of a C object
// (public, unambiguous, virtual bases included) when all we hold is a void pointer.
template <class C>
[[noreturn]] void ThrowAs(void* object) {
  throw static_cast<C*>(object);
}

/// Catches what `throwAs` throws as a T*: the T part of the object, or null when it has none.
template <class T>
void* CatchAs(void (*throwAs)(void*), void* object) {
  try {
    throwAs(object);
  } catch (T* converted) {
    return const_cast<void*>(static_cast<const void*>(converted));
  } catch (...) {
    // Any other pointer type: the object has no T base.
  }
  return nullptr;
}

}  // namespace Detail

/// An object as the binder passes it around: shared ownership of the complete object, its
/// exact run-time type, and enough to hand it out later as any of its base classes.
/// Empty means "none".
class BoxedObject {
 public:
  BoxedObject() = default;

  /// Boxes `object`; a polymorphic object is recorded by its most-derived type and address.
  template <class X>
  static BoxedObject From(const std::shared_ptr<X>& object) {
    static_assert(!std::is_const_v<X>, "bind objects through pointers to non-const");
    BoxedObject box;
    if (!object) return box;
    void* complete = object.get();
    if constexpr (std::is_polymorphic_v<X>) {
      complete = dynamic_cast<void*>(object.get());
      box.type_ = typeid(*object);
      box.exactType_ = true;
    } else {
      box.type_ = typeid(X);
    }
    box.object_ = std::shared_ptr<void>(object, complete);
    box.staticPointer_ = object.get();
    box.throwStatic_ = &Detail::ThrowAs<X>;
    return box;
  }

  /// Boxes a scene object (a view, a component) that the binder answers with only until it is
  /// destroyed, whether or not the engine ever woke it. Other objects, scene objects bound with
  /// From included, answer for as long as they are bound.
  template <class X>
    requires std::is_base_of_v<Engine::Object, X>
  static BoxedObject FromSceneObject(const std::shared_ptr<X>& object) {
    BoxedObject box = From(object);
    box.sceneObject_ = object.get();
    return box;
  }

  /// Boxes an object the caller keeps alive; used while filling the fields of `object`.
  template <class X>
  static BoxedObject Borrow(X& object) {
    return From(std::shared_ptr<X>(std::shared_ptr<X>(), &object));
  }

  explicit operator bool() const { return object_ != nullptr; }
  /// The complete object (null when empty).
  const std::shared_ptr<void>& Get() const { return object_; }
  /// The exact run-time type; `void` when empty.
  std::type_index Type() const { return type_; }
  /// True for a scene object boxed by FromSceneObject that has been destroyed since: the
  /// binder then answers none rather than hand out a dead view.
  bool IsDestroyedSceneObject() const { return sceneObject_ && sceneObject_->IsDestroyed(); }

  /// The object as a T, or null when it is empty or not a T.
  template <class T>
  T* TryAs() const {
    if (!object_) return nullptr;
    if (type_ == std::type_index(typeid(T))) return static_cast<T*>(object_.get());
    return static_cast<T*>(FindBase(typeid(T), &Detail::CatchAs<T>));
  }

  /// The object as a T: null stays null; an object that is not a T throws InvalidCastException.
  template <class T>
  std::shared_ptr<T> Cast() const {
    if (!object_) return nullptr;
    if (T* converted = TryAs<T>()) return std::shared_ptr<T>(object_, converted);
    throw InvalidCastException(type_, typeid(T));
  }

  /// True when both hold the same object (or both are empty).
  friend bool operator==(const BoxedObject& a, const BoxedObject& b) { return a.object_ == b.object_; }

 private:
  /// The object's `target` part, found by `catchAs` from a throw of the object as the most
  /// specific type known for it (its run-time type when that type is registered with
  /// Reflection, otherwise the type it was boxed as). Where the object's type is exact, the
  /// answer depends on the types alone and is kept as an offset, so each pair of types pays
  /// for one throw, not every request.
  void* FindBase(std::type_index target, void* (*catchAs)(void (*)(void*), void*)) const;

  std::shared_ptr<void> object_;
  std::type_index type_ = typeid(void);
  void* staticPointer_ = nullptr;         // the object as the type it was boxed as
  void (*throwStatic_)(void*) = nullptr;  // throws staticPointer_ as that type
  bool exactType_ = false;                // type_ is the most-derived type (a polymorphic object)
  const Engine::Object* sceneObject_ = nullptr;  // set by FromSceneObject only
};

}  // namespace Vorel::Bind
