// "Watch the last visit" from the visit's result: the visit plays again on its own table, and
// everything the end of the visit did (payment, the pending visit, its delivery, the room's
// upload on the way out) happens once, however the player watches or leaves.
#include "pool/VisitFixture.h"

#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "match/PZLSettlementUIView.h"
#include "match/VisitMotion.h"
#include "match/VisitWatch.h"
#include "pool/ShotRecorder.h"
#include "server/PendingVisitModel.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using BallPoolCore::Pool::TableRack;

bool SameBits(const RoomBallModels& a, const RoomBallModels& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const RoomBallModel& x = *a[i];
    const RoomBallModel& y = *b[i];
    if (x.index != y.index || x.pocketed != y.pocketed || std::memcmp(&x.pos, &y.pos, sizeof x.pos) != 0 ||
        std::memcmp(&x.rotate, &y.rotate, sizeof x.rotate) != 0)
      return false;
  }
  return true;
}

// Brings a visit to its result screen and replays it from there. PlayAVisitToItsResult has to run
// before the helpers that go through the result view, because it is what sets view_.
class ResultWatch : public VisitFixture {
 protected:
  /// A visit of a pot (9 straight into a corner) and a miss, ended, its result shown with its
  /// numbers counted up.
  void PlayAVisitToItsResult() {
    // The cue ball, the 9 and the corner lie on one diagonal, 3 units apart. The 9 stands near
    // (3.33, 8.93) and the cue ball near (1.21, 6.81), so a shot aimed at the centre of the 9
    // sends it straight into the corner.
    const glm::vec2 corner{5.45f, 11.05f};
    const glm::vec2 nine = corner - glm::normalize(glm::vec2(1, 1)) * 3.0f;
    EnterVisitedRoom(VisitedRoom(3), StoredRack({{9, nine}, {1, {-3.0f, -6.0f}}}, nine - glm::normalize(glm::vec2(1, 1)) * 3.0f));
    Aim(nine);
    Shoot(0.5f);
    // A potted ball may be gone from the table or still be there marked as pocketed; either one
    // counts as down.
    ASSERT_TRUE(GetBall(9) == nullptr || GetBall(9)->Pocketed) << "the 9 went down";
    Frames(30);
    Miss();
    // The result opens only after its delay, here turned from seconds into frames with two to
    // spare.
    Frames(static_cast<int>(MatchManager::RESULT_DELAY_SECONDS * 60.0f) + 2);
    view_ = UIManager::GetInstance()->FindDisplayUIView<PZLSettlementUIView>();
    ASSERT_NE(view_, nullptr) << "the result shows";
    // Two seconds for the numbers to finish counting. Texts recorded while they still ran would
    // not match those read after the watch.
    Frames(120);
  }
  Engine::Button* Button(const char* path) {
    Engine::Transform* found = view_->GetTransform().Find(path);
    return found ? found->GetGameObject().GetComponent<Engine::Button>() : nullptr;
  }
  // The strip is looked up in the runtime each time because it exists only during a watch. Outside
  // one the result is null.
  Engine::Button* StripButton(const char* name) {
    Engine::GameObject* strip = runtime_->Find("VisitWatchView");
    Engine::Transform* found = strip ? strip->GetTransform().Find(std::string("Strip/") + name) : nullptr;
    return found ? found->GetGameObject().GetComponent<Engine::Button>() : nullptr;
  }
  std::vector<std::string> ResultTexts() {
    std::vector<std::string> texts;
    for (const Engine::Text* text : view_->GetGameObject()->GetComponentsInChildren<Engine::Text>(true)) texts.push_back(text->text);
    return texts;
  }
  /// Presses the result's watch and runs until the watch has ended (at most two minutes);
  /// returns the frames it took.
  int Watch(const std::function<void(int frame)>& during = {}) {
    Engine::Button* watch = Button("BG/watch");
    // A fatal gtest assertion can only be used in a function returning void. This one returns a
    // frame count, so the failure is added by hand and 0 goes back.
    if (!watch || !watch->GetGameObject()->ActiveInHierarchy()) {
      ADD_FAILURE() << "the result offers no watch";
      return 0;
    }
    watch->onClick.Invoke();
    EXPECT_TRUE(VisitWatch::Watching());
    EXPECT_FALSE(view_->GetGameObject()->ActiveSelf()) << "the result steps aside";
    int frame = 0;
    for (; frame < 60 * 120 && VisitWatch::Watching(); ++frame) {
      // The callback runs before the frame is stepped: frame 0 sees the watch just opened, and a
      // button pressed at frame n takes effect in the step that follows.
      if (during) during(frame);
      Frames(1);
    }
    EXPECT_FALSE(VisitWatch::Watching());
    return frame;
  }
  void PressE() {
    // Key down and key up are queued in separate frames, so the press lasts a whole frame before
    // the release arrives.
    for (auto kind : {Engine::InputEvent::Kind::KeyDown, Engine::InputEvent::Kind::KeyUp}) {
      Engine::InputEvent e;
      e.kind = kind;
      e.key = Engine::Key::E;
      Engine::InputSystem::Get().Queue(e);
      Frames(1);
    }
  }

