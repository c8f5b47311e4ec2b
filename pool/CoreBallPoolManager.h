#pragma once

#include "engine/core/Signal.h"
#include "framework/singleton/SceneSingleton.h"
#include "pool/BasePlayer.h"
#include "pool/SingleGameDataModel.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace BallPoolCore {

namespace Pool {
class Ball;
class BasePoolCue;
}  // namespace Pool

/// The referee and turn keeper of one game on the table.
class CoreBallPoolManager : public SceneSingleton<CoreBallPoolManager> {
 public:
  enum class State : int32_t { IDLE = 0, ROLLING = 1, DONE_ROLLING = 2, GAME_OVER = 3 };

  /// Bit set; every evaluated shot carries None, a foul has another bit as well.
  enum class FoulType : int32_t {
    None = 1,
    HitError = 2,
    WhiteBallInPocket = 4,
    WallNotEnough = 8,
    OpenCue = 16,
    Prop = 32,
  };

  /// Raised once per shot when every ball has stopped, after the fouls are classified.
  Engine::Signal<> OnAllBallStopping;
  /// Raised by the cue ball on its first contact with the predicted ball or a cushion.
  Engine::Signal<> OnWhiteHitObject;

  std::shared_ptr<SingleGameDataModel> _singleGameDataModel;
  std::vector<Engine::Ref<Pool::BasePlayer>> _players;
  int NowPlayerID = 0;
  std::vector<Engine::Ref<Pool::Ball>> lastPocketedBalls;
  FoulType Last_Foul_Type = FoulType::None;
  FoulType Foul_Type = static_cast<FoulType>(0);

  Pool::BasePlayer* NowPlayer() const { return PlayerByID(NowPlayerID); }
  Pool::BasePoolCue* NowPlayerCue() const;
  State GameState() const { return _state; }
  bool FirstFire() const { return _firstFire; }
  /// Set-up tools (the shot simulator) start a game at a later shot than the break.
  void SetFirstFire(bool firstFire) { _firstFire = firstFire; }
  /// Whether the player handed a turn looks for his shot (the computer's search, the guide's
  /// first aim). Tools that stop at a shot's end (the shot simulator) turn it off: nobody plays
  /// the turn that follows, and the search is most of a turn's hand-over.
  bool searchOnTurn = true;

  Pool::BasePlayer* PlayerByID(int id) const;
  void Pocketed(Pool::Ball* ball);
  void OnFireWhiteBall();
  void GameOver(int winID);
  void ClearWallHit();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;

  virtual void StartGame();
  virtual Pool::BasePlayer* CreatePlayer(Pool::BasePlayer::PlayerType p);
  virtual void HandleTurn();
  virtual void ChangePlayer();
  virtual FoulType HandleFouls();
  virtual void OnBallStopping();

 protected:
  void CheckDoneRolling();
  /// Makes one player per id, in order, with the cue of his participant's message and an empty
  /// score-sheet entry; the players of an earlier game go.
  void CreatePlayers(const std::vector<int>& ids);
  /// Lets the cue ball's fire notice start the shot (ROLLING).
  void ListenToWhiteBallFire();
  /// Whether the black ball went down on the shot being evaluated.
  bool BlackBallPocketed() const;
  /// Whether the shooter's allowed mask holds the black, read now.
  bool ShooterMayPotBlack() const;
  /// The id of the player in `_players` who is not `id` (the first such), or -1.
  int OtherPlayerID(int id) const;

  State _state = State::IDLE;
  bool _firstFire = false;

 private:
  Engine::Connection fireConnection_;
};

inline CoreBallPoolManager::FoulType operator|(CoreBallPoolManager::FoulType a, CoreBallPoolManager::FoulType b) {
  return static_cast<CoreBallPoolManager::FoulType>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
inline bool HasFlag(CoreBallPoolManager::FoulType set, CoreBallPoolManager::FoulType bit) {
  return (static_cast<int32_t>(set) & static_cast<int32_t>(bit)) != 0;
}

}  // namespace BallPoolCore

namespace BallPoolCore::Pool {
using BallPoolCore::CoreBallPoolManager;
}  // namespace BallPoolCore::Pool
