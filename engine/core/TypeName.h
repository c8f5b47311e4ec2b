#pragma once

#include <string>
#include <typeinfo>

namespace Engine {

/// The readable name of a type as the compiler spells it ("BallPoolCore::Pool::TableManager").
std::string QualifiedTypeName(const std::type_info& type);
/// The type's own name without namespaces, enclosing classes or template arguments ("TableManager").
std::string SimpleTypeName(const std::type_info& type);

template <class T>
std::string SimpleTypeName() {
  return SimpleTypeName(typeid(T));
}

}  // namespace Engine
