#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace Reg {

/// Thrown when an event value is read as a type it does not hold (or a plain value is read
/// from an event that carries none). Names both types so a log line is enough to find the
/// mismatched publisher and handler.
class BadEventValueCast : public std::bad_any_cast {
 public:
  BadEventValueCast(const std::type_info& held, const std::type_info& asked);
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

namespace Detail {

template <class>
inline constexpr bool kAlwaysFalse = false;

template <class T>
inline constexpr bool kIsSharedPtr = false;
template <class T>
inline constexpr bool kIsSharedPtr<std::shared_ptr<T>> = true;

template <class T>
inline constexpr bool kIsStdFunction = false;
template <class Signature>
inline constexpr bool kIsStdFunction<std::function<Signature>> = true;

[[noreturn]] void ThrowBadEventValueCast(const std::type_info& held, const std::type_info& asked);

}  // namespace Detail

/// Turns what a publisher passes into the value an event carries. Handlers read values by
/// exact type, so the few spellings that would otherwise be stored as a type nobody asks
/// for are normalised here:
///  - string literals, `char*` and `std::string_view` become `std::string` (a stored view or
///    pointer could dangle once the publisher returns);
///  - `nullptr` becomes "no value" (reads as an empty shared_ptr);
///  - a lambda or function pointer with one call signature becomes `std::function` of that
///    signature, which is the type a handler can name;
///  - a `std::any` is taken as it is (no nesting).
/// Everything else (bool, int32_t, float, glm::vec2, enumerations, shared_ptr, records) is
/// stored as its own type; note that a `double` stays a `double`. Raw object pointers are
/// refused at compile time: objects travel as std::shared_ptr so a handler may keep them.
template <class V>
std::any MakeEventValue(V&& value) {
  using D = std::decay_t<V>;
  if constexpr (std::is_same_v<D, std::any>) {
    return std::forward<V>(value);
  } else if constexpr (std::is_same_v<D, std::nullptr_t>) {
    return std::any{};
  } else if constexpr (std::is_array_v<std::remove_reference_t<V>> &&
                       (std::is_same_v<D, const char*> || std::is_same_v<D, char*>)) {
    return std::string(value);
  } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
    return value ? std::any(std::string(value)) : std::any{};
  } else if constexpr (std::is_same_v<D, std::string_view>) {
    return std::string(value);
  } else if constexpr (Detail::kIsStdFunction<D>) {
    return std::forward<V>(value);
  } else if constexpr (requires { std::function{std::declval<D>()}; }) {
    return std::function{std::forward<V>(value)};
  } else if constexpr (std::is_pointer_v<D>) {
    static_assert(Detail::kAlwaysFalse<D>, "event values carry objects as std::shared_ptr, not raw pointers");
    return std::any{};
  } else {
    return std::any(std::forward<V>(value));
  }
}

/// Reads an event value as `T`. Plain values are copied out; objects are read as
/// `std::shared_ptr<X>`, and no value reads as nullptr for them. A value of another type, or
/// no value read as a plain type, throws BadEventValueCast. Reading `std::any` returns the
/// value untouched.
template <class T>
T ReadEventValue(const std::any& value) {
  static_assert(!std::is_reference_v<T>, "read event values by value (objects as std::shared_ptr)");
  if constexpr (std::is_same_v<T, std::any>) {
    return value;
  } else {
    if constexpr (Detail::kIsSharedPtr<T>) {
      if (!value.has_value()) return nullptr;
    }
    if (const T* held = std::any_cast<T>(&value)) return *held;
    Detail::ThrowBadEventValueCast(value.type(), typeid(T));
  }
}

}  // namespace Reg
