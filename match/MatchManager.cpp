#include "match/MatchManager.h"

#include "data/GameDataManager.h"
#include "data/GameModelManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Preferences.h"
#include "framework/bind/Binder.h"
#include "framework/events/EventDistribute.h"
#include "framework/scenes/SceneController.h"
#include "framework/util/Strings.h"
#include "framework/util/Tools.h"
#include "framework/views/PopUpsOK.h"
#include "framework/views/StoreFailureNotice.h"
#include "framework/views/UIManager.h"
#include "match/BallsManager.h"
#include "match/GameMainUIViewNew.h"
#include "match/PZLSettlementUIView.h"
#include "match/TopPelletManagement.h"
#include "match/VisitMotion.h"
#include "match/VisitPrefetch.h"
#include "match/VisitEndText.h"
#include "pool/BasePlayer.h"
#include "pool/PZLBallPoolManager.h"
#include "pool/RackCheck.h"
#include "pool/ShotRecorder.h"
#include "pool/TableManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>
#include <string>

using BallPoolCore::PZLBallPoolManager;
using BallPoolCore::Pool::TableManager;
using Reg::AppEventType;
using Reg::EventDistribute;
using Vorel::Bind::Binder;
using Vorel::Bind::Reflection;

namespace {

// Keeps the order of the list and leaves it alone if the id is already there, so repeated visits
// do not add duplicates.
void AddOnce(std::vector<int32_t>& ids, int32_t id) {
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

}  // namespace

MatchManager::MatchManager() {
  // Both members are registered before InjectObj, which fills them. Later code still checks them
  // for null, as a binding may be absent.
  Reflection::Register<MatchManager>()
      .Inject("ServerOperation", &MatchManager::ServerOperation)
      .Inject("BallController", &MatchManager::BallController);
  Binder::InjectObj(this);
  EventDistribute::AddLintener(
      AppEventType::GAME_OVER,
      Reg::Callback(this, "MatchManager", [this](const Reg::AppEvent& evt) { OnGameOver(evt); }));
}

void MatchManager::Init(std::shared_ptr<RoomModel> newRoom) {
  if (!newRoom) {
    Engine::Log().error("a room visit needs a room");
    return;
  }
  const int32_t localID = GameDataManager::GetPlayerID();
  if (localID == -1) {
    // -1 is also "nobody won" and "nobody played": the login comes first.
    Engine::Log().error("room {}: no visit before the login (the local player's id is -1)", newRoom->id);
    return;
  }
  if (!ServerOperation) {
    Engine::Log().error("room {}: no server operation is bound, the visit cannot start", newRoom->id);
    return;
  }
  const auto localMessage = GameDataManager::GetPlayerMessage();
  if (localMessage->id != localID) {
    // The record's message is made once; made before the login it still says -1, and the
    // table could not find the local player among the participants.
    Engine::Log().error("room {}: the local player's message carries id {}, not the logged-in id {}", newRoom->id,
                        localMessage->id, localID);
    return;
  }
  _playerMessages.clear();
  dispose = false;
  started_ = false;
  // Each visit leaves on its own: a leave of an earlier visit that was never answered must not
  // hold back this one's.
  exiting_ = false;
  exitCallBacks_.clear();
  cardGame_ = false;
  pendingEnd_ = nullptr;
  room = std::move(newRoom);
  roomBallModels.reset();
  roomBallInit = false;  // the start waits for this room's own rack
  rackSetAside_ = false;
  const uint64_t visit = ++visit_;
  // The visit's shots are kept whole on this table, to be watched again from its result.
  VisitMotion::GetInstance()->Clear();

  _playerMessages.push_back(localMessage);
  if (!room->allPlayer) room->allPlayer.emplace();
  AddOnce(*room->allPlayer, localID);
  AddOnce(GameDataManager::GetPlayerData()->rooms, room->id);
  try {
    GameDataManager::SavePlayerData();
  } catch (const Engine::PreferencesError& e) {
    // Nothing this visit did could be kept: the player hears why, and OK gives the room back.
    StoreFailureNotice::Show(e.File(), e.Cause(), "store.write_failed.text", LeaveForTheHall(visit));
    return;
  }

  if (room->lastPlayerID == -1) {
    _playerMessages.push_back(CreateAiPlayerMessage());
  } else {
    const int32_t lastPlayerID = room->lastPlayerID;
    ServerCallBack visitorCame = [this, visit, lastPlayerID](EProtocol, std::any result) {
      if (!IsCurrentVisit(visit)) return;
      const auto* players = std::any_cast<std::vector<std::shared_ptr<PlayerDataModel>>>(&result);
      if (!players || players->empty() || !players->front()) {
        Engine::Log().warn("room {}: no record of its last visitor {}, the visit does not start", room->id,
                           lastPlayerID);
        return;
      }
      _playerMessages.push_back(players->front()->ToPlayerMessage());
      if (_playerMessages.size() >= 2) TryToStart();
    };
    // Asked for on the way in (the hall's entry) when it could be; else asked now.
    if (!VisitPrefetch::TakeLastVisitor(room->id, lastPlayerID, visitorCame)) {
      ServerOperation->Send(EProtocol::GetPlayer, std::move(visitorCame), {lastPlayerID});
    }
  }

  ServerCallBack rackCame = [this, visit](EProtocol, std::any result) {
    if (!IsCurrentVisit(visit)) return;
    const auto* racks = std::any_cast<std::vector<std::shared_ptr<RoomBallModels>>>(&result);
    if (!racks && result.has_value()) {
      Engine::Log().warn("room {}: the stored rack is not a list of racks", room->id);
    }
    TakeRack(racks && !racks->empty() ? racks->front() : nullptr);
    roomBallInit = true;
    TryToStart();
  };
  if (!VisitPrefetch::TakeRack(room->id, rackCame)) {
    ServerOperation->Send(EProtocol::GetRoomBall, std::move(rackCame), {room->id});
  }
  // A server that never answers must not leave the player before a table that never starts.
  Engine::StartRoutine(Tools::WaitForSeconds(static_cast<float>(SERVER_TIME_OUT_SECONDS), [this, visit] {
    if (!IsCurrentVisit(visit) || started_) return;
    GiveUpStart();
  }));
}

void MatchManager::GiveUpStart() {
  Engine::Log().warn("room {}: the server did not answer within {} s; the visit does not start", room->id,
                     SERVER_TIME_OUT_SECONDS);
  // Hand the room back, free, as far as the server can still be reached.
  auto back = std::make_shared<RoomModel>(*room);
  back->state = RoomModel::State::Unlock;
  if (ServerOperation) ServerOperation->Send(EProtocol::UpRoom, nullptr, {back});
  Dispos();
  NoAnswerNotice();
  SceneController::LoadTo(SceneController::Scene_Hall, SceneController::SwitchType::None, {});
}

void MatchManager::NoAnswerNotice() {
  UIManager::GetInstance()->Display<PopUpsOK>(std::make_shared<PopUpsOKContent>(
      Vorel::Strings::Get("visit.noanswer.title"), Vorel::Strings::Get("visit.noanswer"),
      [] { UIManager::GetInstance()->Disable<PopUpsOK>(); }));
}

void MatchManager::TryToStart() {
  if (_playerMessages.size() < 2 || !roomBallInit) return;
  auto players = std::make_shared<std::vector<std::shared_ptr<PlayerMessage>>>(_playerMessages);
  EventDistribute::DisposeEvent(AppEventType::MATCH_PLAYERS_TO_UI_MSA, players, roomBallModels, room);
  PZLBallPoolManager* controller = PZLBallPoolManager::GetInstance();
  if (!controller) {
    Engine::Log().error("room {}: the scene has no room-visit controller (PZLBallPoolManager)", room->id);
    return;
  }
  controller->GetGameObject()->SetActive(true);
  started_ = true;
  controller->StartGame(room);
}

void MatchManager::TakeRack(std::shared_ptr<RoomBallModels> rack) {
  using BallPoolCore::Pool::CheckRack;
  using BallPoolCore::Pool::RackError;
  using BallPoolCore::Pool::TableGeometry;
  TableManager* table = TableManager::FindLive();
  if (rack && table) {
    try {
      // The check the shot simulator makes of a rack it is given: a ball off the table or in
      // the air would roll for ever and the visit could never end.
      CheckRack(*rack, TableGeometry::Of(*table));
    } catch (const RackError& e) {
      Engine::Log().error("room {}: its stored rack cannot be laid out ({}); it is set aside and the visit starts "
                          "from a fresh rack with a break",
                          room->id, e.what());
      rackSetAside_ = true;
      rack.reset();
    }
  }
  if (rack) {
    roomBallModels = rack;
    if (table) table->SetBalls(*roomBallModels);
    return;
  }
  // No rack to go on from: whatever the room record says of groups and fouls belongs to a rack
  // that is not there, so the visit breaks a fresh one.
  if (room->foul != 0 || room->nowColor != -1 || room->remindBall != 15) {
    Engine::Log().warn("room {}: no stored rack to go on from; a fresh rack with a break", room->id);
    room->foul = 0;
    room->nowColor = -1;
    room->remindBall = 15;
  }
}

void MatchManager::OnGameOver(const Reg::AppEvent& evt) {
  const auto* held = std::any_cast<std::shared_ptr<SingleGameDataModel>>(&evt.value);
  if (!held) {
    Engine::Log().warn("GAME_OVER without a score sheet ({}): ignored", evt.value.type().name());
    return;
  }
  const std::shared_ptr<SingleGameDataModel> sheet = *held;
  _SingleGameData = sheet;
  if (cardGame_ && !room) {
    // A quick match: the final rack stays in view a moment, then the result scene. A player
    // who has left the table meanwhile is not taken there.
    cardGame_ = false;
    Engine::StartRoutine(Tools::WaitForSeconds(SETTLEMENT_DELAY, [sheet] {
      if (!SceneController::IsScene(SceneController::Scene_Game)) return;
      SceneController::LoadTo(SceneController::Scene_Settlement, SceneController::SwitchType::None, sheet);
    }));
    return;
  }
  if (!room || dispose) return;  // a game without a room keeps only its score sheet
  const PZLBallPoolManager* controller = PZLBallPoolManager::GetInstance();
  if (!controller) return;
  if (controller->GameState() == PZLBallPoolManager::State::ROLLING) return;
  if (endedVisit_ == visit_) {
    Engine::Log().warn("room {}: the visit has ended already; a second game over pays nothing", room->id);
    return;
  }
  endedVisit_ = visit_;
  EndVisit(sheet.get());
}

void MatchManager::EndVisit(const SingleGameDataModel* sheet) {
  const PZLBallPoolManager* controller = PZLBallPoolManager::GetInstance();
  // The rack as the table leaves it, in a list of its own until the end is written.
  auto rack = std::make_shared<RoomBallModels>();
  if (roomBallModels && roomBallModels->size() == 16) {
    for (const auto& ball : *roomBallModels) rack->push_back(std::make_shared<RoomBallModel>(ball ? *ball : RoomBallModel{}));
  } else {
    *rack = RackRecords();
  }
  if (const auto* table = TableManager::FindLive()) table->ResetRoomBallModels(*rack);

  // The room as this visit leaves it, likewise a copy until then.
  RoomModel after = *room;
  after.foul = static_cast<int32_t>(controller->Last_Foul_Type);
  after.state = RoomModel::State::Unlock;
  const std::vector<int32_t> ids = PlayerIDs();
  if (BallController && ids.size() >= 2)
    after.nowColor = static_cast<int32_t>(BallController->GetHitBallTypeByPlayerIndex(ids[1]));
  after.remindBall = static_cast<int32_t>(std::count_if(rack->begin(), rack->end(), [](const auto& ball) {
    return ball && !ball->pocketed && ball->index != -1;
  }));
  const int32_t localID = GameDataManager::GetPlayerID();
  int32_t goalBallCount = 0;
  if (sheet) {
    if (const auto it = sheet->PlayerDatas.find(localID); it != sheet->PlayerDatas.end()) {
      goalBallCount = it->second.GoalBallCount;
    }
  }
  const int32_t mvpBefore = room->mvpBallCount;
  if (controller->GameState() == PZLBallPoolManager::State::GAME_OVER) {
    if (!after.allPlayer) after.allPlayer.emplace();
    AddOnce(*after.allPlayer, localID);
    after.lastPlayerID = localID;
    // A tie keeps the earlier MVP.
    if (after.mvpBallCount < goalBallCount) {
      after.mvpBallCount = goalBallCount;
      after.mvpPlayerID = localID;
    }
    if (sheet && sheet->WinID != -1) after.state = RoomModel::State::Over;
  }

  auto visit = std::make_shared<PendingVisitModel>();
  visit->id = PendingVisitModel::NewId(room->id);
  visit->playerId = localID;
  visit->roomId = room->id;
  visit->room = after;
  visit->rack = *rack;
  visit->rackSetAside = rackSetAside_;
  visit->pocketed = goalBallCount;
  const VisitPayout payout = VisitPayout::For(goalBallCount);
  visit->coins = payout.coins;
  visit->exp = payout.exp;

  // The table stays in view a moment with the explanation on the foul tip; then the result view
  // pays and the visit is written, as one step. Leaving in between writes it first (ExitGame).
  pendingEnd_ = [this, visit, rack, goalBallCount, mvpBefore, reason = VisitEndText(controller->EndOfVisit())] {
    pendingEnd_ = nullptr;
    // The visit's shots go with its rack, for the next visitor to watch. Taken now, not when the
    // game ended: the last shot is judged inside that frame, and the recorder notes the rack it
    // left (the cue ball back on its spot after a scratch) at the frame's end.
    if (const auto* recorder = BallPoolCore::Pool::ShotRecorder::FindLive(); recorder && !recorder->Record().shots.empty()) {
      ReplayRecordModel replay = recorder->Record();
      if (const auto self = GameDataManager::GetPlayerMessage()) replay.shooter = self->name;
      visit->replay = ReplayToText(replay);
    }
    WriteVisitEnd(visit, rack, goalBallCount, mvpBefore, reason);
  };
  const uint64_t current = visit_;
  Engine::StartRoutine(Tools::WaitForSeconds(RESULT_DELAY_SECONDS, [this, current] {
    if (current != visit_ || !pendingEnd_ || dispose) return;
    const auto end = pendingEnd_;
    end();
  }));
}

void MatchManager::WriteVisitEnd(const std::shared_ptr<PendingVisitModel>& visit,
                                 const std::shared_ptr<RoomBallModels>& rack, int32_t goalBallCount,
                                 int32_t mvpBefore, const std::string& reason) {
  // One transaction: the result view's payment and records (coins, experience, counts, task
  // progress: every write they make joins it) and the pending visit. A kill before the commit
  // leaves the visit unended; after it, paid and stored or still to be stored, never a part.
  Engine::Preferences& store = Engine::Runtime::Current().Prefs();
  const nlohmann::ordered_json playerBefore = GameDataManager::GetPlayerData()->ToJson();
  try {
    Engine::Preferences::Transaction transaction(store);
    ShowVisitResult(goalBallCount, mvpBefore, reason);
    PendingVisits::Add(store, *visit);
    transaction.Commit();
  } catch (const Engine::PreferencesError& e) {
    EndVisitFailed(e.File().empty() ? store.File() : e.File(), e.Cause().empty() ? e.what() : e.Cause(), playerBefore);
    return;
  } catch (const std::exception& e) {
    EndVisitFailed(store.File(), e.what(), playerBefore);
    return;
  }
  *room = visit->room;
  roomBallModels = rack;
  lastVisit_ = visit;
  if (ServerOperation) PendingVisits::Deliver(*ServerOperation, visit);
}

void MatchManager::EndVisitFailed(const std::filesystem::path& file, const std::string& cause,
                                  const nlohmann::ordered_json& playerBefore) {
  // Nothing was written; what the result view changed in memory goes too.
  GameDataManager::GetPlayerData()->Assign(*PlayerDataModel::FromJson(playerBefore));
  UIManager& ui = *UIManager::GetInstance();
  if (ui.IsKnown<PZLSettlementUIView>()) ui.Disable<PZLSettlementUIView>();
  StoreFailureNotice::Show(file, cause, "visit.end_failed.text", LeaveForTheHall(visit_));
}

std::function<void()> MatchManager::LeaveForTheHall(uint64_t visit) {
  return [this, visit] {
    if (visit != visit_ || dispose) return;
    // The room goes back as it was (the server may not be able to store even that: then the
    // next start frees it); the player gets the hall back without waiting for the answer.
    if (ServerOperation && room) ServerOperation->Send(EProtocol::UpRoom, nullptr, {room});
    Dispos();
    SceneController::LoadTo(SceneController::Scene_Hall, SceneController::SwitchType::None, {});
  };
}

void MatchManager::ShowVisitResult(int32_t localGoalBallCount, int32_t mvpBallCountBefore, std::string endReason) {
  UIManager& ui = *UIManager::GetInstance();
  if (ui.IsKnown<GameMainUIViewNew>()) ui.Disable<GameMainUIViewNew>();
  const auto other = _playerMessages.size() > 1 ? _playerMessages[1] : nullptr;
  auto content = std::make_shared<PZLSettlementContent>(_playerMessages.empty() ? nullptr : _playerMessages[0], other,
                                                        localGoalBallCount, mvpBallCountBefore);
  content->endReason = std::move(endReason);
  ui.Display<PZLSettlementUIView>(content);
}

void MatchManager::ExitGame(std::function<void()> callBack) {
  if (dispose) return;
  // A leave between the visit's last shot and its result writes the end of the visit first: the
  // visit is paid and stored as it would have been, and the room goes up as it leaves it.
  if (pendingEnd_) {
    const auto end = pendingEnd_;
    end();
  }
  if (room) {
    if (PZLBallPoolManager* controller = PZLBallPoolManager::GetInstance()) controller->NoteLeft();
  }
  if (!room || !ServerOperation) {
    // Nothing to upload (a game without a room): leave at once.
    Dispos();
    if (callBack) callBack();
    return;
  }
  // One upload per visit: a second leave while it is on its way (the pause menu's exit, then
  // the in-game view going away) waits for the same answer.
  if (callBack) exitCallBacks_.push_back(std::move(callBack));
  if (exiting_) return;
  exiting_ = true;
  const uint64_t visit = visit_;
  ServerOperation->Send(EProtocol::UpRoom,
                        [this, visit](EProtocol, std::any) {
                          if (visit != visit_) return;
                          auto callBacks = std::move(exitCallBacks_);
                          exitCallBacks_.clear();
                          exiting_ = false;
                          Dispos();
                          for (const auto& done : callBacks) done();
                        },
                        {room});
  // No answer in time: the player goes to the hall all the same, told that the server is away.
  Engine::StartRoutine(Tools::WaitForSeconds(static_cast<float>(SERVER_TIME_OUT_SECONDS), [this, visit] {
    if (visit != visit_ || !exiting_) return;
    Engine::Log().warn("room {}: the server did not answer the upload within {} s", room ? room->id : -1,
                       SERVER_TIME_OUT_SECONDS);
    auto callBacks = std::move(exitCallBacks_);
    exitCallBacks_.clear();
    exiting_ = false;
    ++visit_;  // a late answer belongs to no visit now
    Dispos();
    NoAnswerNotice();
    for (const auto& done : callBacks) done();
  }));
}

void MatchManager::ExitToHall() {
  const auto toHall = [] { SceneController::LoadTo(SceneController::Scene_Hall, SceneController::SwitchType::None, {}); };
  if (dispose) {
    toHall();
  } else {
    ExitGame(toHall);
  }
}

int32_t MatchManager::CardStake() const { return _EightBallCardModel ? _EightBallCardModel->NeedCoin : 0; }

bool MatchManager::StartCardGame() {
  try {
    SetPlayersVersusComputer();
  } catch (const std::exception& e) {
    Engine::Log().error("quick match not started: {}", e.what());
    return false;
  }
  // Higher stakes, a stronger computer: the table chosen says how well it plays.
  if (_EightBallCardModel && _playerMessages.size() > 1) _playerMessages[1]->computerLevel = _EightBallCardModel->AILevel;
  PZLBallPoolManager* controller = PZLBallPoolManager::GetInstance();
  if (!controller) {
    Engine::Log().error("quick match not started: the scene has no game controller");
    return false;
  }
  dispose = false;
  cardGame_ = true;
  BallPoolCore::Pool::BasePlayer::EnableInput = true;
  if (auto balls = BallsManager::instance()) balls->Clear();
  TopPelletManagement::SetBallSchedule(BallSchedule::OpenBall);
  TopPelletManagement::SetUserType(BallType::None);
  // A fresh rack: the scoreboard gets the two participants and starts at the break.
  auto players = std::make_shared<std::vector<std::shared_ptr<PlayerMessage>>>(_playerMessages);
  auto rack = std::make_shared<RoomBallModels>(RackRecords());
  if (const auto* table = TableManager::FindLive()) table->ResetRoomBallModels(*rack);
  EventDistribute::DisposeEvent(AppEventType::MATCH_PLAYERS_TO_UI_MSA, players, rack, RoomModel::CreateOriginalModel(0));
  controller->StartBaseGame();
  controller->GetGameObject()->SetActive(true);
  return true;
}

void MatchManager::Dispos() {
  cardGame_ = false;  // a quick match left before its end has no result to show
  pendingEnd_ = nullptr;
  _playerMessages.clear();
  room.reset();
  dispose = true;
}

// Local player first, then the others in their stored order. With local id 7, participants 0 and 7
// give 7, 0.
std::vector<int32_t> MatchManager::PlayerIDs() const {
  std::vector<int32_t> ids(_playerMessages.size(), 0);
  if (ids.empty()) return ids;
  const int32_t localID = GameDataManager::GetPlayerID();
  ids[0] = localID;
  size_t next = 1;
  for (const auto& message : _playerMessages) {
    // Guards the write when the local player is not in the list: local id 7 with participants 5
    // and 0 gives 7, 5, and the third id has no slot.
    if (next >= ids.size()) break;
    if (message->id != localID) ids[next++] = message->id;
  }
  return ids;
}

std::shared_ptr<PlayerMessage> MatchManager::GetPlayerMessageByID(int32_t id) const {
  for (const auto& message : _playerMessages) {
    if (message->id == id) return message;
  }
  return nullptr;
}

int32_t MatchManager::GetPlayer() const {
  const auto local = GetPlayerMessageByID(GameDataManager::GetPlayerID());
  // The fallback 0 is also the computer's id, so it does not by itself prove that the local player
  // is absent.
  return local ? local->id : 0;
}

int32_t MatchManager::NextPlayer(int32_t id) const {
  for (size_t i = 0; i < _playerMessages.size(); ++i) {
    // Wraps around: with participants 7 and 0, the player after 7 is 0 and the one after 0 is 7.
    // An unknown id gives 0.
    if (_playerMessages[i]->id == id) return _playerMessages[(i + 1) % _playerMessages.size()]->id;
  }
  return 0;
}

void MatchManager::SetPlayersVersusComputer() {
  SetPlayers(GameDataManager::GetPlayerMessage(), CreateAiPlayerMessage());
}

// Both participants are checked before anything changes, so a throw leaves the former setup
// intact. Distinct ids matter because lookups and turn order go by id.
void MatchManager::SetPlayers(std::shared_ptr<PlayerMessage> local, std::shared_ptr<PlayerMessage> other) {
  if (!local || !other) throw std::invalid_argument("MatchManager::SetPlayers: a participant is missing");
  const int32_t localID = GameDataManager::GetPlayerID();
  if (local->id != localID) {
    throw std::invalid_argument("MatchManager::SetPlayers: the first participant has id " + std::to_string(local->id) +
                                ", but the local player's id is " + std::to_string(localID));
  }
  if (other->id == localID) {
    throw std::invalid_argument("MatchManager::SetPlayers: both participants have id " + std::to_string(localID));
  }
  _playerMessages = {std::move(local), std::move(other)};
  // No room in this game: answers still due for an earlier visit must not reach it.
  room.reset();
  roomBallModels.reset();
  roomBallInit = false;
  // Makes the numbers captured by earlier requests stale.
  ++visit_;
}

std::shared_ptr<PlayerMessage> MatchManager::CreateAiPlayerMessage() {
  auto message = std::make_shared<PlayerMessage>();
  // Id 0 marks the computer; LoadMatchUIView treats it as a player without a record.
  message->id = 0;
  message->name = "aiPlayer";
  message->playerType = PlayerType::Ai;
  const auto firstCue = GameModelManager::GetFirstCue();
  // The computer plays with the first cue of the table, so an empty table cannot yield a
  // participant and the call throws.
  if (!firstCue)
    throw std::runtime_error("the cue table " + std::string(GameModelManager::CUE_MODEL_PATH) + " has no rows");
  message->cue = firstCue->id;
  return message;
}
