#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/events/AppEvent.h"
#include "match/BallView.h"
#include "pool/BallType.h"

#include <memory>

struct PlayerDataModel;

/// The scoreboard of the in-game view. It follows the shot results on the event bus, moves the
/// rack's stage on, assigns the groups and draws one panel per player: the local player on the
/// left, the opponent on the right.
///
/// The stage and the local player's group are static: the ball rules (BallsManager) read them,
/// and they outlive the view (a new scoreboard starts at the break; a game over leaves them).
/// All handlers run inside the game controller's shot evaluation, synchronously, so the
/// controller's black-ball rule sees the stage this shot has made.
class TopPelletManagement : public Engine::Component {
 public:
  Engine::Ref<LeftUserPanel> _userPanel;
  Engine::Ref<RightAIPanel> _AiPanel;

  /// The stage; a stage never set reads as OpenBall (and is stored as such).
  static BallSchedule GetBallSchedule();
  /// The left (local) player's group.
  static BallType GetLeftType() { return _userType; }
  /// The right player's group: the other one.
  static BallType GetRightType();

  /// Set-up code only (the shot simulator, tests): during a game the handlers move the stage.
  static void SetBallSchedule(BallSchedule schedule) { curBallSchedule = schedule; }
  /// Set-up code only: the left (local) player's group, SmallBall or BigBall.
  static void SetUserType(BallType type) { _userType = type; }

  /// The group a shot's pocketed balls point to: more solids SmallBall, more stripes BigBall,
  /// a tie or nothing None, and BlackBall as soon as the black is among them.
  static BallType CaculateType(const BallsManager::BallList& balls);

  /// A new scoreboard starts a rack at the break.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  uint32_t FrameHooks() const override { return 0; }

  /// (players, rack, room) of a starting game: fills the panels and, from the room's group due
  /// next, the stage and the groups.
  void MatchPlayersToUIMsa(const Reg::AppEvent& evt);
  /// (shooter, pocketed) of the break: those balls leave the table, the table is open.
  void BallOpen(const Reg::AppEvent& evt);
  /// (shooter, pocketed) of a later shot.
  void BallGoalAction(const Reg::AppEvent& evt);
  /// (shooter, pocketed) on the open table: a majority of one group gives the shooter that group.
  void BallSelectType(const Reg::AppEvent& evt);
  /// A panel whose group is cleared: its player goes on the black.
  void BlackBallEnter(const Reg::AppEvent& evt);
  /// The turn went to player `id`: the shot controls show for a human, hide for the computer.
  void ChangeMenmber(const Reg::AppEvent& evt);
  /// Player `id` just fired: a human's shot controls hide until his next turn.
  void BanHeadBoard(const Reg::AppEvent& evt);
  /// Game over: a fresh rack for the ball rules, both panels empty.
  void ClearBallsData(const Reg::AppEvent& evt);

  /// Both panels show the remaining balls of their groups after `balls` left the table.
  void SetGoalContent(const BallsManager::BallList& balls);

  /// What a panel shows for the computer (id 0): "Ardo Penn", level 6, the default avatar.
  std::shared_ptr<PlayerDataModel> DefaultModel();

 private:
  void ListenAll(bool on);
  template <class Handler>
  void Listen(bool on, Reg::AppEventType type, Handler handler);

  static inline BallSchedule curBallSchedule{};
  static inline BallType _userType{};
  std::shared_ptr<PlayerDataModel> defaultModel;
};
