#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <optional>

struct PlayerMessage;

namespace Engine {
class Image;
class Text;
}  // namespace Engine

/// A panel's player block: avatar, name and level.
class SetSelfInfoContent : public Engine::Component {
 public:
  Engine::Ref<Engine::Image> averate;
  Engine::Ref<Engine::Text> username;
  Engine::Ref<Engine::Text> userLevel;

  uint32_t FrameHooks() const override { return 0; }

  /// Starts loading the player's picture into the avatar and writes his name and level.
  void SetContent(const PlayerMessage& player);

 private:
  std::optional<Engine::RoutineHandle> loading_;
};
