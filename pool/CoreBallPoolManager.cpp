/*
 * Runs one game as a state machine that is polled every frame. The cue ball's fire signal sets
 * ROLLING, Update then waits until no unpocketed ball is rolling, and CheckDoneRolling judges the
 * shot in a single pass. That pass combines the balls' HitWall and Pocketed flags with
 * lastPocketedBalls and Foul_Type to classify fouls, notify listeners, fill the score sheet, end
 * the game on the black and choose the next shooter. Its steps share these fields, so they are
 * reset only once the last reader is done. Start has to create the score sheet before StartGame
 * fills it.
 */
#include "pool/CoreBallPoolManager.h"

#include "data/GameModelManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/input/Input.h"
#include "framework/bind/Binder.h"
#include "framework/events/EventDistribute.h"
#include "match/BallsManager.h"
#include "match/MatchManager.h"
#include "platform/AppManager.h"
#include "pool/AIPlayer.h"
#include "pool/AudioController.h"
#include "pool/Ball.h"
#include "pool/BasePoolCue.h"
#include "pool/GameOverCommand.h"
#include "pool/HumanPlayer.h"
#include "pool/IBallController.h"
#include "pool/TableManager.h"
#include "pool/WhiteBall.h"

#include <algorithm>

namespace BallPoolCore {

using Pool::Ball;
using Pool::BasePlayer;
using Pool::BasePoolCue;
using Pool::TableManager;
using Pool::WhiteBall;
using Reg::AppEventType;
using Reg::EventDistribute;

namespace {
// Both callers fall back to BallType::None when this returns null.
std::shared_ptr<Pool::IBallController> BallController() {
  return Vorel::Bind::Binder::GetInstance<Pool::IBallController>();
}
}  // namespace

BasePoolCue* CoreBallPoolManager::NowPlayerCue() const {
  BasePlayer* player = NowPlayer();
  return player ? player->Cue.Get() : nullptr;
}

BasePlayer* CoreBallPoolManager::PlayerByID(int id) const {
  for (const auto& player : _players) {
    // Slots can be null, because CreatePlayers leaves a gap for an id it could not build.
    if (player && player->PlayerID == id) return player.Get();
  }
  return nullptr;
}

int CoreBallPoolManager::OtherPlayerID(int id) const {
  for (const auto& player : _players) {
    if (player && player->PlayerID != id) return player->PlayerID;
  }
  return -1;
}

void CoreBallPoolManager::Pocketed(Ball* ball) {
  if (!ball) return;
  // A ball reported twice in one shot is kept once, so it is scored once.
  const bool known = std::any_of(lastPocketedBalls.begin(), lastPocketedBalls.end(),
                                 [&](const Engine::Ref<Ball>& b) { return b.Get() == ball; });
  if (!known) lastPocketedBalls.emplace_back(ball);
}

void CoreBallPoolManager::OnFireWhiteBall() {
  // A strike after the end must not reopen the game, or Update would judge another shot.
  if (_state != State::GAME_OVER) _state = State::ROLLING;
}

void CoreBallPoolManager::GameOver(int winID) {
  // Once per game: a second call (the debug console's "完成游戏" after the end) would pay the
  // visit and store its rack again.
  if (_state == State::GAME_OVER) {
    Engine::Log().warn("game over called again after the game ended: ignored");
    return;
  }
  // The state changes before the event goes out, so a listener that calls GameOver again is
  // stopped by the check above.
  _state = State::GAME_OVER;
  if (_singleGameDataModel) _singleGameDataModel->WinID = winID;
  EventDistribute::DisposeEvent(AppEventType::GAME_OVER, _singleGameDataModel);
}

void CoreBallPoolManager::ClearWallHit() {
  if (auto* table = TableManager::GetInstance()) {
    for (const auto& ball : table->Balls()) {
      if (ball) ball->HitWall = false;
    }
  }
}

void CoreBallPoolManager::Awake() {
  // Without this check a repeated call would switch off the object of a game already running.
  if (IsAwake()) return;
  SceneSingleton::Awake();
  // The match flow switches the controller on when a game is to begin.
  GetGameObject()->SetActive(false);
}

void CoreBallPoolManager::OnEnable() {
  GameOverCommand::AddToConsole();
}

void CoreBallPoolManager::Start() {
  lastPocketedBalls.clear();
  // StartGame and CreatePlayers dereference this sheet without a check, so it has to exist first.
  _singleGameDataModel = std::make_shared<SingleGameDataModel>();
  if (Engine::Transform* listenerPos = GetTransform().Find("AudioListenerPos")) {
    if (auto* audio = AudioController::GetInstance()) audio->Init(listenerPos->Position());
  }
  StartGame();
}

void CoreBallPoolManager::StartGame() {
  _firstFire = true;
  // The game opens as if a foul had just been played; a mode that wants no ball in hand at its
  // start sets None here instead.
  Last_Foul_Type = FoulType::WallNotEnough;
  BasePlayer::EnableInput = true;

  const std::vector<int> ids = MatchManager::GetInstance()->PlayerIDs();
  _singleGameDataModel->PlayerDatas.clear();
  CreatePlayers(ids);
  if (!_players.empty() && _players[0]) NowPlayerID = _players[0]->PlayerID;
  HandleTurn();
  ListenToWhiteBallFire();
}

void CoreBallPoolManager::CreatePlayers(const std::vector<int>& ids) {
  auto* match = MatchManager::GetInstance();
  // A restarted game must not leave the previous players turning cues.
  for (auto& player : _players) {
    if (!player) continue;
    // The cue was instantiated as an object of its own, so it gets its own Destroy call, made
    // while the player still leads to it.
    if (BasePoolCue* cue = player->Cue.Get()) Engine::Destroy(cue->GetGameObject());
    Engine::Destroy(player->GetGameObject());
  }
  // Sized up front so that slot i belongs to ids[i]: a skipped participant leaves a null there and
  // the turn order of the others is kept.
  _players.assign(ids.size(), nullptr);
  for (size_t i = 0; i < ids.size(); ++i) {
    const int id = ids[i];
    auto message = match->GetPlayerMessageByID(id);
    if (!message) {
      Engine::Log().error("no participant with id {}", id);
      continue;
    }
    BasePlayer* player = CreatePlayer(message->playerType);
    if (!player) {
      Engine::Log().error("participant {} has an unknown player type {}", id, static_cast<int>(message->playerType));
      continue;
    }
    player->PlayerID = id;
    // The quick match's table sets how well the computer plays; other games keep its default.
    if (auto* computer = dynamic_cast<Pool::AIPlayer*>(player); computer && message->computerLevel != 0) {
      computer->skill = Pool::ComputerLevel::Of(message->computerLevel);
    }
    // Stored before the cue is loaded: if a throw below cuts the set-up short, the next
    // CreatePlayers still finds this player and destroys him.
    _players[i] = player;
    const auto cueModel = GameModelManager::GetCueByID(message->cue);
    if (!cueModel) throw std::runtime_error("no cue with id " + std::to_string(message->cue) + " in the cue table");
    Engine::GameObject* cueObject = Engine::Instantiate(cueModel->resPath);
    BasePoolCue* cue = cueObject->GetComponent<BasePoolCue>();
    if (!cue) throw std::runtime_error("cue template '" + cueModel->resPath + "' has no BasePoolCue");
    player->Cue = cue;
    cue->id = id;
    cueObject->SetName(cueObject->Name() + " - " + message->name);
    // Init comes last, when the id, the computer's skill and the cue are already in place.
    player->Init();
    _singleGameDataModel->PlayerDatas[id] = SingleGameDataModel::PlayerData{};
  }
}

// Without this connection the state would not reach ROLLING and no shot would be judged.
void CoreBallPoolManager::ListenToWhiteBallFire() {
  if (auto* table = TableManager::GetInstance()) {
    if (WhiteBall* white = table->WhiteBall()) {
      fireConnection_ = white->OnFireWhiteBallEvent.Connect([this] { OnFireWhiteBall(); });
    }
  }
}

BasePlayer* CoreBallPoolManager::CreatePlayer(BasePlayer::PlayerType p) {
  switch (p) {
    case BasePlayer::PlayerType::Ai:
      return Engine::NewGameObject("Player - Ai")->AddComponent<Pool::AIPlayer>();
    case BasePlayer::PlayerType::Human:
      return Engine::NewGameObject("Player - Human")->AddComponent<Pool::HumanPlayer>();
  }
  // Reached when the stored type matches no enumerator; CreatePlayers logs it and skips the
  // participant.
  return nullptr;
}

void CoreBallPoolManager::HandleTurn() {
  if (BasePlayer* player = PlayerByID(NowPlayerID)) {
    if (searchOnTurn) {
      player->HandleTurn();
    } else {
      player->BasePlayer::HandleTurn();  // the cue on the cue ball with the player's mask, no search
    }
  }
  EventDistribute::DisposeEvent(AppEventType::CHANGE_MENMBER, NowPlayerID);
}

void CoreBallPoolManager::Update() {
  // Back to the hall the way the pause menu leaves: the visit goes up first.
  if (Engine::Input::GetKeyDown(Engine::Key::E)) MatchManager::GetInstance()->ExitToHall();
  switch (_state) {
    case State::GAME_OVER:
      // Repeated every frame because CheckDoneRolling still hands over a turn after the shot that
      // ended the game, which can bring the cue back.
      if (BasePoolCue* cue = NowPlayerCue()) cue->DisableCue();
      break;
    case State::ROLLING:
      CheckDoneRolling();
      break;
    default:
      break;
  }
}

void CoreBallPoolManager::CheckDoneRolling() {
  auto* table = TableManager::GetInstance();
  if (!table) return;
  for (const auto& ball : table->Balls()) {
    if (ball && ball->GetState() == Ball::State::ROLL && !ball->Pocketed) return;
  }

  // HandleFouls always includes the None bit, and bits already held in Foul_Type are merged in. A
  // shot without a foul gives 1, equal to None; too few cushions gives 1 | 8 = 9, which differs
  // from None and counts as a foul.
  const FoulType foul = HandleFouls() | Foul_Type;
  Last_Foul_Type = foul;
  Foul_Type = foul;
  EventDistribute::DisposeEvent(AppEventType::GAME_FOUL_TIPS_SHOW, foul);
  Engine::Log().debug("Last_Foul_Type: {}", static_cast<int>(foul));
  if (foul != FoulType::None) {
    if (auto* audio = AudioController::GetInstance()) audio->Foul();
    AppManager::Vibrate();
  }
  OnAllBallStopping.Emit();
  // Has to precede OnBallStopping, which may set GAME_OVER; assigned later, it would undo the end
  // of the game.
  _state = State::DONE_ROLLING;

  auto controller = BallController();
  // Read before the goal event, so the score and the turn decision below use the mask the shot was
  // played under, even if a listener changes the groups. ShooterMayPotBlack reads the mask afresh
  // instead.
  const BallType hitType = controller ? controller->GetHitBallTypeByPlayerIndex(NowPlayerID) : BallType::None;
  auto models = std::make_shared<BallsManager::BallList>();
  for (const auto& ball : lastPocketedBalls) {
    if (!ball || ball->Ball_Type() == BallType::WhiteBall) continue;
    if (auto model = BallsManager::GetBallModelByIndex(ball->ballIndex)) models->push_back(model);
  }
  Engine::Log().debug("models - {}", models->size());
  EventDistribute::DisposeEvent(_firstFire ? AppEventType::BALL_OPEN : AppEventType::BALL_GOAL, NowPlayerID, models);

  if (auto it = _singleGameDataModel->PlayerDatas.find(NowPlayerID); it != _singleGameDataModel->PlayerDatas.end()) {
    for (const auto& ball : lastPocketedBalls) {
      if (!ball) continue;
      if (MaskContains(hitType, ball->Ball_Type())) {
        ++it->second.GoalBallCount;
      } else {
        ++it->second.AttackOtherBallCount;
      }
    }
  }
  EventDistribute::DisposeEvent(AppEventType::BALL_STOP_ROLL_END);
  OnBallStopping();

  bool whiteIn = false;
  bool ownIn = false;
  for (const auto& ball : lastPocketedBalls) {
    if (!ball) continue;
    if (ball->Ball_Type() == BallType::WhiteBall) whiteIn = true;
    if (MaskContains(hitType, ball->Ball_Type())) ownIn = true;
  }
  // The shooter stays only after potting a ball of his own with no foul and the cue ball still up.
  // Potting just an opponent's ball passes the turn, as does an empty shot.
  if (lastPocketedBalls.empty() || whiteIn || !ownIn || Foul_Type != FoulType::None) ChangePlayer();
  if (WhiteBall* white = table->WhiteBall()) white->Idle();
  _firstFire = false;
  // Cleared only now because ChangePlayer overrides may still read this shot's foul bits; left
  // set, they would be merged into the next shot.
  Foul_Type = FoulType::None;
  HandleTurn();
  lastPocketedBalls.clear();
}

CoreBallPoolManager::FoulType CoreBallPoolManager::HandleFouls() {
  auto* table = TableManager::GetInstance();
  WhiteBall* white = table ? table->WhiteBall() : nullptr;
  int sum = 0;
  if (table) {
    for (const auto& ball : table->Balls()) {
      if (!ball || ball.Get() == white) continue;
      if (ball->Pocketed) {
        // One potted ball adds 4, enough by itself to pass the break's limit of 3, so counting can
        // stop. Otherwise each object ball that met a cushion adds 1: three give 3, a foul, and
        // four give 4, which passes.
        sum += 4;
        break;
      }
      if (ball->HitWall) sum += 1;
    }
  }
  FoulType result = FoulType::None;
  if (white && white->Pocketed) result = result | FoulType::WhiteBallInPocket;
  if (_firstFire) {
    if (sum <= 3) result = result | FoulType::WallNotEnough;
  } else {
    const int whiteWall = white && white->HitWall ? 1 : 0;
    // After the break a single cushion contact is enough, and here the cue ball's own counts too;
    // a ball potted on this shot also prevents the foul.
    if (sum + whiteWall == 0 && lastPocketedBalls.empty()) result = result | FoulType::WallNotEnough;
  }
  // The flags are consumed here so that the next shot counts only its own cushion contacts.
  ClearWallHit();
  return result;
}

bool CoreBallPoolManager::BlackBallPocketed() const {
  return std::any_of(lastPocketedBalls.begin(), lastPocketedBalls.end(),
                     [](const Engine::Ref<Ball>& b) { return b && b->Ball_Type() == BallType::BlackBall; });
}

bool CoreBallPoolManager::ShooterMayPotBlack() const {
  auto controller = BallController();
  const BallType mask = controller ? controller->GetHitBallTypeByPlayerIndex(NowPlayerID) : BallType::None;
  return MaskContains(mask, BallType::BlackBall);
}

void CoreBallPoolManager::OnBallStopping() {
  if (!BlackBallPocketed()) return;
  if (ShooterMayPotBlack()) {
    GameOver(NowPlayerID);
  } else {
    // With no second player the winner's id is -1.
    GameOver(OtherPlayerID(NowPlayerID));
  }
}

void CoreBallPoolManager::ChangePlayer() {
  if (_players.size() < 2) return;
  for (size_t k = 0; k < _players.size(); ++k) {
    if (_players[k] && _players[k]->PlayerID == NowPlayerID) {
      // The modulo wraps the last player round to the first: with two players, slot 1 leads to (1
      // + 1) % 2 = 0. If the next slot is null, the turn stays where it is.
      const auto& next = _players[(k + 1) % _players.size()];
      if (next) NowPlayerID = next->PlayerID;
      return;
    }
  }
}

}  // namespace BallPoolCore
