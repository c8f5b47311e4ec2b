#pragma once

#include "data/GameDataManager.h"
#include "data/GameModelManager.h"
#include "engine/core/Random.h"
#include "framework/views/PopUpsOKNO.h"
#include "framework/views/UIManager.h"
#include "framework/views/ViewComponents.h"
#include "engine/ui/UiComponents.h"
#include "match/FakeServerOperation.h"
#include "match/MatchComponents.h"
#include "match/VisitPrefetch.h"
#include "pool/PZLBallPoolManager.h"
#include "pool/TableFixture.h"
#include "wire/RoomModel.h"

#include <memory>
#include <vector>

/// The real table scene with the room-visit controller, a logged-in local player and a server
/// that answers when the test says so.
class VisitFixture : public TableFixture {
 public:
  static constexpr int32_t kLocal = 1;
  static constexpr int32_t kLastVisitor = 7;
  static constexpr int32_t kTicket = 4;

 protected:
  using Puzzle = BallPoolCore::PZLBallPoolManager;
  using State = BallPoolCore::CoreBallPoolManager::State;

  void SetUp() override {
    Engine::RegisterUiComponents();  // the pop-up
    RegisterViewComponents();
    RegisterMatchComponents();  // the result view at game over
    Server().sent.clear();
    Server().inOrder = false;
    VisitPrefetch::Forget();  // no early answers of an earlier test's entry
    TableFixture::SetUp();
    Engine::Random::InitState(7);
    // Logged in. The login writes the id before anything makes the player's message; here the
    // base fixture made it already, so both get the id.
    GameDataManager::GetPlayerData()->id = kLocal;
    GameDataManager::GetPlayerMessage()->id = kLocal;
  }

  const char* SceneName() const override { return "Game"; }

  static FakeServerOperation& Server() { return FakeServerOperation::Bound(); }
  static MatchManager& Match() { return *MatchManager::GetInstance(); }
  static Puzzle& GetPuzzle() { return *Puzzle::GetInstance(); }

  /// A room that the last visitor (kLastVisitor) left with `foul` and `nowColor`.
  static std::shared_ptr<RoomModel> VisitedRoom(int32_t id, int32_t foul = 1, int32_t nowColor = 6) {
    auto room = RoomModel::CreateOriginalModel(id);
    room->lastPlayerID = kLastVisitor;
    room->allPlayer = std::vector<int32_t>{kLastVisitor};
    room->mvpPlayerID = kLastVisitor;
    room->mvpBallCount = 3;
    room->foul = foul;
    room->nowColor = nowColor;
    return room;
  }
  /// A stored rack: the listed balls on the table, every other object ball pocketed, the cue
  /// ball last.
  static std::shared_ptr<RoomBallModels> StoredRack(const std::vector<std::pair<int32_t, glm::vec2>>& balls,
                                                    glm::vec2 cueBall) {
    auto rack = std::make_shared<RoomBallModels>(RackWithOnly(balls, kRadius));
    auto white = std::make_shared<RoomBallModel>();
    white->index = -1;
    white->pos = glm::vec3(cueBall.x, kRadius, cueBall.y);
    rack->push_back(white);
    return rack;
  }

  static void AnswerLastVisitor() {
    auto record = std::make_shared<PlayerDataModel>();
    record->id = kLastVisitor;
    record->name = "Mira";
    record->level = 4;
    record->currentCue = GameModelManager::GetFirstCue()->id;
    Server().Answer(EProtocol::GetPlayer, std::vector<std::shared_ptr<PlayerDataModel>>{record});
  }
  /// The rack answer: `rack`, or no stored rack when null.
  static void AnswerRack(std::shared_ptr<RoomBallModels> rack) {
    std::vector<std::shared_ptr<RoomBallModels>> racks;
    if (rack) racks.push_back(std::move(rack));
    Server().Answer(EProtocol::GetRoomBall, racks);
  }

  /// Enters a visited room with a stored rack; the visit has started when this returns.
  void EnterVisitedRoom(std::shared_ptr<RoomModel> room, std::shared_ptr<RoomBallModels> rack) {
    Match().Init(std::move(room));
    AnswerLastVisitor();
    AnswerRack(std::move(rack));
    Frames(1);  // the controller's start hook
    ASSERT_NE(GetController().NowPlayerCue(), nullptr) << "the visit did not start";
  }

  void SetTickets(int32_t count) {
    GameDataManager::GetPlayerData()->props[kTicket] = count;
    GameDataManager::SavePlayerData();
  }
  static int32_t Tickets() { return GameDataManager::GetPlayerData()->props[kTicket]; }
  static PopUpsOKNO* ShownPopUp() {
    if (!UIManager::GetInstance()->IsKnown<PopUpsOKNO>()) return nullptr;
    return UIManager::GetInstance()->FindDisplayUIView<PopUpsOKNO>();
  }

  /// The local player's shot along the head string into the side cushion: nothing goes down,
  /// so the turn would pass.
  void Miss() {
    Layout({{2, {-3.0f, -6.0f}}}, {0.0f, 6.0f});
    Aim({5.0f, 6.0f});
    Shoot(0.3f);
  }
};
