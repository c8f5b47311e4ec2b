#pragma once

#include <type_traits>

class CoreExpansion {
 public:
  /// The integer value of an enumeration value.
  template <class E>
  static int Value(E e) {
    static_assert(std::is_enum_v<E>, "CoreExpansion::Value takes an enumeration value");
    return static_cast<int>(e);
  }
};
