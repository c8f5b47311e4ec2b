#pragma once

#include "engine/core/Component.h"

/// The hall's "Quick match" button: opens the quick match (its frame and the card carousel).
/// Put on an object with a Button; its child "Text" gets the button's label.
class QuickMatchButton : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return 0; }
  void Awake() override;
};
