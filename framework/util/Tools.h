#pragma once

#include "engine/core/Routine.h"

#include <functional>
#include <utility>

/// Delayed actions on game time.
class Tools {
 public:
  /// A routine that waits `sec` seconds of game time, then runs `action` if it is set. Start it
  /// (Component::StartRoutine / Engine::StartRoutine) and keep the handle to cancel it.
  /// Even a wait of 0 runs the action on a later frame, never at once.
  static Engine::Routine WaitForSeconds(float sec, std::function<void()> action) {
    co_await Engine::WaitForSeconds(sec);
    if (action) action();
  }

  /// As WaitForSeconds, on unscaled game time: for screens that must go on while the game is
  /// held still (a pause).
  static Engine::Routine WaitForUnscaledSeconds(float sec, std::function<void()> action) {
    co_await Engine::WaitForUnscaledSeconds(sec);
    if (action) action();
  }

  /// As above, passing `t` to the action.
  template <class T>
  static Engine::Routine WaitForSeconds(float sec, T t, std::function<void(T)> action) {
    co_await Engine::WaitForSeconds(sec);
    if (action) action(std::move(t));
  }
};
