#pragma once

#include <cstdint>

namespace Task {

/// The facts game code reports to the task system, one bit each; a task row combines them in
/// its completionCondition. Unscoped so that a value is the bit it names.
enum ETaskCompletionCondition : int32_t {
  Online = 1,            ///< the application started (no value)
  PocketNum = 2,         ///< a game ended: the local player's pocketed balls
  GameNum = 4,           ///< a game ended (no value)
  ContinuousPocket = 8,  ///< a game ended: the local player's pocketed balls
  UseProp = 16,          ///< a prop was used: its id
  Mvp = 32,              ///< the local player beat the room's previous best (no value)
};

/// Every bit above; a row naming any other is a table fault.
inline constexpr int32_t kAllTaskCompletionConditions = Online | PocketNum | GameNum | ContinuousPocket | UseProp | Mvp;

}  // namespace Task
