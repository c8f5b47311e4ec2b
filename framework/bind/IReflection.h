#pragma once

#include "framework/bind/Arg.h"
#include "framework/bind/BoxedObject.h"
#include "framework/bind/InjectAttribute.h"

#include <functional>
#include <string>
#include <typeindex>
#include <vector>

namespace Vorel::Bind {

/// A marked field of a registered type.
struct InjectField {
  std::string Name;
  /// The declared type of the field (the X of its std::shared_ptr<X>).
  std::type_index FieldType = typeid(void);
  InjectAttribute Attribute;
  /// Stores `value` (possibly none) into the field of `target`, an object of the registered
  /// type or of a class derived from it. Throws InvalidCastException when `value` is not a
  /// FieldType.
  std::function<void(const BoxedObject& target, const BoxedObject& value)> Set;
};

/// Construction and field discovery for the binder.
class IReflection {
 public:
  virtual ~IReflection() = default;

  /// Constructs a `t` with the first constructor whose parameters match `args` exactly.
  virtual BoxedObject GetInstance(std::type_index t, const Args& args) = 0;
  /// The marked fields of the object's run-time type, in registration order; for a type that
  /// has none registered (a subclass nobody registered), those of its nearest registered bases.
  virtual std::vector<InjectField> GetFieldByAttribute(const BoxedObject& obj) = 0;
};

}  // namespace Vorel::Bind
