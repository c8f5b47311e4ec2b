#pragma once

#include "engine/core/Runtime.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

/// Listeners of a control's notification (a click, a new value). Listeners added or removed while
/// it is being invoked take effect from the next invocation; each listener's exception is logged
/// and the others still run.
template <class... Args>
class UiEvent {
 public:
  using ListenerId = uint64_t;

  ListenerId AddListener(std::function<void(Args...)> listener) {
    const ListenerId id = ++lastId_;
    listeners_.push_back({id, std::move(listener)});
    return id;
  }
  void RemoveListener(ListenerId id) {
    std::erase_if(listeners_, [id](const Slot& s) { return s.id == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int ListenerCount() const { return static_cast<int>(listeners_.size()); }

  void Invoke(Args... args) const { InvokeAs("UI event", "listener", args...); }
  /// As Invoke, naming `who` (the control's object) and `what` in the log if a listener throws.
  void InvokeAs(const std::string& who, const char* what, Args... args) const {
    const auto snapshot = listeners_;
    for (const auto& slot : snapshot) Guarded(who, what, [&] { slot.listener(args...); });
  }

 private:
  struct Slot {
    ListenerId id;
    std::function<void(Args...)> listener;
  };
  std::vector<Slot> listeners_;
  ListenerId lastId_ = 0;
};

}  // namespace Engine
