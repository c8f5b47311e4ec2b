#pragma once

#include "framework/bind/Arg.h"
#include "framework/bind/BoxedObject.h"
#include "framework/bind/IReflection.h"
#include "framework/bind/NamedEnum.h"
#include "framework/bind/Reflection.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>

namespace Vorel::Bind {

/// Everything bound to one service type: per name, either an implementation type that is
/// constructed on request (once, when the name is single) or a ready object. Every setter
/// returns the binding, so calls chain:
///
///     Binder::Bind<IGameDataOperator>().To<PrefsWrapper>().ToSingle(Binding::NONE_NAME);
class Binding {
 public:
  /// The default name; an absent or empty name means this one.
  static constexpr std::string_view NONE_NAME = "NONE_NAME";

  explicit Binding(std::type_index typeK);
  Binding(const Binding&) = delete;
  Binding& operator=(const Binding&) = delete;

  /// The service type this binding belongs to.
  const std::type_index m_TypeK;

  /// The default name now constructs a C (registering C with Reflection if needed).
  template <class C>
  Binding& To() {
    Reflection::Register<C>();
    return SetDefault(std::type_index(typeid(C)));
  }
  /// The default name now answers with `val` as it is (a null `val` answers none; a scene
  /// object boxed with BoxedObject::FromSceneObject answers none once it is destroyed).
  template <class V>
  Binding& To(const std::shared_ptr<V>& val) {
    return To(BoxedObject::From(val));
  }
  Binding& To(BoxedObject val);

  /// Moves the default-name entry to `name`, or, when there is none, makes `name` construct
  /// the service type itself. Throws InjectException when `name` already has an entry.
  Binding& ToName(std::string_view name);
  template <NamedEnum E>
  Binding& ToName(E name) {
    return ToName(EnumValueName(name));
  }

  /// The first object constructed for `name` answers every later request for it.
  Binding& ToSingle(std::string_view name);
  /// Every name, present and future, is single.
  Binding& ToSingleForAll();

  /// The object for `name` (constructed from `pars` when needed), or none when `name` has no
  /// entry. Throws InjectException when no constructor fits `pars`.
  BoxedObject GetInstance(std::string_view name = {}, const Args& pars = {});
  template <NamedEnum E>
  BoxedObject GetInstance(E name, const Args& pars = {}) {
    return GetInstance(EnumValueName(name), pars);
  }

 private:
  /// An implementation type to construct, or a ready object (possibly empty).
  using Entry = std::variant<std::type_index, BoxedObject>;

  Binding& SetDefault(Entry entry);
  bool IsSingle(std::string_view name) const;

  std::shared_ptr<IReflection> reflection;
  std::map<std::string, Entry, std::less<>> _dicName2Obj;
  std::map<std::string, bool, std::less<>> _dicName2Single;
  bool _allSingle = false;
};

}  // namespace Vorel::Bind
