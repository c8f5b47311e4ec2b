#include "pool/PZLBallPoolManager.h"

#include "data/GameDataManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "framework/views/PopUpsOKNO.h"
#include "framework/views/UIManager.h"
#include "match/MatchManager.h"
#include "match/props/GameProps.h"
#include "pool/BasePlayer.h"
#include "framework/util/Strings.h"

namespace BallPoolCore {

using Pool::BasePlayer;

namespace {
constexpr int32_t kContinueTicket = 4;
}  // namespace

PZLBallPoolManager* PZLBallPoolManager::GetInstance() {
  if (PZLBallPoolManager* live = instance_.Get()) return live;
  // The controller hides its object on creation, so the search includes hidden objects.
  PZLBallPoolManager* found = Engine::Runtime::Current().FindObjectOfType<PZLBallPoolManager>(true);
  instance_ = found;
  return found;
}

void PZLBallPoolManager::Awake() {
  instance_ = this;
  CoreBallPoolManager::Awake();
}

void PZLBallPoolManager::StartGame() {
  _needStart = false;
  if (_baseRules) {
    CoreBallPoolManager::StartGame();
  } else if (_room) {
    StartGame(_room);
  }
}

void PZLBallPoolManager::StartBaseGame() {
  _baseRules = true;
  _room.reset();
  if (!_needStart) CoreBallPoolManager::StartGame();
}

void PZLBallPoolManager::StartGame(std::shared_ptr<RoomModel> room) {
  _baseRules = false;
  _room = std::move(room);
  if (_needStart) return;
  StartVisit();
}

void PZLBallPoolManager::StartVisit() {
  if (!_room) return;
  // The local id -1 is also "nobody won": a visit by a player who has not logged in would
  // write him into the room as that.
  if (GameDataManager::GetPlayerID() == -1) {
    Engine::Log().error("room {}: no visit before the login (the local player's id is -1)", _room->id);
    return;
  }
  // A room that was never played starts with the break; a visited one goes on from its rack.
  _firstFire = _room->foul == 0;
  // No ball in hand at the start of a visit, whatever the last visitor's last shot was.
  Last_Foul_Type = FoulType::None;
  BasePlayer::EnableInput = true;
  _visitEnd = {};

  auto* match = MatchManager::GetInstance();
  const std::vector<int> ids = match->PlayerIDs();
  _singleGameDataModel->PlayerDatas.clear();
  NowPlayerID = -1;
  CreatePlayers(ids);
  for (const int id : ids) {
    const auto message = match->GetPlayerMessageByID(id);
    if (message && message->playerType == PlayerType::Ai) NowPlayerID = id;  // the computer breaks
  }
  if (NowPlayerID == -1 && !_players.empty() && _players[0]) NowPlayerID = _players[0]->PlayerID;
  HandleTurn();
  ListenToWhiteBallFire();
}

void PZLBallPoolManager::ChangePlayer() {
  if (_baseRules) {
    CoreBallPoolManager::ChangePlayer();
    return;
  }
  const BasePlayer* player = NowPlayer();
  if (player && player->Player_Type() == PlayerType::Ai) {
    CoreBallPoolManager::ChangePlayer();
    return;
  }
  // The turn stays with the local player; the table waits for his answer.
  BasePlayer::EnableInput = false;
  if (_state == State::GAME_OVER) return;
  // The shot that would end the visit: a miss, or a foul (this shot's bits are still held).
  NoteEnd(Foul_Type != FoulType::None ? VisitEnd::Reason::Fouled : VisitEnd::Reason::Missed);
  if (!GameDataManager::PlayerDataContainsProp(kContinueTicket)) {
    GameOver(-1);
    return;
  }
  OfferContinueTicket();
}

void PZLBallPoolManager::OfferContinueTicket() {
  Engine::Ref<PZLBallPoolManager> self(this);
  auto yes = [self] {
    UIManager::GetInstance()->Disable<PopUpsOKNO>();
    if (!self || self->GameState() == State::GAME_OVER) return;
    if (UseProp<KeepPlayingProp>(kContinueTicket) != PropResult::Used) {
      // Held when offered; a ticket that cannot be spent now ends the visit as a refusal would.
      Engine::Log().warn("the continue ticket could not be spent: the visit ends");
      self->GameOver(-1);
      return;
    }
    BasePlayer::EnableInput = true;
    self->_visitEnd = {};  // the visit goes on
  };
  auto no = [self] {
    UIManager::GetInstance()->Disable<PopUpsOKNO>();
    if (self) self->GameOver(-1);
  };
  UIManager::GetInstance()->Display<PopUpsOKNO>(
      std::make_shared<PopUpsOKNOContent>(Vorel::Strings::Get("prop.ticket.title"),
                                          Vorel::Strings::Get("prop.ticket.question"), std::move(yes), std::move(no)));
}

void PZLBallPoolManager::OnBallStopping() {
  if (_baseRules) {
    CoreBallPoolManager::OnBallStopping();
    return;
  }
  if (!BlackBallPocketed()) return;
  const bool cleared = ShooterMayPotBlack();
  NoteEnd(cleared ? VisitEnd::Reason::RackCleared : VisitEnd::Reason::BlackEarly);
  GameOver(cleared ? NowPlayerID : MatchManager::GetInstance()->NextPlayer(NowPlayerID));
}

void PZLBallPoolManager::NoteEnd(VisitEnd::Reason reason) {
  _visitEnd.reason = reason;
  _visitEnd.foul = static_cast<int32_t>(Foul_Type);
  _visitEnd.shooterID = NowPlayerID;
}

void PZLBallPoolManager::NoteLeft() {
  if (_state == State::GAME_OVER && _visitEnd.reason != VisitEnd::Reason::None) return;
  _visitEnd = {VisitEnd::Reason::Left, static_cast<int32_t>(Last_Foul_Type), NowPlayerID};
}

}  // namespace BallPoolCore
