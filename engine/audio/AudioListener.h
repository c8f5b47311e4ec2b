#pragma once

#include "engine/core/Component.h"

namespace Engine {

/// The point positional sounds are heard from (one per scene); its right axis is the right ear.
class AudioListener : public Component {
 public:
  uint32_t FrameHooks() const override { return 0; }
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Engine
