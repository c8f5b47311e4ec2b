#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

namespace Vorel::Bind {

/// An enumeration whose value names can be read. C++ cannot name an enumerator by itself, so
/// the enumeration provides `ToString(value)` in its own namespace (found by argument-dependent
/// lookup), as the game's enumerations already do for logs.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E value) {
  { ToString(value) } -> std::convertible_to<std::string_view>;
};

/// The value name of `value`, used where the binder takes a name as an enumeration value.
template <NamedEnum E>
std::string EnumValueName(E value) {
  return std::string(std::string_view(ToString(value)));
}

}  // namespace Vorel::Bind
