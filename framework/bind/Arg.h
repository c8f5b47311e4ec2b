#pragma once

#include "framework/bind/BoxedObject.h"

#include <any>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace Vorel::Bind {

/// The type of one constructor parameter or argument, as constructor matching compares them:
/// a value of `type`, or (`shared`) an object of `type` held by std::shared_ptr.
struct ParamType {
  std::type_index type = typeid(void);
  bool shared = false;

  friend bool operator==(const ParamType&, const ParamType&) = default;
};

namespace Detail {

template <class T>
inline constexpr bool kIsSharedPtr = false;
template <class T>
inline constexpr bool kIsSharedPtr<std::shared_ptr<T>> = true;

/// The ParamType a constructor parameter declared as P is matched against.
template <class P>
ParamType ParamTypeOf() {
  using D = std::decay_t<P>;
  if constexpr (kIsSharedPtr<D>) {
    return {typeid(typename D::element_type), true};
  } else {
    return {typeid(D), false};
  }
}

}  // namespace Detail

/// One constructor argument with its run-time type: for an object behind a shared_ptr that is
/// its exact dynamic type, so a constructor taking a base class does not accept a derived one.
/// Text (literals, char pointers, string views) is taken as std::string. A null shared_ptr
/// counts as its declared type; a bare nullptr is refused because it has no type at all.
class Arg {
 public:
  template <class V>
  requires(!std::is_same_v<std::decay_t<V>, Arg> && !std::is_same_v<std::decay_t<V>, std::nullptr_t>)
      Arg(V&& value) {  // NOLINT: implicit so that an argument list reads {1, "text", ptr}
    using D = std::decay_t<V>;
    if constexpr (std::is_same_v<D, BoxedObject>) {
      object_ = value;
      type_ = {value.Type(), true};
    } else if constexpr (Detail::kIsSharedPtr<D>) {
      object_ = BoxedObject::From(value);
      type_ = value ? ParamType{object_.Type(), true} : Detail::ParamTypeOf<D>();
    } else if constexpr (std::is_convertible_v<const D&, std::string_view> && !std::is_same_v<D, std::string>) {
      value_ = std::string(std::string_view(value));
      type_ = {typeid(std::string), false};
    } else {
      static_assert(!std::is_pointer_v<D>, "pass objects as std::shared_ptr, not raw pointers");
      value_ = D(std::forward<V>(value));
      type_ = {typeid(D), false};
    }
  }

  const ParamType& Type() const { return type_; }

  /// The argument as the parameter type P; only called once Type() matched P.
  template <class P>
  P As() const {
    if constexpr (Detail::kIsSharedPtr<P>) {
      using X = typename P::element_type;
      if (!object_) return nullptr;
      // Matching was exact, so the complete object is an X.
      return std::shared_ptr<X>(object_.Get(), static_cast<X*>(object_.Get().get()));
    } else {
      return std::any_cast<const P&>(value_);
    }
  }

 private:
  std::any value_;
  BoxedObject object_;
  ParamType type_;
};

using Args = std::vector<Arg>;

}  // namespace Vorel::Bind
