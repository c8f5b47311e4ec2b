#pragma once

#include <cstdint>
#include <string>

/// Kinds of ball as a bit set; masks combine bits (6 = SmallBall | BigBall is the open table).
enum class BallType : int32_t {
  None = 1,        ///< as a mask: nothing may be hit; as a group: none decided yet
  SmallBall = 2,   ///< 1-7, solids
  BigBall = 4,     ///< 9-15, stripes
  BlackBall = 8,   ///< 8
  WhiteBall = 16,  ///< the cue ball
};

constexpr BallType operator|(BallType a, BallType b) {
  return static_cast<BallType>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr BallType operator&(BallType a, BallType b) {
  return static_cast<BallType>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr BallType& operator|=(BallType& a, BallType b) {
  return a = a | b;
}

/// True when `type` is in `mask`: adding its bits changes nothing (mask | type == mask).
/// Several bits in `type` are all required; an empty `type` (0) is in every mask.
constexpr bool MaskContains(BallType mask, BallType type) {
  return (mask | type) == mask;
}

/// The stage of the rack.
enum class BallSchedule : int32_t {
  OpenBall = 1,        ///< before the break has been evaluated
  SelectBallType = 2,  ///< open table: groups not decided
  GoalBall = 4,        ///< groups assigned
  BlackBallEnter = 8,  ///< a player has cleared his group and is on the black
  BlackBallExit = 16,  ///< kept for the numbering; nothing enters this stage
};

/// The value's name, or the number for a combination ("6") - for logs.
std::string ToString(BallType type);
std::string ToString(BallSchedule schedule);

namespace BallPoolCore::Pool {
// The pool core names these through its own namespace as well.
using ::BallSchedule;
using ::BallType;
}  // namespace BallPoolCore::Pool
