#pragma once

#include "data/GameModelManager.h"
#include "data/GamePropModel.h"
#include "engine/core/Log.h"

#include <any>
#include <concepts>
#include <cstdint>
#include <vector>

/// What a prop's Use answers. Refusals change nothing: no count, no table.
namespace PropResult {
inline constexpr int32_t Held = 1;           ///< the table row's own Use: at least one is held
inline constexpr int32_t Used = 0;           ///< one was spent and its effect applied
inline constexpr int32_t NotHeld = -1;       ///< the player holds none
inline constexpr int32_t NotInGame = -10;    ///< the active scene is not "Game"
inline constexpr int32_t NotYourTurn = -11;  ///< the current player is not the local player
inline constexpr int32_t BallsRolling = -12;
inline constexpr int32_t GameIsOver = -13;
}  // namespace PropResult

/// Prop 1: the current cue's aiming guide grows to args "Scale" / 10 (3x without a whole
/// "Scale") for the rest of the game.
class AuxiliaryLineLengtheningProp : public GamePropModel {
 public:
  int32_t Use(const std::vector<std::any>& os = {}) override;
};

/// Prop 2: fires at once, with the power the shot finder gives for the ball straight ahead on
/// the cue's heading, or full power when no ball is the first thing on that line.
class AutoForceProp : public GamePropModel {
 public:
  int32_t Use(const std::vector<std::any>& os = {}) override;
};

/// Prop 3: turns the current player's cue onto the shot finder's aiming point.
class AuxiliaryAimingProp : public GamePropModel {
 public:
  int32_t Use(const std::vector<std::any>& os = {}) override;
};

/// Prop 4, the continue ticket: nothing beyond spending it. The room-visit controller offers
/// it when the local player's turn would pass, and keeps the turn with him when it is spent.
class KeepPlayingProp : public GamePropModel {
 public:
  int32_t Use(const std::vector<std::any>& os = {}) override;
};

/// Prop 5: adds args "Exp" experience (0 without a whole "Exp"). Usable anywhere.
class ExpCardProp : public GamePropModel {
 public:
  int32_t Use(const std::vector<std::any>& os = {}) override;
};

/// Prop 6: ball in hand (the Prop foul bit) until the next shot is evaluated.
class FreeBallProp : public GamePropModel {
 public:
  int32_t Use(const std::vector<std::any>& os = {}) override;
};

/// Tells the task system that prop `propId` was used (its UseProp trigger). The one place
/// every prop use goes through.
void ReportPropUseToTasks(int32_t propId);

/// Uses prop `id` as kind T: its table row made into a T, then Use with no arguments; a use
/// (PropResult::Used) is reported to the task system. NotHeld when the table has no row `id`.
template <std::derived_from<GamePropModel> T>
int32_t UseProp(int32_t id) {
  const auto row = GameModelManager::GetPropByID(id);
  if (!row) {
    Engine::Log().warn("the prop table has no prop {}", id);
    return PropResult::NotHeld;
  }
  const int32_t result = row->template ParseTo<T>()->Use();
  if (result == PropResult::Used) ReportPropUseToTasks(id);
  return result;
}
