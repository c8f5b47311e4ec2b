#pragma once

#include "framework/events/Callback.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Reg {

/// The handlers of one event kind, in registration order, treated as one value: every change
/// makes a new list and leaves the old one as it was. A raise keeps the list it started with,
/// so handlers added or removed meanwhile count from the next raise, and copying a list for
/// that costs one reference count.
class CallbackList {
 public:
  CallbackList() = default;
  explicit CallbackList(Callback first);

  /// This list with `callback` at the end.
  CallbackList Appended(Callback callback) const;
  /// This list without the last occurrence of `callback` (the same list if it has none).
  CallbackList WithoutLast(const Callback& callback) const;
  /// This list without the handlers whose target has died.
  CallbackList WithoutDead() const;
  bool HasDead() const;

  std::size_t Size() const { return items_ ? items_->size() : 0; }
  bool Empty() const { return Size() == 0; }
  bool Contains(const Callback& callback) const;
  const Callback& operator[](std::size_t index) const { return (*items_)[index]; }
  std::vector<Callback>::const_iterator begin() const;
  std::vector<Callback>::const_iterator end() const;

  /// Calls every handler in order with `evt`; an exception from one stops the rest.
  void Invoke(const AppEvent& evt) const;

 private:
  explicit CallbackList(std::vector<Callback> items);

  std::shared_ptr<const std::vector<Callback>> items_;
};

}  // namespace Reg