  // Not owned. It points to the view that UIManager shows and is null until a test has reached the
  // result.
  PZLSettlementUIView* view_ = nullptr;
};

TEST_F(ResultWatch, TheVisitPlaysAgainOnItsTableAndEverythingStandsAsItWasWatchedTwice) {
  PlayAVisitToItsResult();
  // One shot for the pot and one for the miss. The motion and the recorder must agree on the
  // count, as the replay's counter is checked against it.
  ASSERT_EQ(VisitMotion::FindLive()->Shots().size(), 2u);
  ASSERT_EQ(BallPoolCore::Pool::ShotRecorder::FindLive()->Record().shots.size(), 2u);
  // Taken before the first watch and compared after both, so a small drift in the first round
  // could not become the reference for the second.
  const RoomBallModels rack = TableRack();
  const std::vector<std::string> texts = ResultTexts();
  const int32_t coins = GameDataManager::GetPlayerCoin();
  const double gameTime = runtime_->GameTime();
  const glm::vec3 whiteAtRest = GetWhite().GetTransform().Position();

  for (int round = 1; round <= 2; ++round) {
    bool moved = false;
    bool held = true;
    std::vector<std::string> counters;
    Watch([&](int) {
      // Once the Ended object is there the last rack's pause runs on game time, so the checks for
      // a time scale of 0 and for the shot counter stop applying.
      if (!VisitWatch::Watching() || runtime_->Find("Ended")) return;
      moved = moved || GetWhite().GetTransform().Position() != whiteAtRest;
      held = held && Engine::Time::TimeScale() == 0.0;
      const Engine::GameObject* shot = runtime_->Find("Shot");
      const std::string text = shot ? shot->GetComponent<Engine::Text>()->text : "";
      // The text is read every frame but kept only when it changes, which leaves one entry per
      // shot in the order played.
      if (counters.empty() || counters.back() != text) counters.push_back(text);
    });
    EXPECT_EQ(counters, (std::vector<std::string>{"Shot 1 of 2", "Shot 2 of 2"})) << "round " << round;
    EXPECT_TRUE(moved) << "round " << round << ": the cue ball ran its shots again";
    EXPECT_TRUE(held) << "round " << round << ": the table stood still while the shots played";
    Frames(1);
    EXPECT_TRUE(SameBits(TableRack(), rack)) << "round " << round << ": the table is back to its bits";
    EXPECT_TRUE(view_->GetGameObject()->ActiveSelf()) << "round " << round;
    EXPECT_EQ(ResultTexts(), texts) << "round " << round << ": the result as it was";
    EXPECT_EQ(runtime_->Find("VisitWatchView"), nullptr);
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0);
  }
  EXPECT_GT(runtime_->GameTime(), gameTime) << "only the last rack's pause ran on game time";
  EXPECT_EQ(GameDataManager::GetPlayerCoin(), coins) << "paid once";
  EXPECT_EQ(Server().Count(EProtocol::EndVisit), 1u) << "delivered once";
  EXPECT_EQ(PendingVisits::Read(runtime_->Prefs()).size(), 1u) << "one pending visit, until acknowledged";
  EXPECT_EQ(Server().Count(EProtocol::UpRoom), 0u);

  // Then the way out, as without a watch: the room goes up once, the hall after its answer.
  Button("BG/continue")->onClick.Invoke();
  ASSERT_EQ(Server().Count(EProtocol::UpRoom), 1u);
  Server().Answer(EProtocol::UpRoom, {});
  Frames(1);
  EXPECT_EQ(runtime_->ActiveScene().Name(), "Hall");
  EXPECT_EQ(Server().Count(EProtocol::EndVisit), 1u);
}

