#pragma once

#include "framework/events/AppEvent.h"
#include "framework/events/AppEventType.h"
#include "framework/events/Callback.h"
#include "framework/events/CallbackList.h"

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Reg {

/// The game's one publish/subscribe channel. A raise calls every handler of its kind at
/// once, on the caller's thread, before it returns: no queue, no priority. Main thread only.
/// Handlers run from the list held when the raise starts, oldest first; they may register,
/// remove and raise further events (dispatched at once, inside the outer raise). The bus
/// catches nothing: an exception from a handler reaches the publisher and the handlers after
/// it are not called for that raise.
class EventDistribute {
 public:
  using CallMap = std::map<AppEventType, CallbackList>;

  /// The single bus, made on first use.
  static EventDistribute& instance();

  /// Handlers by kind. A kind whose last handler was removed keeps an empty entry.
  const CallMap& MapsCalls() const { return mapsCalls; }

  /// Registers `func` for `type`; a handler already registered there moves to the end.
  static void AddLintener(AppEventType type, Callback func);
  /// Removes the last occurrence of `callback`. Throws std::out_of_range when `type` has no
  /// entry at all (an empty entry is fine).
  static void RemoveLister(AppEventType type, const Callback& callback);
  static void RemoveAllLister(AppEventType type);
  static void RemoveAll();

  /// Raises `type` carrying the integer 0.
  static void DisposeEvent(AppEventType type) { HandleEvent(type, AppEvent::Create(type, int32_t{0})); }
  /// Raises `type` carrying `value1` (normalised as MakeEventValue describes).
  template <EventValueType V1>
  static void DisposeEvent(AppEventType type, V1&& value1) {
    HandleEvent(type, AppEvent::Create(type, std::forward<V1>(value1)));
  }
  /// Raises `type` carrying a new MultValue holding the values in this order.
  template <EventValueType V1, EventValueType V2>
  static void DisposeEvent(AppEventType type, V1&& value1, V2&& value2) {
    HandleEvent(type, AppEvent::Create(type, Pack(std::forward<V1>(value1), std::forward<V2>(value2))));
  }
  template <EventValueType V1, EventValueType V2, EventValueType V3>
  static void DisposeEvent(AppEventType type, V1&& value1, V2&& value2, V3&& value3) {
    HandleEvent(type, AppEvent::Create(type, Pack(std::forward<V1>(value1), std::forward<V2>(value2),
                                                  std::forward<V3>(value3))));
  }

  /// Calls the handlers of `type` with `evt`; nothing happens when it has none.
  static void HandleEvent(AppEventType type, const AppEvent& evt);

 private:
  EventDistribute() = default;

  template <class... Vs>
  static std::shared_ptr<MultValue> Pack(Vs&&... values) {
    std::vector<std::any> objs;
    objs.reserve(sizeof...(Vs));
    (objs.push_back(MakeEventValue(std::forward<Vs>(values))), ...);
    return MultValue::Create(std::move(objs));
  }

  CallMap mapsCalls;
};

}  // namespace Reg
