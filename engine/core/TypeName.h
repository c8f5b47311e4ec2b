#pragma once

#include <string>
#include <typeindex>

namespace Engine {

/// The readable, fully qualified name of a type ("Game::Pool::Table<int>").
std::string QualifiedTypeName(std::type_index type);

/// The type's own name without namespaces, enclosing classes or functions, and template
/// arguments ("Table"), as error messages and object names show it.
std::string SimpleTypeName(std::type_index type);

template <class T>
std::string SimpleTypeName() {
  return SimpleTypeName(std::type_index(typeid(T)));
}

/// The part of a demangled name that SimpleTypeName keeps; separate so it can be checked on
/// names no compiler would produce for a test type.
std::string StripToSimpleName(const std::string& qualified);

}  // namespace Engine
