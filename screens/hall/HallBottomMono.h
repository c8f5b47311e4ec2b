#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"

/// The hall's bottom bar: the daily missions and the ranking.
class HallBottomMono : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return 0; }
  void Awake() override;

  Engine::Ref<Engine::Button> taskBtn;
  Engine::Ref<Engine::Button> rankBtn;
};
