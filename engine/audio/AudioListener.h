#pragma once

#include "engine/core/Component.h"

namespace Engine {

/// The point positional sounds are heard from (one per scene).
class AudioListener : public Component {
 public:
  uint32_t FrameHooks() const override { return 0; }
};

}  // namespace Engine
