#include "framework/bind/BoxedObject.h"

#include "framework/bind/Reflection.h"
#include "engine/core/TypeName.h"

namespace Vorel::Bind {

InvalidCastException::InvalidCastException(std::type_index from, std::type_index to)
    : message_("Invalid cast: the bound object is a " + Engine::QualifiedTypeName(from) + ", not a " + Engine::QualifiedTypeName(to)) {}

void BoxedObject::ThrowPointer() const {
  if (const TypeRecord* record = Reflection::Find(type_); record && record->throwAs) {
    record->throwAs(object_.get());
  }
  throwStatic_(staticPointer_);
  // Both calls throw; reaching here would mean a box without a type, which From never makes.
  throw InvalidCastException(type_, typeid(void));
}

}  // namespace Vorel::Bind
