#pragma once

#include "pool/CoreBallPoolManager.h"
#include "wire/RoomModel.h"

#include <memory>

namespace BallPoolCore {

/// The game controller of a room visit. The rack is taken over as the last visitor left it;
/// the local player shoots as long as he pockets his own balls, and a turn that would pass
/// from him ends the visit unless he spends a continue ticket. Against the computer (a new
/// room) the computer shoots first and its misses pass the turn as in the base game.
///
/// Without a room (a quick match) it referees a plain game under the base rules instead:
/// StartBaseGame, then the local player breaks and every turn passes as in the base game.
///
/// One object is both instances: GetInstance() here and CoreBallPoolManager::GetInstance()
/// (which players, props and views use) reach the same controller.
class PZLBallPoolManager : public CoreBallPoolManager {
 public:
  /// The registered controller, else one found in the loaded scenes (hidden ones too); null
  /// when the scene has none: a visit needs the table's own controller, never a new one.
  static PZLBallPoolManager* GetInstance();

  /// True until the controller's own start hook has run; a start request only stores the room.
  bool _needStart = true;
  std::shared_ptr<RoomModel> _room;

  void Awake() override;
  /// The start hook's start: the visit begins if the match manager has handed over a room.
  void StartGame() override;
  /// Stores the room and, once the start hook has run, starts the visit.
  void StartGame(std::shared_ptr<RoomModel> room);
  /// A game without a room under the base rules (the local player breaks with ball in hand);
  /// starts once the start hook has run.
  void StartBaseGame();
  /// True while the game is a plain one under the base rules.
  bool BaseRules() const { return _baseRules; }
  /// The computer's turn passes as in the base game; the local player's never does: the visit
  /// ends (no ticket, or the ticket refused) or he spends a ticket and shoots again.
  void ChangePlayer() override;
  /// The black down ends the visit: won by the shooter when the black was his to pot,
  /// otherwise by the other participant.
  void OnBallStopping() override;

 private:
  void StartVisit();
  bool _baseRules = false;
  void OfferContinueTicket();

  static inline Engine::Ref<PZLBallPoolManager> instance_;
};

}  // namespace BallPoolCore
