#pragma once

#include "framework/bind/NamedEnum.h"

#include <string>
#include <utility>

namespace Vorel::Bind {

/// The mark on a field that Binder::InjectObj fills (see Reflection's TypeBuilder::Inject).
/// `Name` picks the binding's name; empty means the default name.
struct InjectAttribute {
  std::string Name;

  InjectAttribute() = default;
  // Implicit, so a registration can pass just the name: Inject("view", &C::view, "Main").
  InjectAttribute(std::string name) : Name(std::move(name)) {}  // NOLINT
  InjectAttribute(const char* name) : Name(name) {}             // NOLINT
  /// The name is the value name of `name`.
  template <NamedEnum E>
  InjectAttribute(E name) : Name(EnumValueName(name)) {}  // NOLINT
};

}  // namespace Vorel::Bind
