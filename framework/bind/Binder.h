#pragma once

#include "framework/bind/Arg.h"
#include "framework/bind/Binding.h"
#include "framework/bind/BoxedObject.h"
#include "framework/bind/IReflection.h"
#include "framework/bind/InjectAttribute.h"
#include "framework/bind/InjectException.h"
#include "framework/bind/NamedEnum.h"
#include "framework/bind/Reflection.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <typeindex>

namespace Vorel::Bind {

/// The game's service registry: code asks it for the service of a type (optionally under a
/// name) instead of constructing or finding the service itself. Global for the run; nothing
/// is ever unbound, except that a view answers none once it is destroyed (see
/// BoxedObject::FromSceneObject). Main thread only.
///
///     Binder::Bind<IBallController>().To<BallsManager>().ToSingle(Binding::NONE_NAME);
///     auto balls = Binder::GetInstance<IBallController>();
class Binder {
 public:
  /// How many requests may be open inside one another before it is taken for a cycle.
  static constexpr int32_t LOCK_MAX_COUNT = 100;
  /// Requests open right now; back to 0 whenever a request ends.
  static inline int32_t lockCount = 0;

  /// The binding of T, made empty on first use; the same binding every later time.
  template <class T>
  static Binding& Bind() {
    if constexpr (std::is_class_v<T>) Reflection::Register<T>();  // so ToName alone can build a T
    return Bind(std::type_index(typeid(T)));
  }
  static Binding& Bind(std::type_index k);

  /// The binding of T, or null when T was never bound.
  template <class T>
  static std::shared_ptr<Binding> GetBind() {
    return GetBind(std::type_index(typeid(T)));
  }
  static std::shared_ptr<Binding> GetBind(std::type_index k);

  /// The object bound to `k` under `name`, constructed from `pars` when needed; none when `k`
  /// has no binding or `name` no entry. Throws InjectException on a construction cycle (more
  /// than LOCK_MAX_COUNT requests open at once) or when no constructor fits `pars`.
  static BoxedObject GetInstance(std::type_index k, std::string_view name = {}, const Args& pars = {});

  /// As above, as a T; an object that is not a T throws InvalidCastException (a std::bad_cast).
  template <class T>
  static std::shared_ptr<T> GetInstance(std::string_view name = {}, const Args& pars = {}) {
    return GetInstance(std::type_index(typeid(T)), name, pars).template Cast<T>();
  }
  template <class T, NamedEnum E>
  static std::shared_ptr<T> GetInstance(E name, const Args& pars = {}) {
    return GetInstance<T>(EnumValueName(name), pars);
  }

  /// Fills every marked field of the object's run-time type (see Reflection::Register) with
  /// the object bound to the field's type under the mark's name, none included. A class that
  /// was not registered itself gets the marks of its nearest registered bases (found from the
  /// type it is passed as); with none anywhere, the miss is logged.
  template <class T>
  static void InjectObj(T* obj) {
    if (!obj) throw std::invalid_argument("Binder::InjectObj: the object is null");
    InjectObj(BoxedObject::Borrow(*obj));
  }
  template <class T>
  static void InjectObj(const std::shared_ptr<T>& obj) {
    InjectObj(obj.get());
  }
  static void InjectObj(const BoxedObject& obj);

  /// Kept for callers that warm the registry at start-up; registration is explicit, so there
  /// is nothing to scan.
  static void ReflectionAll() {}

 private:
  static IReflection& reflection();
};

}  // namespace Vorel::Bind
