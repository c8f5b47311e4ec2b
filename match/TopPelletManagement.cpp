/*
 * Turns the match events on the bus into the rack's stage, the two players' groups and the
 * contents of the two score panels. A starting game sets the stage from the room's data; after
 * that the break opens the table, a shot with a majority of one group assigns the groups, and
 * later shots update both panels until a player goes on the black. Stage and left player's group
 * are static, and the right player's group is derived from the left one's. Turn changes and shots
 * are also answered here with CUE_ENTER and CUE_EXIT.
 */
#include "match/TopPelletManagement.h"

#include "data/PlayerDataModel.h"
#include "framework/events/EventDistribute.h"
#include "match/BallsManager.h"
#include "match/MatchManager.h"
#include "wire/RoomModel.h"

#include <vector>

using Reg::AppEventType;
using Reg::EventDistribute;

BallSchedule TopPelletManagement::GetBallSchedule() {
  if (curBallSchedule == BallSchedule{}) curBallSchedule = BallSchedule::OpenBall;
  return curBallSchedule;
}

BallType TopPelletManagement::GetRightType() {
  return BallsManager::OtherNums(_userType);
}

void TopPelletManagement::Awake() {
  curBallSchedule = BallSchedule::OpenBall;
}

// Removal has to name the same object and handler as the registration did. Both directions
// therefore run through the one table in ListenAll, and a new event is added there once.
template <class Handler>
void TopPelletManagement::Listen(bool on, AppEventType type, Handler handler) {
  if (on) {
    EventDistribute::AddLintener(type, Reg::Callback::Create(this, handler));
  } else {
    EventDistribute::RemoveLister(type, Reg::Callback::Create(this, handler));
  }
}

namespace {
// An id that MatchManager doesn't know is of neither type, so the callers below then send no cue
// event.
bool IsPlayerType(int32_t id, PlayerType type) {
  auto message = MatchManager::GetInstance()->GetPlayerMessageByID(id);
  return message && message->playerType == type;
}

/// The (shooter, pocketed balls) pair of a shot result.
struct ShotResult {
  int32_t shooter = 0;
  BallsManager::BallList balls;
};

// An event without a pair reads as shooter 0 with no balls, and a pair without a list keeps its
// shooter. The list is copied, so a handler works on its own.
ShotResult ReadShotResult(const Reg::AppEvent& evt) {
  const auto pair = evt.GetValue<std::shared_ptr<Reg::MultValue>>();
  ShotResult result;
  if (!pair) return result;
  result.shooter = pair->GetIndexValue<int32_t>(0);
  if (auto balls = pair->GetIndexValue<std::shared_ptr<BallsManager::BallList>>(1)) result.balls = *balls;
  return result;
}
}  // namespace

void TopPelletManagement::ListenAll(bool on) {
  Listen(on, AppEventType::MATCH_PLAYERS_TO_UI_MSA, &TopPelletManagement::MatchPlayersToUIMsa);
  Listen(on, AppEventType::BALL_OPEN, &TopPelletManagement::BallOpen);
  Listen(on, AppEventType::BALL_SELECT_TYPE, &TopPelletManagement::BallSelectType);
  Listen(on, AppEventType::BALL_GOAL, &TopPelletManagement::BallGoalAction);
  Listen(on, AppEventType::BALCK_BALL_ENTER, &TopPelletManagement::BlackBallEnter);
  Listen(on, AppEventType::CHANGE_MENMBER, &TopPelletManagement::ChangeMenmber);
  Listen(on, AppEventType::FIRE_WHITE_BALL, &TopPelletManagement::BanHeadBoard);
  Listen(on, AppEventType::GAME_OVER, &TopPelletManagement::ClearBallsData);
}

void TopPelletManagement::OnEnable() { ListenAll(true); }
void TopPelletManagement::OnDisable() { ListenAll(false); }

// Each solid counts -1 and each other ball that isn't black +1, and the sign decides. Two solids
// and one stripe give -1, so SmallBall; one of each gives 0, so None. The black ends the count at
// once, whatever was counted before it.
BallType TopPelletManagement::CaculateType(const BallsManager::BallList& balls) {
  if (balls.empty()) return BallType::None;
  int balance = 0;
  for (const auto& model : balls) {
    if (!model) continue;
    switch (model->GetTypeBySixteen()) {
      case BallType::BlackBall: return BallType::BlackBall;
      case BallType::SmallBall: --balance; break;
      default: ++balance; break;
    }
  }
  if (balance == 0) return BallType::None;
  return balance < 0 ? BallType::SmallBall : BallType::BigBall;
}

