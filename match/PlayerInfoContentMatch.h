#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <optional>

struct PlayerDataModel;

namespace Engine {
class Image;
class Text;
}  // namespace Engine

/// A player's card on the versus screen: portrait, name and level.
class PlayerInfoContentMatch : public Engine::Component {
 public:
  Engine::Ref<Engine::Text> username;
  Engine::Ref<Engine::Image> headImage;
  Engine::Ref<Engine::Text> level;

  uint32_t FrameHooks() const override { return 0; }

  /// Writes the record's name and level and starts loading its portrait.
  void Content(const PlayerDataModel& player);
  /// Empties the card while the player is still being looked up.
  void Clear();
  /// A card with no player: the text of `key` where the name goes, the default portrait, and no
  /// level.
  void ShowNobody(const char* key);
  /// The caption above the card ("YOU", "ROOM'S BEST"), when the layout has one.
  Engine::Ref<Engine::Text> caption;

 private:
  std::optional<Engine::RoutineHandle> loading_;
};
