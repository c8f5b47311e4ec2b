#include "pool/VisitFixture.h"

#include "engine/core/GameObject.h"
#include "framework/events/EventDistribute.h"
#include "match/SuspendUI.h"
#include "match/TablePause.h"

#include <vector>

namespace {

/// The pause menu over a visit against the computer: nothing on the table moves while it is
/// open, and everything goes on from where it stood.
class TablePauseTest : public VisitFixture {
 protected:
  void SetUp() override {
    VisitFixture::SetUp();
    Engine::NewGameObject("Pause")->AddComponent<TablePause>();
    Reg::EventDistribute::AddLintener(Reg::AppEventType::FIRE_WHITE_BALL,
                                      Reg::Callback(this, "test", [this](const Reg::AppEvent&) { ++fired; }));
  }
  void TearDown() override {
    Reg::EventDistribute::RemoveLister(Reg::AppEventType::FIRE_WHITE_BALL, Reg::Callback(this, "test", {}));
    VisitFixture::TearDown();
  }
  static void OpenMenu() { UIManager::GetInstance()->Display<SuspendUI>(std::make_shared<SuspendUIContent>()); }
  static void CloseMenu() { UIManager::GetInstance()->FindDisplayUIView<SuspendUI>()->AddContinueListener(); }

  struct Snapshot {
    glm::quat cue;
    float power;
    std::vector<glm::vec3> balls;
    State state;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot Take() {
    Snapshot s{GetCue().GetTransform().Rotation(), GetCue().GetPowerScale(), {}, GetController().GameState()};
    for (const auto& ball : GetTable().Balls()) {
      if (ball) s.balls.push_back(ball->GetTransform().Position());
    }
    return s;
  }

  int fired = 0;
};

TEST_F(TablePauseTest, TheComputersTurnAndTheRollingBallsStandStillWhileTheMenuIsOpen) {
  Match().Init(RoomModel::CreateOriginalModel(3));
  AnswerRack(nullptr);
  Frames(40);  // the computer is turning its cue
  ASSERT_EQ(GetController().NowPlayerID, 0);

  OpenMenu();
  Frames(2);
  const Snapshot turning = Take();
  Frames(60 * 12);  // longer than any turn of the computer
  EXPECT_EQ(Take(), turning) << "the cue neither turns nor winds up";
  EXPECT_EQ(fired, 0);
  CloseMenu();

  // The break, then the menu again while the balls roll.
  for (int frame = 0; frame < 60 * 15 && fired == 0; ++frame) Frames(1);
  ASSERT_EQ(fired, 1) << "the turn went on after the menu closed";
  Frames(20);
  ASSERT_EQ(GetController().GameState(), State::ROLLING);
  OpenMenu();
  Frames(2);
  const Snapshot rolling = Take();
  Frames(60 * 5);
  EXPECT_EQ(Take(), rolling) << "no ball moves, and the shot is not judged";
  CloseMenu();
  Frames(60 * 12);
  EXPECT_NE(GetController().GameState(), State::ROLLING) << "the shot rolled out and was judged";
}

}  // namespace