std::shared_ptr<PlayerDataModel> TopPelletManagement::DefaultModel() {
  if (!defaultModel) defaultModel = PlayerDataModel::CreateDefaultOpponent();
  return defaultModel;
}

void TopPelletManagement::MatchPlayersToUIMsa(const Reg::AppEvent& evt) {
  const auto triple = evt.GetValue<std::shared_ptr<Reg::MultValue>>();
  if (!triple) return;
  const auto players = triple->GetIndexValue<std::shared_ptr<std::vector<std::shared_ptr<PlayerMessage>>>>(0);
  const auto rack = triple->GetIndexValue<std::shared_ptr<RoomBallModels>>(1);
  const auto room = triple->GetIndexValue<std::shared_ptr<RoomModel>>(2);
  LeftUserPanel* left = _userPanel.Get();
  RightAIPanel* right = _AiPanel.Get();
  if (players && players->size() >= 2 && left && right) {
    const auto& local = (*players)[0];
    const auto& other = (*players)[1];
    // Id 0 is the computer, which gets the default profile; for other ids the panel is handed
    // null.
    right->SetUserInfo(other, other && other->id == 0 ? DefaultModel() : nullptr);
    left->SetUserInfo(local, local && local->id == 0 ? DefaultModel() : nullptr);
  }
  if (!room) return;
  const int32_t nowColor = room->nowColor;
  // A single group here means the groups were already assigned, so the game resumes in the middle
  // of a rack and the stage skips the break and the open table.
  if (nowColor == static_cast<int32_t>(BallType::SmallBall) || nowColor == static_cast<int32_t>(BallType::BigBall)) {
    const auto group = static_cast<BallType>(nowColor);
    curBallSchedule = BallSchedule::GoalBall;
    EventDistribute::DisposeEvent(AppEventType::CUE_ENTER);
    // Without a rack the panel is filled from an empty set of records, which must live until the
    // call below because `records` refers to it.
    const RoomBallModels noRack;
    const RoomBallModels& records = rack ? *rack : noRack;
    if (left && right) {
      // The room's group goes to the left panel when its player is the local one, otherwise to
      // the right panel; the other panel takes the other group.
      const bool leftGets = left->IsLocal();
      BallView* gets = leftGets ? static_cast<BallView*>(left) : right;
      BallView* other = leftGets ? static_cast<BallView*>(right) : left;
      gets->SetItemInitBalls(group, records);
      other->SetItemInitBalls(BallsManager::OtherNums(group));
      // `_userType` belongs to the left panel, not to the local player as such. If the room's
      // group is SmallBall and the left panel isn't local, the right panel takes SmallBall and
      // this stores BigBall.
      _userType = leftGets ? group : BallsManager::OtherNums(group);
    }
  } else if (nowColor == static_cast<int32_t>(BallType::SmallBall | BallType::BigBall)) {
    curBallSchedule = BallSchedule::SelectBallType;
    EventDistribute::DisposeEvent(AppEventType::CUE_ENTER);
  } else if (nowColor == -1) {
    curBallSchedule = BallSchedule::OpenBall;
  }
}

void TopPelletManagement::BallOpen(const Reg::AppEvent& evt) {
  const ShotResult shot = ReadShotResult(evt);
  if (!shot.balls.empty()) BallsManager::GetRemindBalls(shot.balls);
  // The table opens even when the break pocketed nothing. Balls that did fall assign no group,
  // because BallSelectType isn't involved here.
  curBallSchedule = BallSchedule::SelectBallType;
}

void TopPelletManagement::BallGoalAction(const Reg::AppEvent& evt) {
  switch (GetBallSchedule()) {
    case BallSchedule::SelectBallType: {
      // The same pair is sent on as BALL_SELECT_TYPE, which this class also listens to, so
      // BallSelectType picks the groups.
      EventDistribute::DisposeEvent(AppEventType::BALL_SELECT_TYPE, evt.GetValue<std::shared_ptr<Reg::MultValue>>());
      break;
    }
    // Both players share the one stage. When one goes on the black the other may still be clearing
    // his group, so the two stages update the panels alike.
    case BallSchedule::GoalBall:
    case BallSchedule::BlackBallEnter: SetGoalContent(ReadShotResult(evt).balls); break;
    default: break;
  }
}

