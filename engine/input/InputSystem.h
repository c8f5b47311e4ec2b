#pragma once

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

namespace Engine {

/// Holds the input state of a runtime and applies queued events at the start of every frame.
/// Window backends and the automation driver queue events into it.
class InputSystem : public System {
 public:
  /// The input system of the current runtime, added on first use.
  static InputSystem& Get();

  InputState& State() { return state_; }
  void Queue(InputEvent event) { state_.Queue(std::move(event)); }
  void FrameBegin() override { state_.BeginFrame(); }

 private:
  InputState state_;
};

}  // namespace Engine
