#pragma once

#include "framework/bind/Arg.h"
#include "framework/bind/BoxedObject.h"
#include "framework/bind/IReflection.h"
#include "framework/bind/InjectAttribute.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace Vorel::Bind {

/// One registered constructor.
struct ConstructorInfo {
  std::vector<ParamType> parameters;
  /// Builds the object; the caller has checked that `args` match `parameters`.
  std::function<BoxedObject(const Args& args)> invoke;
};

/// What the binder knows of one class: C++ has no reflection, so classes list here the
/// constructors the binder may call and the fields it fills.
struct TypeRecord {
  std::string simpleName;
  std::vector<ConstructorInfo> constructors;  // in registration order
  std::vector<InjectField> fields;            // in registration order
  void (*throwAs)(void*) = nullptr;           // throws a complete object as a pointer to the class
  void* (*asThis)(const BoxedObject&) = nullptr;  // the object's part of this class, or null
  BoxedObject (*borrow)(void*) = nullptr;         // boxes a pointer to this class, not owning it
};

template <class C>
class TypeBuilder;

/// The binder's type registry and its IReflection. A class registers itself once, at start-up:
///
///     Reflection::Register<MatchManager>()
///         .Constructor<int32_t, std::string>()
///         .Inject("ServerOperation", &MatchManager::ServerOperation);
///
/// A public parameterless constructor is always known without being listed (it is listed
/// first), and binding `To<C>()` registers C on the spot, so a default-constructible class
/// without marked fields needs no registration at all. Only public constructors can be listed.
class Reflection : public IReflection {
 public:
  /// The registration of C, created on first use. Registering the same constructor or field
  /// again changes nothing, so several places may register one class.
  template <class C>
  static TypeBuilder<C> Register();

  /// The record of `t`, or null when it was never registered.
  static const TypeRecord* Find(std::type_index t);

  BoxedObject GetInstance(std::type_index t, const Args& args) override;
  std::vector<InjectField> GetFieldByAttribute(const BoxedObject& obj) override;

 private:
  template <class C>
  friend class TypeBuilder;

  /// Returns the record of `t`; `created` tells whether it was just made.
  static TypeRecord& Record(std::type_index t, bool& created);
};

template <class C>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeRecord& record) : record_(&record) {}

  /// Lists the constructor C(P...). Parameters are values (compared by exact type) or
  /// std::shared_ptr<X> (compared with the exact run-time type of the argument's object).
  template <class... P>
  TypeBuilder& Constructor() {
    static_assert(std::is_constructible_v<C, P...>, "C has no public constructor with these parameters");
    std::vector<ParamType> parameters{Detail::ParamTypeOf<P>()...};
    for (const auto& existing : record_->constructors) {
      if (existing.parameters == parameters) return *this;
    }
    record_->constructors.push_back(ConstructorInfo{std::move(parameters), [](const Args& args) {
                                                      return Invoke<std::decay_t<P>...>(
                                                          args, std::index_sequence_for<P...>{});
                                                    }});
    return *this;
  }

  /// Marks the field `name`, declared as std::shared_ptr<X> in C or one of its bases, to be
  /// filled by Binder::InjectObj with the object bound to X under `mark.Name`.
  template <class M, class X>
  TypeBuilder& Inject(std::string name, std::shared_ptr<X> M::*field, InjectAttribute mark = {}) {
    static_assert(std::is_base_of_v<M, C>, "the field must belong to the class or one of its bases");
    for (const auto& existing : record_->fields) {
      if (existing.Name == name) return *this;
    }
    record_->fields.push_back(InjectField{std::move(name), typeid(X), std::move(mark),
                                          [field](const BoxedObject& target, const BoxedObject& value) {
                                            target.template TryAs<C>()->*field = value.template Cast<X>();
                                          }});
    return *this;
  }

 private:
  template <class... P, std::size_t... I>
  static BoxedObject Invoke(const Args& args, std::index_sequence<I...>) {
    return BoxedObject::From(std::make_shared<C>(args[I].template As<P>()...));
  }

  TypeRecord* record_;
};

template <class C>
TypeBuilder<C> Reflection::Register() {
  static_assert(std::is_class_v<C>, "only classes are registered");
  bool created = false;
  TypeRecord& record = Record(typeid(C), created);
  TypeBuilder<C> builder(record);
  if (created) {
    record.throwAs = &Detail::ThrowAs<C>;
    record.asThis = [](const BoxedObject& object) -> void* { return object.TryAs<C>(); };
    record.borrow = [](void* object) { return BoxedObject::Borrow(*static_cast<C*>(object)); };
    if constexpr (std::is_default_constructible_v<C>) builder.template Constructor<>();
  }
  return builder;
}

}  // namespace Vorel::Bind
