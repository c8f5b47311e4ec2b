#pragma once

#include "framework/events/AppEventType.h"
#include "framework/events/Callback.h"
#include "framework/events/EventDistribute.h"

#include <utility>

namespace Reg {

/// A handler registered on the event bus for as long as this object lives, so code that ends
/// early (an error, a closed window) never leaves a handler behind on a dead frame.
class ScopedListener {
 public:
  ScopedListener(AppEventType type, Callback callback) : type_(type), callback_(std::move(callback)) {
    EventDistribute::AddLintener(type_, callback_);
  }
  /// Never throws (it may run while an exception unwinds): when the kind's entry is gone
  /// already (RemoveAll, RemoveAllLister) there is nothing left to remove.
  ~ScopedListener() {
    if (EventDistribute::instance().MapsCalls().contains(type_)) EventDistribute::RemoveLister(type_, callback_);
  }
  ScopedListener(const ScopedListener&) = delete;
  ScopedListener& operator=(const ScopedListener&) = delete;

 private:
  AppEventType type_;
  Callback callback_;
};

}  // namespace Reg
