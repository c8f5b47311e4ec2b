#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

/// A label that mirrors the value of the slider on the same object (a tuning aid).
class SliderChangeValue : public Engine::Component {
 public:
  Engine::Ref<Engine::Text> nums;

  void Start() override;
  /// Shows the slider's value with two decimals.
  void ChangeValue();
};
