#pragma once

#include <any>
#include <cstdint>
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

template <class T>
inline constexpr bool kIsSharedPtr = false;
template <class T>
inline constexpr bool kIsSharedPtr<std::shared_ptr<T>> = true;

template <class T>
inline constexpr bool kIsStdFunction = false;
template <class Signature>
inline constexpr bool kIsStdFunction<std::function<Signature>> = true;

// Throwing an X* and catching a B* lets the language itself find the B part of an X (public,
// unambiguous bases, virtual ones included) when all the value keeps is a void pointer.
template <class X>
[[noreturn]] void ThrowAs(void* object) {
  throw static_cast<X*>(object);
}

/// What the bus knows of one object type X that was raised (as std::shared_ptr<X>): enough to
/// hand a value of it out as any base of X.
struct ObjectType {
  std::shared_ptr<void> (*object)(const std::any& value);  // the value's object, owned as it is
  void (*throwAs)(void* object);                           // throws the object as an X*
};

/// Records `type` (a std::shared_ptr type) once; returns true.
bool RegisterObjectType(const std::type_info& type, ObjectType how);
/// The record of `type`, or null when no value of it was raised.
const ObjectType* FindObjectType(const std::type_info& type);

template <class X>
std::shared_ptr<void> ObjectOf(const std::any& value) {
  const auto& held = *std::any_cast<std::shared_ptr<X>>(&value);
  return std::shared_ptr<void>(held, const_cast<void*>(static_cast<const void*>(held.get())));
}

/// Set once per object type raised, before main: raising costs nothing more for it.
template <class X>
inline const bool kObjectTypeKnown =
    RegisterObjectType(typeid(std::shared_ptr<X>), ObjectType{&ObjectOf<X>, &ThrowAs<X>});

[[noreturn]] void ThrowBadEventValueCast(const std::type_info& held, const std::type_info& asked);

}  // namespace Detail

/// Numbers travel as int32_t (with bool) and float only. Reads are by exact type, so a second
/// spelling of a number (5L, a size_t, 0.5) could only fail later, in a handler, at run time:
/// such values are refused where they are written instead, at no cost per raise.
template <class V>
concept EventNumberType = (!std::is_integral_v<V> || std::is_same_v<V, int32_t> || std::is_same_v<V, bool>) &&
                          (!std::is_floating_point_v<V> || std::is_same_v<V, float>);

/// What a publisher may pass: anything but another width of number or a raw object pointer
/// (objects travel as std::shared_ptr, so a handler may keep them). Text and function
/// pointers are fine.
template <class V, class P = std::remove_pointer_t<std::decay_t<V>>>
concept EventValueType =
    EventNumberType<std::decay_t<V>> &&
    (!std::is_pointer_v<std::decay_t<V>> || std::is_same_v<std::remove_cv_t<P>, char> || std::is_function_v<P>);

/// Turns what a publisher passes into the value an event carries. Handlers read values by
/// exact type, so the few spellings that would otherwise be stored as a type nobody asks
/// for are normalised here:
///  - string literals, `char*` and `std::string_view` become `std::string` (a stored view or
///    pointer could dangle once the publisher returns);
///  - `nullptr` becomes "no value" (reads as an empty shared_ptr);
///  - a lambda or function pointer with one call signature becomes `std::function` of that
///    signature, which is the type a handler can name;
///  - a `std::shared_ptr<X>` is stored as it is, and X is made known so that the value also
///    reads as any base of X;
///  - a `std::any` is taken as it is (no nesting).
/// Everything else (bool, int32_t, float, glm::vec2, enumerations, records) is stored as its
/// own type.
template <EventValueType V>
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
  } else if constexpr (Detail::kIsSharedPtr<D>) {
    (void)Detail::kObjectTypeKnown<typename D::element_type>;
    return std::any(std::forward<V>(value));
  } else if constexpr (Detail::kIsStdFunction<D>) {
    return std::forward<V>(value);
  } else if constexpr (requires { std::function{std::declval<D>()}; }) {
    return std::function{std::forward<V>(value)};
  } else {
    return std::any(std::forward<V>(value));
  }
}

/// What a handler may ask for: the same numbers as a publisher may pass, by value.
template <class T>
concept EventReadType = EventNumberType<T> && !std::is_reference_v<T>;

namespace Detail {

/// Reading an object value as a base of the type it was raised as: the type's record knows how
/// to throw the object as what it is, and the language finds the base when it is caught.
template <class T>
T ReadObjectAsBase(const std::any& value) {
  using X = typename T::element_type;
  if (const ObjectType* how = value.has_value() ? FindObjectType(value.type()) : nullptr) {
    const std::shared_ptr<void> object = how->object(value);
    try {
      how->throwAs(object.get());
    } catch (X* base) {
      return T(object, base);
    } catch (...) {
      // Any other pointer type: X is not a base of the raised type.
    }
  }
  ThrowBadEventValueCast(value.type(), typeid(T));
}

}  // namespace Detail

/// Reads an event value as `T`. Plain values are copied out; objects are read as
/// `std::shared_ptr<X>`, where X is the type they were raised as or any of its bases, and no
/// value reads as nullptr for them. A value of another type, or no value read as a plain
/// type, throws BadEventValueCast. Reading `std::any` returns the value untouched.
template <EventReadType T>
T ReadEventValue(const std::any& value) {
  if constexpr (std::is_same_v<T, std::any>) {
    return value;
  } else {
    if (const T* held = std::any_cast<T>(&value)) return *held;
    if constexpr (Detail::kIsSharedPtr<T>) {
      if (!value.has_value()) return nullptr;
      return Detail::ReadObjectAsBase<T>(value);
    }
    Detail::ThrowBadEventValueCast(value.type(), typeid(T));
  }
}

}  // namespace Reg
