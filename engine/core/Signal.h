#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

/// Keeps a signal connection alive; disconnects when destroyed (so a listener that dies
/// stops listening by itself).
class Connection {
 public:
  Connection() = default;
  explicit Connection(std::shared_ptr<bool> alive) : alive_(std::move(alive)) {}
  Connection(Connection&&) noexcept = default;
  Connection& operator=(Connection&& other) noexcept {
    Disconnect();
    alive_ = std::move(other.alive_);
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Disconnect(); }
  void Disconnect() {
    if (alive_) *alive_ = false;
    alive_.reset();
  }
  bool Connected() const { return alive_ && *alive_; }

 private:
  std::shared_ptr<bool> alive_;
};

/// A list of listeners called in connection order. Listeners connected or disconnected while
/// the signal is being emitted take effect from the next emission.
template <class... Args>
class Signal {
 public:
  [[nodiscard]] Connection Connect(std::function<void(Args...)> listener) {
    auto alive = std::make_shared<bool>(true);
    slots_.push_back({alive, std::move(listener)});
    return Connection(alive);
  }
  void Emit(Args... args) {
    auto snapshot = slots_;
    for (auto& slot : snapshot) {
      if (*slot.alive) slot.listener(args...);
    }
    std::erase_if(slots_, [](const Slot& s) { return !*s.alive; });
  }
  size_t Size() const { return slots_.size(); }

 private:
  struct Slot {
    std::shared_ptr<bool> alive;
    std::function<void(Args...)> listener;
  };
  std::vector<Slot> slots_;
};

}  // namespace Engine
