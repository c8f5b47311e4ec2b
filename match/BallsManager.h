#pragma once

#include "pool/BallModel.h"
#include "pool/BallType.h"
#include "pool/IBallController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

/// The ball bookkeeping behind IBallController: the fifteen ball models, the ones still on the
/// table, and the players on the black. One shared instance, the one bound to IBallController.
class BallsManager : public BallPoolCore::Pool::IBallController {
 public:
  using BallModel = BallPoolCore::Pool::BallModel;
  using BallList = std::vector<std::shared_ptr<BallModel>>;

  /// The instance bound to IBallController (cached once found); null while nothing, or
  /// something other than a BallsManager, is bound.
  static std::shared_ptr<BallsManager> instance();
  /// Binds IBallController to one shared BallsManager under the default name, as the start-up
  /// does; does nothing when something is bound already. For code that runs without the
  /// start-up (the shot simulator, tests).
  static void BindService();

  /// By stage: break and open table 6 (solids or stripes); groups assigned the player's group;
  /// on the black BlackBall for a player on the black list. The left group belongs to the local
  /// player (the first id of the match), the other group to everyone else.
  BallType GetHitBallTypeByPlayerIndex(int32_t index) override;

  // The static operations below work on instance(); they throw std::logic_error when
  // IBallController is not bound to a BallsManager.

  /// The fifteen models, indices 1 to 15 in order.
  static const BallList& GetAllBalls();
  /// The model numbered `index`; null when there is none (the cue ball's -1, 0, 16).
  /// Throws std::out_of_range "out arrayIndex" for an index above 16.
  static std::shared_ptr<BallModel> GetBallModelByIndex(int32_t index);
  /// The models still on the table, in index order.
  static const BallList& GetRemindBalls();
  /// Removes every model of `balls` (by identity) from the remaining list, then returns it.
  static const BallList& GetRemindBalls(const BallList& balls);
  /// Replaces the remaining list (a stored rack laid out on the table).
  static void SetRemindBalls(BallList balls);
  /// A new list of the remaining solids (SmallBall) or stripes (BigBall), in list order; any
  /// other type, combinations included, gives an empty list.
  static BallList GetBallModelsByType(BallType type);
  /// SmallBall gives BigBall; anything else gives SmallBall.
  static BallType OtherNums(BallType type);

  /// A new rack: all fifteen remain, nobody is on the black.
  void Clear();
  /// Puts player `player` on the black (appended again if already there).
  void SetBlackList(int32_t player);
  const std::vector<int32_t>& BlackList() const { return blackList; }

 private:
  static BallsManager& Required();
  BallList& Balls();
  BallList& RemindBalls();

  static inline std::shared_ptr<BallsManager> _ins;
  BallList balls;
  std::optional<BallList> remindBalls;
  std::vector<int32_t> blackList;
};