void TopPelletManagement::BallSelectType(const Reg::AppEvent& evt) {
  const ShotResult shot = ReadShotResult(evt);
  const BallType type = CaculateType(shot.balls);
  // With the black among the balls, stage, groups and panels stay untouched.
  if (MaskContains(type, BallType::BlackBall)) return;
  if (type == BallType::SmallBall || type == BallType::BigBall) {
    LeftUserPanel* left = _userPanel.Get();
    RightAIPanel* right = _AiPanel.Get();
    // The type is the shooter's, while `_userType` is the left player's. If the right player
    // pockets two stripes and a solid, the type is BigBall and the left player gets SmallBall.
    if (left && left->PlayerMsg() && left->PlayerMsg()->id == shot.shooter) {
      _userType = type;
    } else if (right && right->PlayerMsg() && right->PlayerMsg()->id == shot.shooter) {
      _userType = BallsManager::OtherNums(type);
    }
    curBallSchedule = BallSchedule::GoalBall;
    if (left) left->SetItemGoalBalls(_userType, shot.balls);
    if (right) right->SetItemGoalBalls(BallsManager::OtherNums(_userType), shot.balls);
    return;
  }
  // A tie or an empty shot leaves the stage at SelectBallType, so the next shot can still decide
  // the groups.
  if (!shot.balls.empty()) BallsManager::GetRemindBalls(shot.balls);
}

void TopPelletManagement::SetGoalContent(const BallsManager::BallList& balls) {
  // A shot that took the black leaves the panels as they are.
  if (MaskContains(CaculateType(balls), BallType::BlackBall)) return;
  if (LeftUserPanel* left = _userPanel.Get()) left->SetItemGoalBalls(_userType, balls);
  if (RightAIPanel* right = _AiPanel.Get()) right->SetItemGoalBalls(BallsManager::OtherNums(_userType), balls);
}

void TopPelletManagement::BlackBallEnter(const Reg::AppEvent& evt) {
  BallView* panel = evt.GetValue<Engine::Ref<BallView>>().Get();
  // Set before the panel is checked, so the stage moves on even when the event carries no live
  // panel.
  curBallSchedule = BallSchedule::BlackBallEnter;
  if (!panel) return;
  panel->SetBlackBall();
  if (panel->PlayerMsg()) {
    if (auto balls = BallsManager::instance()) balls->SetBlackList(panel->PlayerMsg()->id);
  }
}

void TopPelletManagement::ChangeMenmber(const Reg::AppEvent& evt) {
  const int32_t id = evt.GetValue<int32_t>();
  if (IsPlayerType(id, PlayerType::Ai)) EventDistribute::DisposeEvent(AppEventType::CUE_EXIT);
  if (IsPlayerType(id, PlayerType::Human)) EventDistribute::DisposeEvent(AppEventType::CUE_ENTER);
  // The panel of the player at the table is marked, so the screen tells whose turn it is.
  for (BallView* panel : {static_cast<BallView*>(_userPanel.Get()), static_cast<BallView*>(_AiPanel.Get())}) {
    // Runs for both panels, so the mark leaves the previous player in the same pass. An id on
    // neither panel clears both marks.
    if (panel) panel->ShowTurn(panel->PlayerMsg() && panel->PlayerMsg()->id == id);
  }
}

void TopPelletManagement::BanHeadBoard(const Reg::AppEvent& evt) {
  if (IsPlayerType(evt.GetValue<int32_t>(), PlayerType::Human)) EventDistribute::DisposeEvent(AppEventType::CUE_EXIT);
}

// Stage and group stay readable after the end; the next Awake or MATCH_PLAYERS_TO_UI_MSA moves the
// stage.
void TopPelletManagement::ClearBallsData(const Reg::AppEvent&) {
  if (auto balls = BallsManager::instance()) balls->Clear();
  if (LeftUserPanel* left = _userPanel.Get()) left->ClearBalls();
  if (RightAIPanel* right = _AiPanel.Get()) right->ClearBalls();
}
