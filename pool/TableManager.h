#pragma once

#include "framework/singleton/SceneSingleton.h"
#include "wire/RoomBallModel.h"

#include <functional>
#include <vector>

namespace BallPoolCore::Pool {

class Ball;
class BallEffect;
class PocketTrigger;
class WhiteBall;

/// The table: knows every ball and pocket, lays out a stored rack and writes it back.
class TableManager : public SceneSingleton<TableManager> {
 public:
  uint32_t FrameHooks() const override { return 0; }
  float ballMinSpeed = 0.5f;  ///< scene setting, copied into every ball at set-up

  /// Every ball on the table, cue ball included, in scene order.
  const std::vector<Engine::Ref<Ball>>& Balls() const { return _balls; }
  /// Ball 1: the first ball whose object name contains '1' (the break's target).
  Ball* OneBall() const;
  Pool::WhiteBall* WhiteBall() const;
  const std::vector<Engine::Ref<PocketTrigger>>& Pockets() const { return _pockets; }

  void Awake() override;

  void SetBalls(const RoomBallModels& models);
  void SetBall(const RoomBallModel& model);
  void ResetRoomBallModels(const RoomBallModels& models) const;
  void EmphasizeSelfBall(int playerID);
  void CancelEmphasizeSelfBall(int playerID);
  /// Takes a ball out of the table's list (a pocketed ball leaving play).
  void RemoveBall(const Ball* ball);
  /// The ball with this number (the cue ball is -1), or nullptr.
  Ball* BallByIndex(int index) const;

 private:
  /// Runs `apply` on the effect of every ball `playerID` may hit.
  void ForEachOwnBall(int playerID, const std::function<void(BallEffect&)>& apply);

  std::vector<Engine::Ref<Ball>> _balls;
  Engine::Ref<Ball> _1ball;
  Engine::Ref<Pool::WhiteBall> _whiteBall;
  std::vector<Engine::Ref<PocketTrigger>> _pockets;
};

}  // namespace BallPoolCore::Pool
