#pragma once

#include "framework/events/AppEventType.h"
#include "framework/events/EventValue.h"

#include <any>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace Reg {

/// What every handler receives. It owns its value; object values are shared with the
/// publisher (the same std::shared_ptr).
struct AppEvent {
  std::any value;
  AppEventType type = AppEventType::CUE_MOUSE_DOWN;

  /// The value is normalised as MakeEventValue describes.
  template <EventValueType V>
  static AppEvent Create(AppEventType type, V&& value) {
    return AppEvent{MakeEventValue(std::forward<V>(value)), type};
  }

  /// See ReadEventValue: plain values by copy, objects as std::shared_ptr<X>.
  template <EventReadType T>
  T GetValue() const {
    return ReadEventValue<T>(value);
  }
};

/// Two or three values raised as one event, in the order the publisher gave them.
struct MultValue {
  std::vector<std::any> objs;

  /// Takes the values as they are; DisposeEvent normalises them before they get here.
  static std::shared_ptr<MultValue> Create(std::vector<std::any> values);

  /// Item `index` under the rules of AppEvent::GetValue. An index at or past the end throws
  /// std::out_of_range("out arrayList Index").
  template <EventReadType T>
  T GetIndexValue(std::size_t index) const {
    return ReadEventValue<T>(At(index));
  }

  /// The first item, or no value when there are none.
  std::any GetValue1() const;

 private:
  const std::any& At(std::size_t index) const;
};

}  // namespace Reg
