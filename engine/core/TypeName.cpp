#include "engine/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Engine {

std::string QualifiedTypeName(std::type_index type) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                        &std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

std::string SimpleTypeName(std::type_index type) {
  return StripToSimpleName(QualifiedTypeName(type));
}

std::string StripToSimpleName(const std::string& qualified) {
  // Scopes inside template arguments, parameter lists or lambda names ("{lambda()#1}") are
  // not the type's own scope, so only separators at nesting depth 0 count.
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < qualified.size(); ++i) {
    const char c = qualified[i];
    if (c == '<' || c == '(' || c == '{' || c == '[') {
      ++depth;
    } else if (c == '>' || c == ')' || c == '}' || c == ']') {
      --depth;
    } else if (depth == 0 && c == ':' && i + 1 < qualified.size() && qualified[i + 1] == ':') {
      start = i + 2;
      ++i;
    }
  }
  std::string simple = qualified.substr(start);
  if (const auto angle = simple.find('<'); angle != std::string::npos && angle > 0) simple.resize(angle);
  return simple;
}

}  // namespace Engine