TEST_F(ResultWatch, FastForwardPlaysTheSameShotsSoonerAndSkipPutsTheTableBackAtOnce) {
  PlayAVisitToItsResult();
  const RoomBallModels rack = TableRack();
  const int normal = Watch();
  const int fast = Watch([&](int frame) {
    if (frame == 0) StripButton("Fast")->onClick.Invoke();
  });
  // 1.5 s is 90 frames. Fast forward does not shorten this pause, so it is taken off both runs
  // before they are compared. If the normal watch took 690 frames, the fast one must take fewer
  // than 290.
  const int pause = static_cast<int>(1.5f * 60.0f);  // the last rack's pause, at normal speed
  EXPECT_LT(fast - pause, (normal - pause) / 3) << "normal " << normal << ", fast " << fast;
  EXPECT_TRUE(SameBits(TableRack(), rack));

  bool backAtOnce = false;
  Watch([&](int frame) {
    if (frame == 10) StripButton("Skip")->onClick.Invoke();
    // Two frames after the skip the table must be back and time running, while the watch itself is
    // still open. Had it already closed, this frame would not be reached and the flag would stay
    // false.
    if (frame == 12) backAtOnce = SameBits(TableRack(), rack) && Engine::Time::TimeScale() == 1.0;
  });
  EXPECT_TRUE(backAtOnce);
  EXPECT_TRUE(view_->GetGameObject()->ActiveSelf());
}

TEST_F(ResultWatch, LeavingInTheMiddleOfTheWatchEndsItAndUploadsTheRoomOnce) {
  PlayAVisitToItsResult();
  const RoomBallModels rack = TableRack();
  Button("BG/watch")->onClick.Invoke();
  // Twenty frames put the leave inside the first shots, with the table's time stopped.
  Frames(20);
  ASSERT_TRUE(VisitWatch::Watching());
  PressE();
  EXPECT_FALSE(VisitWatch::Watching()) << "the leave ends the watch";
  EXPECT_TRUE(SameBits(TableRack(), rack));
  EXPECT_EQ(Engine::Time::TimeScale(), 1.0) << "the leave's answer comes on game time";
  ASSERT_EQ(Server().Count(EProtocol::UpRoom), 1u);
  Server().Answer(EProtocol::UpRoom, {});
  Frames(1);
  EXPECT_EQ(runtime_->ActiveScene().Name(), "Hall");
  // Counted again after the scene change, so an upload sent on the way out of the room would show
  // up as a second one.
  EXPECT_EQ(Server().Count(EProtocol::UpRoom), 1u);
  EXPECT_EQ(Server().Count(EProtocol::EndVisit), 1u);
}

TEST_F(ResultWatch, AVisitThatEndedWithoutAShotOffersNoWatch) {
  // The visit is entered with one ball and the cue ball on the table, and no shot is played before
  // the game is ended.
  EnterVisitedRoom(VisitedRoom(3), StoredRack({{1, {1.0f, -2.0f}}}, {0.0f, 6.0f}));
  GetController().GameOver(kLocal);  // the debug console's end of the game
  Frames(static_cast<int>(MatchManager::RESULT_DELAY_SECONDS * 60.0f) + 2);
  view_ = UIManager::GetInstance()->FindDisplayUIView<PZLSettlementUIView>();
  ASSERT_NE(view_, nullptr);
  EXPECT_FALSE(Button("BG/watch")->GetGameObject()->ActiveSelf());
  // The call itself must refuse too, not only the hidden button.
  EXPECT_FALSE(VisitWatch::WatchThisVisit({}));
}

}  // namespace
