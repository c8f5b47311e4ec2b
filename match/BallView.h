#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "match/BallsManager.h"
#include "match/BallType.h"
#include "match/PlayerMessage.h"
#include "match/SetSelfInfoContent.h"
#include "match/TopBallItemView.h"
#include "wire/RoomBallModel.h"

#include <memory>
#include <string>
#include <vector>

struct PlayerDataModel;

/// One player's panel on the scoreboard: his player block and a row of icons of the balls he
/// still has to pot. When the row runs empty the panel announces it (BALCK_BALL_ENTER carrying
/// the panel) and its player goes on the black.
class BallView : public Engine::Component {
 public:
  using BallList = BallsManager::BallList;

  /// The icon slots, left to right.
  std::vector<Engine::Ref<TopBallItemView>> imgBalls;
  /// The empty-slot picture.
  std::string bg;
  /// Shown while it is this panel's player's turn (optional).
  Engine::Ref<Engine::GameObject> turnMark;

  void Awake() override;
  uint32_t FrameHooks() const override { return 0; }

  /// Takes `balls` off the table's remaining list, then shows the remaining balls of `type`.
  virtual void SetItemGoalBalls(BallType type, const BallList& balls);
  /// The remaining list becomes the rack's balls still on the table, in rack order; then shows
  /// the remaining balls of `type`.
  virtual void SetItemInitBalls(BallType type, const RoomBallModels& balls);
  /// Shows the remaining balls of `type`.
  virtual void SetItemInitBalls(BallType type);
  /// Every slot shows the empty picture.
  virtual void ClearBalls();

  /// Slot k shows list[k]; the rest show the empty picture. An empty list raises
  /// BALCK_BALL_ENTER with this panel.
  void SetBalls(const BallList& list);
  /// The panel is `player`'s; the block shows `defaultModel` instead when given.
  void SetUserInfo(std::shared_ptr<PlayerMessage> player, std::shared_ptr<PlayerDataModel> defaultModel);
  /// The panel's player is the local player.
  bool IsLocal() const;
  /// Slot 0 shows the black.
  void SetBlackBall();
  /// Marks the panel as the one whose player is at the table now, or not.
  void ShowTurn(bool atTable);

  const std::shared_ptr<PlayerMessage>& PlayerMsg() const { return _playerMessage; }
  void PlayerMsg(std::shared_ptr<PlayerMessage> player) { _playerMessage = std::move(player); }
  SetSelfInfoContent* InfoContent() const { return _infoContent.Get(); }

 private:
  Engine::Ref<SetSelfInfoContent> _infoContent;
  std::shared_ptr<PlayerMessage> _playerMessage;
};

/// The left panel: the local player.
class LeftUserPanel : public BallView {};
/// The right panel: the opponent.
class RightAIPanel : public BallView {};
