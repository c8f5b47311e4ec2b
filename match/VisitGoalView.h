#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

/// The visit's goal beside the table: the balls the local player has potted in this visit,
/// counted as they drop, next to the room's best visit.
class VisitGoalView : public Engine::Component {
 public:
  Engine::Ref<Engine::Text> thisLabel;
  Engine::Ref<Engine::Text> thisCount;
  Engine::Ref<Engine::Text> bestLabel;
  Engine::Ref<Engine::Text> bestCount;

  void OnEnable() override;
  void Update() override;
  uint32_t FrameHooks() const override { return kUpdate; }

  /// The local player's balls of this visit: those counted at the end of each of his shots,
  /// and his own balls already down in the shot still rolling.
  static int PottedThisVisit();
  /// The room's best visit before this one (0 outside a visit).
  static int RoomBest();
};
