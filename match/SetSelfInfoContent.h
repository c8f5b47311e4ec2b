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

/// A panel's player block: avatar, name and level. Its layout keeps it hidden until the first
/// player is written into it.
class SetSelfInfoContent : public Engine::Component {
 public:
  Engine::Ref<Engine::Image> averate;
  Engine::Ref<Engine::Text> username;
  Engine::Ref<Engine::Text> userLevel;

  uint32_t FrameHooks() const override { return 0; }

  /// Starts loading the player's picture into the avatar, writes his name and level and shows the
  /// block.
  void SetContent(const PlayerMessage& player);

 private:
  std::optional<Engine::RoutineHandle> loading_;
};
