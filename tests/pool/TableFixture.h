#pragma once

#include "data/PrefsWrapper.h"
#include "engine/EngineComponents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Rigidbody.h"
#include "framework/events/EventDistribute.h"
#include "match/BallsManager.h"
#include "match/MatchManager.h"
#include "match/TopPelletManagement.h"
#include "pool/Ball.h"
#include "pool/BasePlayer.h"
#include "pool/BasePoolCue.h"
#include "pool/CoreBallPoolManager.h"
#include "pool/PoolComponents.h"
#include "pool/TableManager.h"
#include "pool/WhiteBall.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>

/// The real table scene with a local human (who shoots first) against the computer.
class TableFixture : public ::testing::Test {
 protected:
  using Ball = BallPoolCore::Pool::Ball;
  using Cue = BallPoolCore::Pool::BasePoolCue;
  using Controller = BallPoolCore::CoreBallPoolManager;
  using Foul = BallPoolCore::CoreBallPoolManager::FoulType;
  using Table = BallPoolCore::Pool::TableManager;
  using White = BallPoolCore::Pool::WhiteBall;

  static constexpr double kFrame = 1.0 / 60.0;
  static constexpr float kRadius = 0.28f;

  void SetUp() override {
    Engine::RegisterEngineComponents();
    BallPoolCore::Pool::RegisterPoolComponents();
    Engine::RuntimeOptions options;
    options.dataDir = dir_.Path();
    runtime_ = std::make_unique<Engine::Runtime>(options);
    BallPoolCore::Pool::BasePlayer::EnableInput = true;
    BallsManager::BindService();
    PrefsWrapper::BindService();
    BallsManager::instance()->Clear();
    MatchManager::GetInstance()->SetPlayersVersusComputer();
    TopPelletManagement::SetBallSchedule(BallSchedule::OpenBall);
    TopPelletManagement::SetUserType(BallType::None);
    runtime_->LoadSceneNow(SceneName());
  }

  /// The table scene to play on: "Table" has the base rules, "Game" is where rooms are visited.
  virtual const char* SceneName() const { return "Table"; }

  /// Puts a referee of kind C in place of the scene's own (a new "GameController" with its
  /// listener spot); the old one goes at the end of the frame, which this runs.
  template <class C>
  void ReplaceController() {
    Engine::Destroy(runtime_->ActiveScene().FindRoot("GameController"));
    Engine::GameObject* controller = Engine::NewGameObject("GameController");
    Engine::GameObject* listener = Engine::NewGameObject("AudioListenerPos");
    listener->GetTransform().SetParent(&controller->GetTransform(), false);
    controller->AddComponent<C>();
    runtime_->Frame(kFrame);
  }

  void TearDown() override { runtime_.reset(); }

  /// Switches the controller on: the game starts and the local human has the turn.
  void StartGame() {
    Controller::GetInstance()->GetGameObject()->SetActive(true);
    runtime_->Frame(kFrame);
    ASSERT_NE(Controller::GetInstance()->NowPlayerCue(), nullptr);
  }
  /// A later shot on the given stage (and group for the local player).
  void StartLaterShot(BallSchedule stage, BallType group = BallType::None) {
    TopPelletManagement::SetBallSchedule(stage);
    TopPelletManagement::SetUserType(group);
    StartGame();
    Controller::GetInstance()->SetFirstFire(false);
    Controller::GetInstance()->HandleTurn();
  }

  Table& GetTable() { return *Table::GetInstance(); }
  Controller& GetController() { return *Controller::GetInstance(); }
  Cue& GetCue() { return *GetController().NowPlayerCue(); }
  White& GetWhite() { return *GetTable().WhiteBall(); }
  Ball* GetBall(int index) { return GetTable().BallByIndex(index); }
  int LocalId() { return MatchManager::GetInstance()->PlayerIDs().front(); }

  /// Lays out a rack: every object ball not listed is pocketed (off the table).
  void Layout(const std::vector<std::pair<int, glm::vec2>>& balls, glm::vec2 cueBall) {
    GetTable().SetBalls(RackWithOnly(balls, kRadius));
    GetWhite().GetTransform().SetPosition(glm::vec3(cueBall.x, kRadius, cueBall.y));
    runtime_->Frame(kFrame);  // pocketed balls leave at the end of the frame
  }

  void Aim(glm::vec2 at) {
    GetController().NowPlayer()->AutoHandleTurn(glm::vec3(at.x, kRadius, at.y));
  }
  /// Fires and runs frames until the controller has evaluated the shot (at most 60 s).
  void Shoot(float power) {
    bool evaluated = false;
    const Reg::Callback watcher(this, "test", [&](const Reg::AppEvent&) { evaluated = true; });
    Reg::EventDistribute::AddLintener(Reg::AppEventType::BALL_STOP_ROLL_END, watcher);
    GetCue().FireWhiteBall(power);
    for (int frame = 0; frame < 60 * 60 && !evaluated; ++frame) runtime_->Frame(kFrame);
    Reg::EventDistribute::RemoveLister(Reg::AppEventType::BALL_STOP_ROLL_END, watcher);
    ASSERT_TRUE(evaluated) << "the shot was never evaluated";
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) runtime_->Frame(kFrame);
  }

  TestSupport::TempDir dir_;
  std::unique_ptr<Engine::Runtime> runtime_;
};
